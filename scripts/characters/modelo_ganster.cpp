/*
 * Describes the gangster's figure as data and builds his submachine gun as scene nodes. definicion
 * adds pieces, each tied to a bone and a mesh name, to the generic human figure and then gives
 * every mesh name a colour. marcar_traje works later, on a skeleton that already holds the built
 * meshes, and finds the suit by those same names, so a renamed piece has to be renamed in its list
 * too. construir_thompson depends on neither: it hangs a fresh gun under the given parent, with
 * the moving parts on nodes of their own.
 */
#include "scripts/characters/modelo_ganster.h"

#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/piezas_arma.h"

using engine::Basis;
using engine::Color;
using engine::Vector3;
using generador_figura::Forma;
namespace m = engine::math;

namespace modelo_ganster {

namespace {

using piezas_arma::A_LO_LARGO_Z;
using piezas_arma::en;
// A quarter turn about z takes +y to -x, so a cylinder standing along y lies across the gun. The
// drum magazines need this, since their flat faces look sideways.
const Basis A_LO_LARGO_X = Basis::from_axis_angle(Vector3(0, 0, 1), m::PI / 2.0);

// These must match mesh names used in definicion. The tight sleeves are listed because this figure
// colours them as suit cloth, like the jacket sleeves.
const char* const MALLAS_TRAJE[] = {"Chaqueta", "Mangas_traje", "Pantalon_traje", "Camisa_ajustada_Mangas"};
constexpr const char* TELA_TRAJE = "lana_raya_diplomatica";

}  // namespace

// Head, neck and arms are placed from the proportions, while the torso pieces and the leg heights
// are plain numbers. Changing the proportions therefore moves the former away from the jacket
// unless these numbers are changed as well.
generador_figura::Definicion definicion() {
    const generador_figura::Proporciones p;
    generador_figura::Definicion d = generador_figura::figura_humana(p);
    auto& v = d.piezas;
    // Head, slicked hair and fedora.
    v.push_back({"Cabeza", "Head", Forma::Esfera, {0.102, 0.245, 0}, en({0, p.cabeza + 0.11, 0.01})});
    v.push_back({"Cuello", "Neck", Forma::Cilindro, {0.05, 0.1, 0}, en({0, p.cuello + 0.04, 0})});
    v.push_back({"Nariz", "Head", Forma::Caja, {0.024, 0.04, 0.03}, en({0, p.cabeza + 0.095, 0.112})});
    v.push_back({"Ojo_derecho", "Head", Forma::Esfera, {0.012, 0, 0}, en({0.037, p.cabeza + 0.118, 0.093})});
    v.push_back({"Ojo_izquierdo", "Head", Forma::Esfera, {0.012, 0, 0}, en({-0.037, p.cabeza + 0.118, 0.093})});
    v.push_back({"Ceja", "Head", Forma::Caja, {0.03, 0.008, 0.01}, en({0.037, p.cabeza + 0.138, 0.1})});
    v.push_back({"Ceja", "Head", Forma::Caja, {0.03, 0.008, 0.01}, en({-0.037, p.cabeza + 0.138, 0.1})});
    v.push_back({"Cabello", "Head", Forma::Esfera, {0.106, 0.2, 0}, en({0, p.cabeza + 0.15, -0.012})});
    v.push_back({"Sombrero_ala", "Head", Forma::Cilindro, {0.165, 0.016, 0}, en({0, p.cabeza + 0.205, 0.005})});
    v.push_back({"Sombrero_copa", "Head", Forma::Cilindro, {0.092, 0.11, 0.105}, en({0, p.cabeza + 0.265, 0.005})});
    // The band is 0.026 high around 0.226, so its lower edge at 0.213 meets the top of the brim
    // (0.205 + 0.008). Its radius of 0.107 is just over the crown's wider 0.105, which keeps it
    // visible all round.
    v.push_back({"Sombrero_cinta", "Head", Forma::Cilindro, {0.107, 0.026, 0.107}, en({0, p.cabeza + 0.226, 0.005})});
    // Jacket over shirt and tie; the lapels open down to the button.
    v.push_back({"Chaqueta", "Spine", Forma::Caja, {0.35, 0.24, 0.22}, en({0, 1.06, 0})});
    // The jacket boxes hang from different bones and overlap so that bending opens no gap: this
    // one reaches down to 1.16 while the waist box reaches up to 1.18, and the hip box tops out at
    // 0.98 above the waist box's lower edge of 0.94.
    v.push_back({"Chaqueta", "Chest", Forma::Caja, {0.40, 0.30, 0.25}, en({0, 1.31, 0})});
    v.push_back({"Chaqueta", "Chest", Forma::Caja, {0.46, 0.06, 0.24}, en({0, 1.44, 0})});
    v.push_back({"Chaqueta", "Hips", Forma::Caja, {0.36, 0.1, 0.23}, en({0, 0.93, 0})});
    // The front layers are stepped in depth so that no two faces coincide and flicker: the chest
    // box ends at 0.125, the shirt at 0.132, the lapels at 0.137 and the tie at 0.14.
    v.push_back({"Camisa", "Chest", Forma::Caja, {0.11, 0.24, 0.02}, en({0, 1.35, 0.122})});
    v.push_back({"Corbata", "Chest", Forma::Caja, {0.04, 0.2, 0.012}, en({0, 1.32, 0.134})});
    v.push_back({"Corbata", "Chest", Forma::Caja, {0.05, 0.03, 0.02}, en({0, 1.445, 0.13})});
    v.push_back({"Solapas", "Chest", Forma::Caja, {0.05, 0.24, 0.012}, en({0.075, 1.34, 0.131},
                                                                          Basis::from_axis_angle({0, 0, 1}, 0.28))});
    v.push_back({"Solapas", "Chest", Forma::Caja, {0.05, 0.24, 0.012}, en({-0.075, 1.34, 0.131},
                                                                           Basis::from_axis_angle({0, 0, 1}, -0.28))});
    // It sits below the chest box's lower edge at 1.16. Higher up, the chest's front at 0.125
    // would swallow it.
    v.push_back({"Boton", "Spine", Forma::Esfera, {0.011, 0, 0}, en({0, 1.15, 0.114})});
    v.push_back({"Panuelo", "Chest", Forma::Caja, {0.04, 0.025, 0.01}, en({-0.12, 1.38, 0.128})});
    // Trousers and two-tone shoes.
    for (double s : {1.0, -1.0}) {
        // Plus one is the .R side at positive x, and the same sign mirrors every x below.
        const std::string lado = s > 0 ? ".R" : ".L";
        const double x = s * p.pierna_x;
        v.push_back({"Pantalon_traje", "Thigh" + lado, Forma::Capsula, {0.078, 0.5, 0}, en({x, 0.7, 0})});
        v.push_back({"Pantalon_traje", "Shin" + lado, Forma::Capsula, {0.066, 0.42, 0}, en({x, 0.3, 0})});
        v.push_back({"Zapatos", "Foot" + lado, Forma::Caja, {0.095, 0.075, 0.25}, en({x, 0.04, 0.05})});
        // The spats follow the shin, not the foot, and span 0.055 to 0.125, so they still cover
        // the shoe's top edge at 0.0775 when the ankle bends.
        v.push_back({"Polainas", "Shin" + lado, Forma::Cilindro, {0.062, 0.07, 0.068}, en({x, 0.09, 0})});
    }
    // Arms, twice: the third-person ones and the first-person ones.
    for (double s : {1.0, -1.0}) {
        const generador_figura::Brazo b = generador_figura::brazo(p, s);
        // Both names get the same measures, so the sleeves match in either view. The cuffs below
        // stand outside this loop and exist once for each arm.
        for (const char* nombre : {"Mangas_traje", "Camisa_ajustada_Mangas"})
            generador_figura::anadir_manga(d, nombre, b, p, 0.056, 0.049, 0.85);
        v.push_back({"Punos_camisa", "Forearm" + b.lado, Forma::Cilindro, {0.038, 0.03, 0}, en({b.x, b.muneca + 0.02, 0})});
        // His palm sits on the arm's line (no inward step), slimmer than the cowboy's.
        for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos"})
            v.push_back({nombre, "Hand" + b.lado, Forma::Caja, {0.028, 0.086, 0.08}, en({b.x, b.muneca - 0.043, 0.002})});
    }
    // This call takes no side, so it stays out of the loop over the arms; inside it, the fingers
    // would be added twice.
    for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos"}) generador_figura::anadir_dedos(d, nombre);
    const Color piel(0.86, 0.68, 0.55), traje(0.17, 0.17, 0.2), camisa(0.93, 0.92, 0.88);
    const Color negro(0.06, 0.05, 0.05), fieltro(0.22, 0.2, 0.19);
    // The assignment replaces the whole colour table, unlike the pieces, which are appended.
    // Colours go by mesh name, so a piece that needs its own colour needs its own name.
    d.colores = {{"Cabeza", piel},
                 {"Cuello", piel},
                 {"Nariz", piel},
                 {"Ojo_derecho", Color(0.07, 0.05, 0.04)},
                 {"Ojo_izquierdo", Color(0.07, 0.05, 0.04)},
                 {"Ceja", Color(0.12, 0.08, 0.05)},
                 {"Cabello", Color(0.1, 0.07, 0.05)},
                 {"Sombrero_ala", fieltro},
                 {"Sombrero_copa", fieltro},
                 {"Sombrero_cinta", negro},
                 {"Chaqueta", traje},
                 {"Camisa", camisa},
                 {"Corbata", Color(0.55, 0.08, 0.1)},
                 {"Solapas", Color(0.12, 0.12, 0.14)},
                 {"Boton", negro},
                 {"Panuelo", camisa},
                 {"Pantalon_traje", traje},
                 {"Zapatos", negro},
                 {"Polainas", camisa},
                 {"Mangas_traje", traje},
                 {"Camisa_ajustada_Mangas", traje},
                 {"Punos_camisa", camisa},
                 {"Manos", piel},
                 {"Cuerpo_humano_Brazos", piel}};
    return d;
}

// Renames the materials in place, so whatever else shares one of them sees the new name too. A
// mesh that is missing or of another type is skipped.
void marcar_traje(engine::Skeleton3D* esqueleto) {
    if (!esqueleto) return;
    for (const char* nombre : MALLAS_TRAJE) {
        auto* malla = dynamic_cast<engine::MeshInstance3D*>(esqueleto->find_child(nombre, false));
        // The conditional yields a temporary, which the const reference keeps alive until the end
        // of this pass.
        const auto& mesh = malla ? malla->get_mesh() : nullptr;
        if (!mesh) continue;
        for (int s = 0; s < mesh->get_surface_count(); ++s)
            if (auto material = mesh->surface_get_material(s)) material->set_name(TELA_TRAJE);
    }
}

namespace {

using piezas_arma::caja;
using piezas_arma::cilindro;
using piezas_arma::pieza;

// Makes a new material on each call: the parts of one gun share theirs, but two guns never do, so
// tinting one leaves the other alone.
std::shared_ptr<engine::StandardMaterial3D> material(const Color& color, double metal, double rugosidad) {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->albedo_color = color;
    mat->metallic = metal;
    mat->roughness = rugosidad;
    return mat;
}

}  // namespace

engine::Node3D* construir_thompson(engine::Node3D* padre, const std::string& nombre) {
    if (!padre) return nullptr;
    auto acero = material(Color(0.2, 0.2, 0.23), 0.75, 0.38);
    auto pavonado = material(Color(0.12, 0.12, 0.14), 0.8, 0.3);
    auto nogal = material(Color(0.42, 0.22, 0.1), 0.0, 0.55);
    auto* arma = padre->add_child<engine::Node3D>(nombre);
    // Receiver, barrel with its cooling fins and the muzzle compensator.
    pieza(arma, "Cajon_mecanismos", caja({0.044, 0.07, 0.34}), en({0, 0.012, -0.03}), acero);
    pieza(arma, "Cajon_mecanismos_tapa", caja({0.034, 0.018, 0.3}), en({0, 0.055, -0.03}), pavonado);
    // Length 0.3 around -0.34 runs from -0.49, where the muzzle marker stands, to -0.19, which is
    // 0.01 inside the receiver's front end at -0.20. Move the barrel, the compensator and the
    // marker together.
    pieza(arma, "Canon", cilindro(0.012, 0.3), en({0, 0.027, -0.34}, A_LO_LARGO_Z), pavonado);
    pieza(arma, "Canon_aletas", cilindro(0.021, 0.15, 12), en({0, 0.027, -0.28}, A_LO_LARGO_Z), acero);
    pieza(arma, "Canon_compensador", cilindro(0.016, 0.04), en({0, 0.027, -0.47}, A_LO_LARGO_Z), acero);
    pieza(arma, "Mira_delantera", caja({0.006, 0.02, 0.01}), en({0, 0.046, -0.46}), pavonado);
    pieza(arma, "Mira_trasera", caja({0.02, 0.02, 0.012}), en({0, 0.072, 0.1}), pavonado);
    // Walnut stock, pistol grip and fore-grip.
    pieza(arma, "Culata_nogal", caja({0.042, 0.085, 0.25}),
          en({0, -0.022, 0.262}, Basis::from_axis_angle({1, 0, 0}, 0.17)), nogal);
    // The stock's tilt of 0.17 lowers its rear end by 0.125 * sin(0.17), about 0.021, to y =
    // -0.043 at z = 0.385, and the plate closes it there.
    pieza(arma, "Culata_nogal_talon", caja({0.044, 0.11, 0.02}), en({0, -0.036, 0.385}), pavonado);
    // A negative turn about x carries the lower end towards +z, so the grip slants back.
    pieza(arma, "Empunadura", caja({0.03, 0.09, 0.036}), en({0, -0.07, 0.078}, Basis::from_axis_angle({1, 0, 0}, -0.3)),
          nogal);
    pieza(arma, "Empunadura_delantera", caja({0.032, 0.075, 0.036}), en({0, -0.058, -0.238}), nogal);
    pieza(arma, "Guardamonte", caja({0.008, 0.03, 0.05}), en({0, -0.038, 0.04}), pavonado);
    // Magazines: each node at y = 0 with its mesh below it, so the reload
    // slides it by moving the node alone.
    struct Cargador {
        const char* nodo;
        const char* malla;
        // Zero marks the straight box magazine, and grueso is then unused. Drums give the radius
        // and thickness of their disc.
        double radio;
        double grueso;
    };
    const Cargador cargadores[] = {{"Cargador_recto", "Cargador_recto_caja", 0.0, 0.0},
                                   {"Tambor_50", "Tambor_50_disco", 0.062, 0.045},
                                   {"Tambor_100", "Tambor_100_disco", 0.084, 0.055}};
    for (const Cargador& c : cargadores) {
        auto* nodo = arma->add_child<engine::Node3D>(c.nodo);
        nodo->set_position({0, 0, -0.105});
        // The exact comparison holds because the zero is written literally in the table and never
        // computed.
        if (c.radio == 0.0) {
            pieza(nodo, c.malla, caja({0.024, 0.17, 0.034}), en({0, -0.1, 0}), pavonado);
        } else {
            // Subtracting the radius keeps the disc's top edge at -0.02 for any size: with 0.062
            // the centre is at -0.082 and the disc spans -0.144 to -0.02. The neck box then
            // bridges the edge and the receiver.
            pieza(nodo, c.malla, cilindro(c.radio, c.grueso, 18), en({0, -0.02 - c.radio, 0}, A_LO_LARGO_X), pavonado);
            pieza(nodo, std::string(c.nodo) + "_cuello", caja({0.024, 0.03, 0.034}), en({0, -0.02, 0}), pavonado);
        }
        // All three magazines exist from the start, but only the straight one begins visible.
        nodo->set_visible(c.radio == 0.0);
    }
    // The cocking handle rides on top and is drawn back along +z.
    auto* palanca = arma->add_child<engine::Node3D>("Thompson_Palanca_carga");
    // The offset is on the mesh, so the handle's node rests at zero and its z is directly the
    // distance drawn back.
    pieza(palanca, "Palanca_carga_pomo", cilindro(0.007, 0.02, 8), en({0, 0.07, 0.012}), acero);
    auto* boca = arma->add_child<engine::Node3D>("SalidaProyectil");
    boca->set_position({0, 0.027, -0.49});
    return arma;
}

}  // namespace modelo_ganster
