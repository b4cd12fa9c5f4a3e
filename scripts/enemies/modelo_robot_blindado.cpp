/*
 * Describes the robot as data and then has it built: construir() fills one Definicion with bones,
 * pieces and colours, generador_figura::construir() gets it together with the "Modelo" node, and
 * the acabado_robot calls then set a finish by material name. The arm bones and the arm pieces
 * both come from brazos(), so joints and shapes stay in the same places. Plain strings tie it
 * together: a piece names its material and its bone, and a bone names its parent, so a name has to
 * change everywhere at once.
 */
#include "scripts/enemies/modelo_robot_blindado.h"

#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/enemies/acabado_robot.h"

using engine::Basis;
using engine::Color;
using engine::Transform3D;
using engine::Vector3;
using generador_figura::Forma;

namespace modelo_robot_blindado {

namespace {

// The three joints are positions in skeleton space, not offsets from the joint before. lado ends
// the bone names and points at a string literal, so it stays valid without a copy.
struct Brazo {
    const char* lado;
    Vector3 hombro, codo, mano;
};

// Skeleton space: the figure faces +z and its left side is +x. The arms stand
// straight out at rest; the motion drops them to hang or to spread.
std::vector<Brazo> brazos() {
    std::vector<Brazo> b;
    // s mirrors x only, so both sides share height and depth: for s = -1 the front shoulder is at
    // (-0.33, 1.22, 0.06).
    for (double s : {1.0, -1.0}) {
        b.push_back({s > 0 ? "L" : "R", {s * 0.33, 1.22, 0.06}, {s * 0.57, 1.22, 0.08}, {s * 0.79, 1.22, 0.1}});
        b.push_back({s > 0 ? "LRear" : "RRear", {s * 0.29, 1.02, -0.13}, {s * 0.49, 1.02, -0.22}, {s * 0.67, 1.02, -0.3}});
    }
    return b;
}

Transform3D en(double x, double y, double z) { return Transform3D(Basis(), Vector3(x, y, z)); }

// A limb piece whose primitive runs from a to b.
Transform3D entre(const Vector3& a, const Vector3& b) {
    return Transform3D(generador_figura::base_hueso(b - a), (a + b) * 0.5);
}

}  // namespace

engine::Node3D* construir(engine::Node3D* robot) {
    auto* modelo = robot->add_child<engine::Node3D>("Modelo");
    generador_figura::Definicion d;
    const Vector3 arriba(0, 1, 0), abajo(0, -1, 0), frente(0, 0, 1);
    // Each entry holds name, parent, joint position and the direction the bone points in. Parents
    // come before their children throughout the list.
    d.huesos = {
        {"Hips", "", {0, 0.72, 0}, arriba},     {"Spine", "Hips", {0, 0.84, 0}, arriba},
        {"Chest", "Spine", {0, 0.98, 0}, arriba}, {"Neck", "Chest", {0, 1.34, 0}, arriba},
        {"Head", "Neck", {0, 1.4, 0}, arriba},
    };
    for (const Brazo& b : brazos()) {
        const std::string l = b.lado;
        d.huesos.push_back({"UpperArm." + l, "Chest", b.hombro, b.codo - b.hombro});
        d.huesos.push_back({"Forearm." + l, "UpperArm." + l, b.codo, b.mano - b.codo});
        // There is no joint past the wrist to aim at, so the hand carries on along the forearm's
        // line.
        d.huesos.push_back({"Hand." + l, "Forearm." + l, b.mano, b.mano - b.codo});
    }
    for (double s : {1.0, -1.0}) {
        const std::string l = s > 0 ? ".L" : ".R";
        d.huesos.push_back({"Thigh" + l, "Hips", {s * 0.17, 0.7, 0}, abajo});
        d.huesos.push_back({"Shin" + l, "Thigh" + l, {s * 0.17, 0.4, 0}, abajo});
        d.huesos.push_back({"Foot" + l, "Shin" + l, {s * 0.17, 0.08, 0}, frente});
    }
    auto& p = d.piezas;
    p.push_back({"Blindaje", "Hips", Forma::Caja, {0.4, 0.14, 0.3}, en(0, 0.74, 0)});
    p.push_back({"Estructura", "Spine", Forma::Cilindro, {0.12, 0.16, 0}, en(0, 0.9, 0)});
    p.push_back({"Blindaje", "Chest", Forma::Caja, {0.58, 0.36, 0.42}, en(0, 1.15, 0)});
    p.push_back({"Blindaje", "Chest", Forma::Caja, {0.44, 0.2, 0.08}, en(0, 1.2, 0.24)});
    // The chest box ends at z = 0.42 / 2 = 0.21. A stripe 0.012 deep centred on 0.216 starts at
    // that face and stands out from it.
    p.push_back({"Franjas", "Chest", Forma::Caja, {0.46, 0.045, 0.012}, en(0, 1.06, 0.216)});
    p.push_back({"Estructura", "Chest", Forma::Cilindro, {0.16, 0.06, 0}, en(0, 0.99, 0)});
    p.push_back({"Estructura", "Neck", Forma::Cilindro, {0.07, 0.08, 0}, en(0, 1.36, 0)});
    p.push_back({"Blindaje", "Head", Forma::Esfera, {0.14, 0.2, 0}, en(0, 1.45, 0)});
    p.push_back({"Ojo", "Head", Forma::Caja, {0.15, 0.035, 0.03}, en(0, 1.46, 0.125)});
    for (const Brazo& b : brazos()) {
        const std::string l = b.lado;
        // Front arms have a one-letter side, "L" or "R", while "LRear" and "RRear" are longer. The
        // front pair gets thicker limbs and a shoulder plate.
        const bool delantero = l.size() == 1;
        const double r = delantero ? 0.055 : 0.045;
        // The length is the joint distance plus one radius, about 0.241 + 0.055 = 0.296 for a
        // front upper arm.
        p.push_back({"Estructura", "UpperArm." + l, Forma::Capsula, {r, b.hombro.distance_to(b.codo) + r, 0},
                     entre(b.hombro, b.codo)});
        p.push_back({"Blindaje", "Forearm." + l, Forma::Capsula, {r + 0.015, b.codo.distance_to(b.mano) + r, 0},
                     entre(b.codo, b.mano)});
        // Centred 0.07 past the wrist along the forearm and turned with it, not with the world
        // axes.
        p.push_back({"Franjas", "Hand." + l, Forma::Caja, {0.05, 0.16, 0.09},
                     Transform3D(generador_figura::base_hueso(b.mano - b.codo), b.mano + (b.mano - b.codo).normalized() * 0.07)});
        if (delantero)
            p.push_back({"Blindaje", "UpperArm." + l, Forma::Caja, {0.2, 0.12, 0.24}, en(b.hombro.x, b.hombro.y + 0.05, b.hombro.z)});
    }
    for (double s : {1.0, -1.0}) {
        const std::string l = s > 0 ? ".L" : ".R";
        p.push_back({"Blindaje", "Thigh" + l, Forma::Caja, {0.15, 0.25, 0.17}, en(s * 0.17, 0.56, 0)});
        p.push_back({"Estructura", "Shin" + l, Forma::Esfera, {0.07, 0, 0}, en(s * 0.17, 0.4, 0)});
        p.push_back({"Blindaje", "Shin" + l, Forma::Caja, {0.14, 0.26, 0.17}, en(s * 0.17, 0.24, 0.02)});
        // Half the height of 0.08 is also the centre's y, so the sole rests at y = 0.
        p.push_back({"Estructura", "Foot" + l, Forma::Caja, {0.17, 0.08, 0.27}, en(s * 0.17, 0.04, 0.04)});
    }
    d.colores = {{"Blindaje", Color(0.36, 0.4, 0.28)},
                 {"Estructura", Color(0.1, 0.1, 0.11)},
                 {"Franjas", Color(0.95, 0.72, 0.1)},
                 {"Ojo", Color(1.0, 0.12, 0.08)}};
    // The finishes below work on what this call puts under modelo, so it has to come first.
    generador_figura::construir(modelo, d);
    acabado_robot::metal(modelo, "Blindaje", 0.6, 0.55);
    acabado_robot::metal(modelo, "Estructura", 0.75, 0.45);
    acabado_robot::metal(modelo, "Franjas", 0.3, 0.5);
    // The glow repeats the colour given to "Ojo" above; change both together.
    acabado_robot::brillo(modelo, "Ojo", Color(1.0, 0.12, 0.08), 3.0);
    return modelo;
}

}  // namespace modelo_robot_blindado
