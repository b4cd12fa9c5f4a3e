/*
 * Describes a jointed robot as data, a bone list and a list of simple shapes tied to those bones,
 * and hands it to generador_figura to build under a new model node. Names are the links: a shape
 * refers to its bone by name, and its group name picks the colour and later the finish. The
 * finishes go on last, because they address groups of the figure already built. The definition is
 * made afresh on each call.
 */
#include "scripts/enemies/modelo_robot_asalto.h"

#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/enemies/acabado_robot.h"

using engine::Color;
using engine::Transform3D;
using engine::Vector3;
using generador_figura::Forma;

namespace modelo_robot_asalto {

namespace {

// Skeleton space: the figure faces +z and its left side is +x.
std::vector<generador_figura::Hueso> huesos() {
    const Vector3 arriba(0, 1, 0), abajo(0, -1, 0), frente(0, 0, 1);
    // Positions are absolute in skeleton space, not offsets from the parent, so moving a bone does
    // not move its children. Parents are listed before their children.
    std::vector<generador_figura::Hueso> h = {
        {"Hips", "", {0, 0.50, 0}, arriba},     {"Spine", "Hips", {0, 0.57, 0}, arriba},
        {"Chest", "Spine", {0, 0.66, 0}, arriba}, {"Neck", "Chest", {0, 0.84, 0}, arriba},
        {"Head", "Neck", {0, 0.88, 0}, arriba},
    };
    // Left is +x here because the figure faces +z, the opposite sign from a model that faces -z.
    for (const auto& [lado, s] : {std::pair<const char*, double>{"L", 1.0}, {"R", -1.0}}) {
        const std::string suf = std::string(".") + lado;
        h.push_back({"UpperArm" + suf, "Chest", {s * 0.16, 0.80, 0}, abajo});
        h.push_back({"Forearm" + suf, "UpperArm" + suf, {s * 0.16, 0.66, 0}, abajo});
        h.push_back({"Hand" + suf, "Forearm" + suf, {s * 0.16, 0.53, 0}, abajo});
        h.push_back({"Thigh" + suf, "Hips", {s * 0.07, 0.48, 0}, abajo});
        // Joint heights set the limb lengths: the thigh is 0.48 - 0.27 = 0.21 long and the shin
        // 0.27 - 0.05 = 0.22. Moving the knee changes both.
        h.push_back({"Shin" + suf, "Thigh" + suf, {s * 0.07, 0.27, 0}, abajo});
        h.push_back({"Foot" + suf, "Shin" + suf, {s * 0.07, 0.05, 0}, frente});
    }
    return h;
}

// An unrotated placement in skeleton space, the same space as the bone positions. A shape at a
// joint repeats that joint's coordinates, so the two must be moved together.
Transform3D en(double x, double y, double z) { return Transform3D(engine::Basis(), Vector3(x, y, z)); }

}  // namespace

engine::Node3D* construir(engine::Node3D* robot) {
    auto* modelo = robot->add_child<engine::Node3D>("Modelo");
    generador_figura::Definicion d;
    d.huesos = huesos();
    auto& p = d.piezas;
    p.push_back({"Armadura", "Hips", Forma::Caja, {0.2, 0.08, 0.13}, en(0, 0.5, 0)});
    p.push_back({"Juntas", "Spine", Forma::Cilindro, {0.06, 0.1, 0}, en(0, 0.6, 0)});
    p.push_back({"Armadura", "Chest", Forma::Caja, {0.27, 0.19, 0.17}, en(0, 0.74, 0)});
    p.push_back({"Armadura", "Chest", Forma::Caja, {0.17, 0.08, 0.04}, en(0, 0.76, 0.095)});
    p.push_back({"Juntas", "Neck", Forma::Cilindro, {0.03, 0.06, 0}, en(0, 0.86, 0)});
    p.push_back({"Armadura", "Head", Forma::Caja, {0.13, 0.1, 0.13}, en(0, 0.93, 0)});
    p.push_back({"Juntas", "Head", Forma::Cilindro, {0.006, 0.07, 0}, en(0.04, 1.0, -0.03)});
    // The head's front face is at z = 0.065 and the visor spans 0.060 to 0.072, so it is set into
    // the head and still shows.
    p.push_back({"Visor", "Head", Forma::Caja, {0.11, 0.028, 0.012}, en(0, 0.94, 0.066)});
    for (double s : {1.0, -1.0}) {
        // Must give the same suffixes as huesos(), since the bone is looked up by the full name.
        const std::string lado = s > 0 ? ".L" : ".R";
        p.push_back({"Armadura", "UpperArm" + lado, Forma::Esfera, {0.05, 0.08, 0}, en(s * 0.165, 0.8, 0)});
        p.push_back({"Juntas", "UpperArm" + lado, Forma::Cilindro, {0.025, 0.13, 0}, en(s * 0.16, 0.73, 0)});
        p.push_back({"Juntas", "Forearm" + lado, Forma::Esfera, {0.03, 0, 0}, en(s * 0.16, 0.66, 0)});
        p.push_back({"Armadura", "Forearm" + lado, Forma::Caja, {0.06, 0.12, 0.065}, en(s * 0.16, 0.59, 0)});
        p.push_back({"Armadura", "Hand" + lado, Forma::Caja, {0.065, 0.06, 0.065}, en(s * 0.16, 0.5, 0)});
        // Covers y from 0.31 to 0.46, short of the joints at 0.27 and 0.48, which leaves room for
        // the knee ball when the leg bends.
        p.push_back({"Armadura", "Thigh" + lado, Forma::Caja, {0.075, 0.15, 0.085}, en(s * 0.07, 0.385, 0)});
        p.push_back({"Juntas", "Shin" + lado, Forma::Esfera, {0.035, 0, 0}, en(s * 0.07, 0.27, 0)});
        p.push_back({"Armadura", "Shin" + lado, Forma::Caja, {0.065, 0.16, 0.075}, en(s * 0.07, 0.165, 0.005)});
        // The sole ends at y = 0.0005, practically on the model's zero height. The forward shift
        // makes the foot reach 0.09 ahead of the ankle but only 0.04 behind it.
        p.push_back({"Juntas", "Foot" + lado, Forma::Caja, {0.075, 0.045, 0.13}, en(s * 0.07, 0.023, 0.025)});
    }
    // These keys must match the group names used in the shapes above and in the finish calls
    // below.
    d.colores = {{"Armadura", Color(0.78, 0.22, 0.08)}, {"Juntas", Color(0.12, 0.12, 0.14)}, {"Visor", Color(1, 0.85, 0.2)}};
    generador_figura::construir(modelo, d);
    acabado_robot::metal(modelo, "Armadura", 0.55, 0.4);
    acabado_robot::metal(modelo, "Juntas", 0.7, 0.5);
    acabado_robot::brillo(modelo, "Visor", Color(1.0, 0.85, 0.2), 2.5);
    return modelo;
}

}  // namespace modelo_robot_asalto
