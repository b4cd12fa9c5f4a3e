/*
 * Describes the cowboy's dressed figure as data and builds his revolver as scene nodes. definicion
 * extends the generic human figure with pieces bound to bones, then sets one colour for each mesh
 * name, so pieces that share a name also share a colour. construir_revolver is independent of it
 * and places most parts relative to the bore height, with the palm at the origin. The drum and the
 * muzzle get nodes of their own, so other code can turn the one and read the position of the
 * other.
 */
#include "scripts/characters/modelo_vaquero.h"

#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/characters/piezas_arma.h"

using engine::Basis;
using engine::Color;
using engine::Vector3;
using generador_figura::Forma;

namespace modelo_vaquero {

using piezas_arma::en;

// Pieces are appended to those of the base figure, and their order carries no meaning here. Only
// the head, neck, arms and the legs' sideways offset follow the proportions; torso, belt and leg
// heights are fixed numbers that have to be matched by hand.
generador_figura::Definicion definicion() {
    const generador_figura::Proporciones p;
    generador_figura::Definicion d = generador_figura::figura_humana(p);
    auto& v = d.piezas;
    // Head and hat.
    v.push_back({"Cabeza", "Head", Forma::Esfera, {0.105, 0.25, 0}, en({0, p.cabeza + 0.11, 0.01})});
    v.push_back({"Cuello", "Neck", Forma::Cilindro, {0.05, 0.11, 0}, en({0, p.cuello + 0.04, 0})});
    v.push_back({"Nariz", "Head", Forma::Caja, {0.025, 0.04, 0.03}, en({0, p.cabeza + 0.095, 0.115})});
    v.push_back({"Ojo_derecho", "Head", Forma::Esfera, {0.013, 0, 0}, en({0.038, p.cabeza + 0.115, 0.095})});
    v.push_back({"Ojo_izquierdo", "Head", Forma::Esfera, {0.013, 0, 0}, en({-0.038, p.cabeza + 0.115, 0.095})});
    v.push_back({"Bigote", "Head", Forma::Caja, {0.07, 0.014, 0.02}, en({0, p.cabeza + 0.065, 0.107})});
    v.push_back({"Sombrero_ala", "Head", Forma::Cilindro, {0.21, 0.018, 0}, en({0, p.cabeza + 0.205, 0})});
    v.push_back({"Sombrero_copa", "Head", Forma::Cilindro, {0.095, 0.12, 0.11}, en({0, p.cabeza + 0.27, 0})});
    // Torso: shirt, open vest, belt and holster.
    v.push_back({"Camisa_torso", "Spine", Forma::Caja, {0.31, 0.2, 0.19}, en({0, 1.1, 0})});
    v.push_back({"Camisa_torso", "Chest", Forma::Caja, {0.36, 0.3, 0.21}, en({0, 1.32, 0})});
    // The two front panels run from 0.045 to 0.165 on each side, which leaves a strip 0.09 wide
    // where the shirt shows. Their front face at 0.12 stands clear of the shirt's at 0.105.
    v.push_back({"Chaleco", "Chest", Forma::Caja, {0.12, 0.34, 0.02}, en({0.105, 1.29, 0.11})});
    v.push_back({"Chaleco", "Chest", Forma::Caja, {0.12, 0.34, 0.02}, en({-0.105, 1.29, 0.11})});
    v.push_back({"Chaleco", "Chest", Forma::Caja, {0.37, 0.36, 0.02}, en({0, 1.29, -0.11})});
    // The belt hides a real gap: the shirt ends at 1.0 and the trousers at 0.98, while the belt
    // covers 0.97 to 1.03 and is wider and deeper than both.
    v.push_back({"Cinturon", "Hips", Forma::Caja, {0.34, 0.06, 0.21}, en({0, 1.0, 0})});
    v.push_back({"Hebilla", "Hips", Forma::Caja, {0.05, 0.04, 0.01}, en({0, 1.0, 0.11})});
    // The holster's top sits 0.035 under the grip point, the barrel 0.086 in front of it.
    v.push_back({"Cartuchera_cintura", "Hips", Forma::Caja, {0.05, 0.2, 0.08}, en({0.23, 0.94, 0.126})});
    // The left holster, worn only with two guns.
    v.push_back({"Cartuchera_cintura_Izquierda", "Hips", Forma::Caja, {0.05, 0.2, 0.08}, en({-0.23, 0.94, 0.126})});
    // Centred 0.035 above the holster's top edge (0.94 + 0.1 = 1.04). Grip and metal have mesh
    // names apart from the holster's, so they can be shown or hidden without it.
    v.push_back({"Empunadura_en_funda", "Hips", Forma::Caja, {0.03, 0.035, 0.1}, en({0.23, 1.075, -0.0})});
    v.push_back({"Metal_en_funda", "Hips", Forma::Caja, {0.03, 0.05, 0.06}, en({0.23, 1.06, 0.1})});
    // Legs.
    v.push_back({"Pantalon", "Hips", Forma::Caja, {0.32, 0.14, 0.2}, en({0, 0.91, 0})});
    for (double s : {1.0, -1.0}) {
        const std::string lado = s > 0 ? ".R" : ".L";
        const double x = s * p.pierna_x;
        v.push_back({"Pantalon", "Thigh" + lado, Forma::Capsula, {0.075, 0.5, 0}, en({x, 0.72, 0})});
        v.push_back({"Pantalon", "Shin" + lado, Forma::Capsula, {0.058, 0.3, 0}, en({x, 0.38, 0})});
        // The boot shaft reaches up to 0.32 and the trouser leg down to 0.23, so the cloth is
        // tucked 0.09 into the boot; its radius of 0.058 fits inside the shaft's 0.06. The shaft
        // moves with the shin, the sole and heel with the foot.
        v.push_back({"Botas", "Shin" + lado, Forma::Cilindro, {0.062, 0.24, 0.06}, en({x, 0.2, 0})});
        v.push_back({"Botas", "Foot" + lado, Forma::Caja, {0.095, 0.08, 0.25}, en({x, 0.04, 0.05})});
        // The heel ends at z = -0.1, 0.025 behind the sole's rear edge at -0.075, and its
        // underside is level with the sole at y = 0.
        v.push_back({"Botas", "Foot" + lado, Forma::Caja, {0.07, 0.03, 0.06}, en({x, 0.015, -0.07})});
    }
    // Arms, twice: the third-person ones and the first-person ones (hidden
    // until that view shows them).
    for (double s : {1.0, -1.0}) {
        const generador_figura::Brazo b = generador_figura::brazo(p, s);
        for (const char* nombre : {"Camisa_Mangas", "Camisa_ajustada_Mangas"})
            generador_figura::anadir_manga(d, nombre, b, p, 0.052, 0.046, 0.8);
        for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos"}) {
            // A short piece of wrist that follows the forearm and reaches 0.005 past the joint, so
            // no hole shows between sleeve and palm when the hand turns.
            v.push_back({nombre, "Forearm" + b.lado, Forma::Cilindro, {0.034, 0.07, 0}, en({b.x, b.muneca + 0.03, 0})});
            v.push_back({nombre, "Hand" + b.lado, Forma::Caja, {0.03, 0.088, 0.082}, en(b.c_mano)});
        }
    }
    for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos"}) generador_figura::anadir_dedos(d, nombre);
    const Color piel(0.87, 0.67, 0.52), camisa(0.64, 0.2, 0.15), chaleco(0.28, 0.17, 0.09);
    const Color vaquero(0.2, 0.29, 0.46), cuero(0.36, 0.2, 0.09), sombrero(0.45, 0.3, 0.16);
    // Replaces any colours the base figure brought along, so a new mesh name needs an entry here.
    d.colores = {{"Cabeza", piel},          {"Cuello", piel},
                 {"Nariz", piel},           {"Ojo_derecho", Color(0.08, 0.06, 0.05)},
                 {"Ojo_izquierdo", Color(0.08, 0.06, 0.05)}, {"Bigote", Color(0.25, 0.15, 0.08)},
                 {"Sombrero_ala", sombrero}, {"Sombrero_copa", sombrero},
                 {"Camisa_torso", camisa},  {"Chaleco", chaleco},
                 {"Cinturon", Color(0.16, 0.1, 0.06)}, {"Hebilla", Color(0.85, 0.72, 0.3)},
                 {"Cartuchera_cintura", cuero}, {"Cartuchera_cintura_Izquierda", cuero}, {"Empunadura_en_funda", Color(0.35, 0.22, 0.12)},
                 {"Metal_en_funda", Color(0.3, 0.3, 0.32)}, {"Pantalon", vaquero},
                 {"Botas", Color(0.24, 0.14, 0.07)}, {"Camisa_Mangas", camisa},
                 {"Camisa_ajustada_Mangas", camisa}, {"Manos", piel},
                 {"Cuerpo_humano_Brazos", piel}};
    return d;
}

using piezas_arma::A_LO_LARGO_Z;
using piezas_arma::caja;
using piezas_arma::cilindro;
using piezas_arma::pieza;

// Without a parent nothing is built and null comes back. Each call makes its own two materials, so
// guns do not share them.
engine::Node3D* construir_revolver(engine::Node3D* padre, const std::string& nombre) {
    if (!padre) return nullptr;
    auto metal = std::make_shared<engine::StandardMaterial3D>();
    metal->albedo_color = Color(0.32, 0.33, 0.36);
    metal->metallic = 0.7;
    metal->roughness = 0.4;
    auto madera = std::make_shared<engine::StandardMaterial3D>();
    madera->albedo_color = Color(0.42, 0.25, 0.12);
    auto* arma = padre->add_child<engine::Node3D>(nombre);
    // Frame, barrel, hammer, guard and drum are measured from the bore, so a change to the
    // constant moves them together while the grip stays in the palm.
    const double y = ALTURA_CANON;
    // The grip leans back under the palm.
    pieza(arma, "Pistola_empunadura", caja({0.028, 0.1, 0.036}),
               en({0, -0.02, 0.028}, Basis::from_axis_angle(Vector3(1, 0, 0), 0.3)), madera);
    pieza(arma, "Pistola_armazon", caja({0.026, 0.05, 0.085}), en({0, y - 0.02, 0.0}), metal);
    // Length 0.15 around -0.115 runs from -0.19 to -0.04, just inside the frame's front at
    // -0.0425. The muzzle marker at -0.195 lies 0.005 beyond the tip.
    pieza(arma, "Pistola_canon", cilindro(0.009, 0.15), en({0, y, -0.115}, A_LO_LARGO_Z), metal);
    pieza(arma, "Pistola_martillo", caja({0.01, 0.025, 0.02}), en({0, y + 0.02, 0.04}), metal);
    pieza(arma, "Pistola_guardamonte", caja({0.006, 0.03, 0.04}), en({0, y - 0.06, -0.01}), metal);
    auto* tambor = arma->add_child<engine::Node3D>("Tambor");
    tambor->set_position({0, y - 0.004, -0.018});
    // The mesh is centred on its node with its axis along z, so turning the node about z spins the
    // drum in place. Its radius of 0.021 makes it stand out 0.008 on either side of the frame.
    pieza(tambor, "Tambor_malla", cilindro(0.021, 0.045, 8), en({}, A_LO_LARGO_Z), metal);
    auto* yugo = pieza(arma, "Yugo", caja({0.03, 0.008, 0.03}), en({0, y - 0.03, -0.018}), metal);
    yugo->hide();
    auto* boca = arma->add_child<engine::Node3D>("SalidaProyectil");
    boca->set_position({0, y, -0.195});
    return arma;
}

}  // namespace modelo_vaquero
