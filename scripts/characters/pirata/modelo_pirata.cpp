/*
 * Builds the pirate and his gun from primitive shapes. definicion starts from the shared human
 * figure, appends pieces tied to bones and ends with a colour table keyed by piece name, so pieces
 * pushed under one name share a colour. construir_trabuco works apart from it, hanging parts and
 * empty marker nodes under a new node. Names matter beyond this code: pirata looks up the
 * first-person arms, the cuffs and Boca_disparo by their exact text.
 */
#include "scripts/characters/pirata/modelo_pirata.h"

#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/characters/piezas_arma.h"

using engine::Basis;
using engine::Color;
using engine::Transform3D;
using engine::Vector3;
using generador_figura::Forma;

namespace modelo_pirata {

using piezas_arma::en;

// In figure space +x is the right side (.R) and +z the front. Head pieces are offsets from
// p.cabeza, while torso and leg heights are plain numbers such as 1.31, so a change of proportions
// moves the head but not the coat, which must then be adjusted by hand.
generador_figura::Definicion definicion() {
    const generador_figura::Proporciones p;
    generador_figura::Definicion d = generador_figura::figura_humana(p);
    // Refers to the vector itself, not to an element, so it stays valid when the vector grows.
    auto& v = d.piezas;
    // Head: beard, eye patch, bandana under a tricorne.
    v.push_back({"Cabeza", "Head", Forma::Esfera, {0.104, 0.25, 0}, en({0, p.cabeza + 0.11, 0.01})});
    v.push_back({"Cuello", "Neck", Forma::Cilindro, {0.052, 0.11, 0}, en({0, p.cuello + 0.04, 0})});
    v.push_back({"Nariz", "Head", Forma::Caja, {0.026, 0.045, 0.032}, en({0, p.cabeza + 0.095, 0.115})});
    v.push_back({"Ojo_izquierdo", "Head", Forma::Esfera, {0.013, 0, 0}, en({-0.038, p.cabeza + 0.118, 0.095})});
    v.push_back({"Parche", "Head", Forma::Caja, {0.04, 0.034, 0.012}, en({0.038, p.cabeza + 0.118, 0.1})});
    // The strap of the patch, under the same name so that it shares its colour. The tilt of -0.3
    // lowers it toward +x: at the patch's x of 0.038 it has dropped about 0.012, to 0.123 above
    // p.cabeza, which lies within the patch's height of 0.101 to 0.135.
    v.push_back({"Parche",
                 "Head",
                 Forma::Caja,
                 {0.215, 0.008, 0.2},
                 en({0, p.cabeza + 0.135, 0}, Basis::from_axis_angle({0, 0, 1}, -0.3))});
    v.push_back({"Barba", "Head", Forma::Esfera, {0.085, 0.13, 0}, en({0, p.cabeza + 0.035, 0.05})});
    v.push_back({"Bigote", "Head", Forma::Caja, {0.085, 0.016, 0.022}, en({0, p.cabeza + 0.07, 0.108})});
    v.push_back({"Panuelo_cabeza", "Head", Forma::Esfera, {0.108, 0.15, 0}, en({0, p.cabeza + 0.17, -0.005})});
    v.push_back({"Tricornio", "Head", Forma::Cilindro, {0.2, 0.02, 0}, en({0, p.cabeza + 0.21, 0})});
    v.push_back({"Tricornio", "Head", Forma::Cilindro, {0.1, 0.11, 0.115}, en({0, p.cabeza + 0.27, 0})});
    for (double a : {0.0, 2.0944, -2.0944}) {
        // Three raised brims.
        const Basis giro = Basis::from_axis_angle({0, 1, 0}, a) * Basis::from_axis_angle({1, 0, 0}, -0.9);
        // The angles are 120 degrees apart (2.0944 radians). giro tilts the flap first and then
        // turns it about the vertical, and the centre is pushed 0.15 outward by the same turn: a =
        // 0 puts it at z = 0.15 in front, a = 2.0944 at about (0.13, -0.075) in x and z.
        v.push_back(
            {"Tricornio",
             "Head",
             Forma::Caja,
             {0.26, 0.09, 0.02},
             en(Vector3(0, p.cabeza + 0.25, 0) + Basis::from_axis_angle({0, 1, 0}, a).xform({0, 0, 0.15}), giro)});
    }
    // Slightly wider than the 0.2 brim, so the trim shows around its edge instead of vanishing
    // inside it.
    v.push_back({"Galon", "Head", Forma::Cilindro, {0.203, 0.008, 0}, en({0, p.cabeza + 0.222, 0})});
    // Coat over a shirt, the sash and the belt.
    v.push_back({"Camisa", "Chest", Forma::Caja, {0.14, 0.26, 0.02}, en({0, 1.33, 0.115})});
    v.push_back({"Camisa", "Chest", Forma::Caja, {0.09, 0.05, 0.06}, en({0, 1.45, 0.1})});
    // The coat is split between Spine and Chest so that it bends with the waist. The two boxes
    // overlap in height from 1.155 to 1.19, which covers the joint.
    v.push_back({"Casaca", "Spine", Forma::Caja, {0.33, 0.22, 0.21}, en({0, 1.08, 0})});
    v.push_back({"Casaca", "Chest", Forma::Caja, {0.38, 0.31, 0.22}, en({0, 1.31, -0.005})});
    for (double s : {1.0, -1.0}) {
        // The two front panels start at x = 0.055 on each side, leaving a 0.11 opening where the
        // shirt shows. Lapels and buttons sit farther out in z, so they lie on top.
        v.push_back({"Casaca", "Chest", Forma::Caja, {0.13, 0.33, 0.02}, en({s * 0.12, 1.3, 0.112})});
        // s mirrors the tilt as well as the position, so both lapels lean toward the centre at the
        // top.
        v.push_back({"Solapas",
                     "Chest",
                     Forma::Caja,
                     {0.05, 0.26, 0.012},
                     en({s * 0.085, 1.33, 0.124}, Basis::from_axis_angle({0, 0, 1}, s * 0.22))});
        // Coat tails over the hips and thighs.
        v.push_back({"Faldon", "Hips", Forma::Caja, {0.18, 0.42, 0.04}, en({s * 0.1, 0.78, -0.1})});
        // Tied to Hips like the rear panels, so the tails do not swing with a raised thigh.
        v.push_back({"Faldon", "Hips", Forma::Caja, {0.04, 0.42, 0.2}, en({s * 0.17, 0.78, 0.0})});
        for (double y : {1.18, 1.26, 1.34})
            v.push_back({"Botones", "Chest", Forma::Esfera, {0.011, 0, 0}, en({s * 0.075, y, 0.125})});
    }
    v.push_back({"Fajin", "Hips", Forma::Caja, {0.35, 0.09, 0.225}, en({0, 1.0, 0})});
    v.push_back({"Fajin", "Hips", Forma::Caja, {0.05, 0.2, 0.02}, en({-0.12, 0.9, 0.112})});
    // 0.005 deeper than the sash it overlaps, so its front and back stay visible.
    v.push_back({"Cinturon", "Hips", Forma::Caja, {0.345, 0.045, 0.23}, en({0, 0.94, 0})});
    v.push_back({"Hebilla", "Hips", Forma::Caja, {0.06, 0.045, 0.012}, en({0, 0.94, 0.118})});
    // The cartridge pouches where the loading hand goes.
    for (double s : {1.0, -1.0})
        v.push_back({"Cartuchera", "Hips", Forma::Caja, {0.07, 0.06, 0.05}, en({s * 0.2, 0.99, 0.1})});
    // Breeches and tall boots.
    v.push_back({"Calzon", "Hips", Forma::Caja, {0.32, 0.13, 0.2}, en({0, 0.9, 0})});
    for (double s : {1.0, -1.0}) {
        // The suffix must match the skeleton's bone names, such as Thigh.R.
        const std::string lado = s > 0 ? ".R" : ".L";
        const double x = s * p.pierna_x;
        v.push_back({"Calzon", "Thigh" + lado, Forma::Capsula, {0.078, 0.5, 0}, en({x, 0.72, 0})});
        v.push_back({"Botas", "Shin" + lado, Forma::Cilindro, {0.068, 0.4, 0.062}, en({x, 0.3, 0})});
        v.push_back({"Botas", "Shin" + lado, Forma::Cilindro, {0.078, 0.06, 0.078}, en({x, 0.49, 0})});
        v.push_back({"Botas", "Foot" + lado, Forma::Caja, {0.1, 0.08, 0.26}, en({x, 0.04, 0.05})});
        // The heel. Both foot boxes end at y = 0 (0.04 - 0.08 / 2 and 0.015 - 0.03 / 2), so a
        // change of height must move the centre by half as much.
        v.push_back({"Botas", "Foot" + lado, Forma::Caja, {0.075, 0.03, 0.06}, en({x, 0.015, -0.07})});
    }
    // Arms, twice: third person and first person; the cuffs serve both.
    for (double s : {1.0, -1.0}) {
        const generador_figura::Brazo b = generador_figura::brazo(p, s);
        // The same sleeve is added under two names so that each view's mesh can be shown or hidden
        // on its own.
        for (const char* nombre : {"Casaca_Mangas", "Mangas_Primera_Persona"})
            generador_figura::anadir_manga(d, nombre, b, p, 0.054, 0.048, 0.8);
        // The name uses an underscore where the bone uses b.lado; preparar_variantes_primera
        // searches for this exact spelling.
        v.push_back({std::string("Puno_vuelto_") + (s > 0 ? "R" : "L"),
                     "Forearm" + b.lado,
                     Forma::Cilindro,
                     {0.064, 0.075, 0.058},
                     en({b.x, b.muneca + 0.05, 0})});
        for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos_Primera"}) {
            v.push_back({nombre, "Forearm" + b.lado, Forma::Cilindro, {0.034, 0.06, 0}, en({b.x, b.muneca + 0.025, 0})});
            v.push_back({nombre, "Hand" + b.lado, Forma::Caja, {0.03, 0.088, 0.082}, en(b.c_mano)});
        }
    }
    for (const char* nombre : {"Manos", "Cuerpo_humano_Brazos_Primera"}) generador_figura::anadir_dedos(d, nombre);
    const Color piel(0.8, 0.58, 0.42), casaca(0.55, 0.08, 0.1), oro(0.86, 0.68, 0.25);
    const Color negro(0.07, 0.06, 0.06), barba(0.16, 0.1, 0.06), camisa(0.9, 0.87, 0.78);
    // Assigning replaces the whole table, including whatever figura_humana put there. Pieces
    // doubled for the first-person view need an entry under each name.
    d.colores = {{"Cabeza", piel},
                 {"Cuello", piel},
                 {"Nariz", piel},
                 {"Ojo_izquierdo", Color(0.08, 0.06, 0.05)},
                 {"Parche", negro},
                 {"Barba", barba},
                 {"Bigote", barba},
                 {"Panuelo_cabeza", Color(0.12, 0.2, 0.45)},
                 {"Tricornio", negro},
                 {"Galon", oro},
                 {"Camisa", camisa},
                 {"Casaca", casaca},
                 {"Solapas", Color(0.08, 0.1, 0.25)},
                 {"Faldon", casaca},
                 {"Botones", oro},
                 {"Fajin", Color(0.9, 0.72, 0.2)},
                 {"Cinturon", Color(0.2, 0.12, 0.06)},
                 {"Hebilla", oro},
                 {"Cartuchera", Color(0.33, 0.2, 0.1)},
                 {"Calzon", Color(0.25, 0.2, 0.15)},
                 {"Botas", Color(0.12, 0.07, 0.04)},
                 {"Casaca_Mangas", casaca},
                 {"Mangas_Primera_Persona", casaca},
                 {"Puno_vuelto_R", Color(0.08, 0.1, 0.25)},
                 {"Puno_vuelto_L", Color(0.08, 0.1, 0.25)},
                 {"Manos", piel},
                 {"Cuerpo_humano_Brazos_Primera", piel}};
    return d;
}

namespace {

// Makes a new material per call. Parts given the same pointer share it, so a change to the brass,
// for example, shows on all the brass parts.
std::shared_ptr<engine::StandardMaterial3D> material(const Color& c, double metal, double rugosidad) {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->albedo_color = c;
    mat->metallic = metal;
    mat->roughness = rugosidad;
    return mat;
}

using piezas_arma::A_LO_LARGO_Z;
using piezas_arma::caja;
using piezas_arma::pieza;

std::shared_ptr<engine::CylinderMesh> cilindro(double arriba, double abajo, double alto, int lados = 14) {
    return piezas_arma::tronco(arriba, abajo, alto, lados);
}

// A box from a to b (both in weapon space), of the given width and height.
Transform3D entre(const Vector3& a, const Vector3& b) {
    // Gives the placement alone, with local -z running from a to b; the size comes from the
    // caller's box, whose z must cover the distance. The wrist spans about 0.154 and its box is
    // 0.16 long. a and b must differ, or there is no direction to look along.
    const Vector3 d = b - a;
    return Transform3D(Basis::looking_at(d.normalized()), (a + b) * 0.5);
}

}  // namespace

// The gun becomes a child of padre, and the returned pointer is for access. A null parent builds
// nothing and returns null. The default name Pistola is the one the weapon and pirata look up.
engine::Node3D* construir_trabuco(engine::Node3D* padre, const std::string& nombre) {
    if (!padre) return nullptr;
    auto madera = material(Color(0.4, 0.22, 0.1), 0.0, 0.7);
    auto laton = material(Color(0.82, 0.62, 0.28), 0.8, 0.35);
    auto hierro = material(Color(0.28, 0.28, 0.3), 0.7, 0.45);
    auto* arma = padre->add_child<engine::Node3D>(nombre);
    // Height of the bore axis, shared by the barrel, bell, mouth, ring and muzzle marker so that
    // they stay in line.
    const double y = 0.064;
    // Barrel and its bell, brass, flaring toward the mouth at z = -0.359.
    pieza(arma, "Trabuco_canon", cilindro(0.015, 0.015, 0.27), en({0, y, -0.125}, A_LO_LARGO_Z), laton);
    // Spans z from -0.259 to -0.359, so its narrow end, of the barrel's own radius 0.015, slightly
    // overlaps the barrel's end at -0.26.
    pieza(arma, "Trabuco_campana", cilindro(0.015, 0.034, 0.1), en({0, y, -0.309}, A_LO_LARGO_Z), laton);
    pieza(arma, "Trabuco_boca", cilindro(0.037, 0.037, 0.012), en({0, y, -0.353}, A_LO_LARGO_Z), laton);
    pieza(arma, "Trabuco_anillo", cilindro(0.018, 0.018, 0.01), en({0, y, -0.02}, A_LO_LARGO_Z), laton);
    // Stock: fore-end under the barrel, wrist at the grip, butt on the shoulder.
    pieza(arma, "Trabuco_caja", caja({0.032, 0.036, 0.26}), en({0, 0.036, -0.11}), madera);
    pieza(arma, "Trabuco_garganta", caja({0.03, 0.05, 0.16}), entre({0, 0.03, 0.02}, {0, -0.035, 0.16}), madera);
    pieza(arma, "Trabuco_culata", caja({0.036, 0.1, 0.16}), entre({0, -0.015, 0.14}, {0, -0.05, 0.29}), madera);
    pieza(arma, "Trabuco_cantonera", caja({0.038, 0.11, 0.012}), en({0, -0.055, 0.296}), laton);
    pieza(arma, "Trabuco_guardamonte", caja({0.006, 0.006, 0.07}), en({0, -0.005, 0.055}), laton);
    pieza(arma, "Trabuco_gatillo", caja({0.005, 0.022, 0.006}), en({0, 0.008, 0.05}), hierro);
    // The stowed ramrod under the barrel.
    pieza(arma, "Baqueta_madera", cilindro(0.004, 0.004, 0.182, 8), en({0.014, -0.004, -0.155}, A_LO_LARGO_Z),
          material(Color(0.3, 0.14, 0.05), 0.0, 0.8));
    // The flint lock on the right side.
    auto* martillo = arma->add_child<engine::Node3D>("Pivote_martillo");
    // Both pivots are empty markers: the hammer and pan cover pieces below hang from arma, not
    // from them. Turning a pivot alone moves no piece; an animator has to turn the pieces about
    // these points.
    martillo->set_position({0.022, 0.07, 0.045});
    auto* rastrillo = arma->add_child<engine::Node3D>("Pivote_rastrillo");
    rastrillo->set_position({0.022, 0.074, 0.0});
    pieza(arma, "Llave_placa", caja({0.004, 0.03, 0.08}), en({0.018, 0.055, 0.03}), hierro);
    pieza(arma, "Martillo_cuello_cisne", caja({0.006, 0.035, 0.01}),
          en({0.024, 0.088, 0.04}, Basis::from_axis_angle({1, 0, 0}, 0.4)), hierro);
    pieza(arma, "Mordaza_inferior", caja({0.008, 0.005, 0.016}), en({0.024, 0.102, 0.032}), hierro);
    // Sits between the jaws, 0.006 from the centre of each, and reaches z = 0.022 where they end
    // at 0.024, so its edge sticks out toward the pan cover.
    pieza(arma, "Silex", caja({0.007, 0.006, 0.012}), en({0.024, 0.108, 0.028}),
          material(Color(0.45, 0.45, 0.42), 0, 0.9));
    pieza(arma, "Mordaza_superior", caja({0.008, 0.005, 0.016}), en({0.024, 0.114, 0.032}), hierro);
    pieza(arma, "Tornillo_mordaza", cilindro(0.003, 0.003, 0.016, 6), en({0.024, 0.12, 0.034}), hierro);
    pieza(arma, "Rastrillo_tapa_cazoleta", caja({0.008, 0.03, 0.006}), en({0.024, 0.088, 0.004}), hierro);
    auto* boca = arma->add_child<engine::Node3D>("Boca_disparo");
    // 0.003 in front of the bell's mouth at -0.359, on the bore axis.
    boca->set_position({0, y, -0.362});
    return arma;
}

}  // namespace modelo_pirata
