/*
 * Assembles the drone's node tree from shared meshes and materials that recursos() makes on first
 * use. The body parts hang directly on the model node, while rotors, blades and plumes each get a
 * node of their own whose origin is the pivot or the fixed end of the part. Rotating or scaling
 * such a node therefore animates the part without touching the shared mesh.
 */
#include "scripts/enemies/modelo_dron.h"

#include <memory>
#include <string>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"
#include "scripts/enemies/piezas_robot.h"

using engine::Color;
using engine::Vector3;

namespace modelo_dron {

namespace {

using piezas_robot::brillo;
using piezas_robot::caja;
using piezas_robot::metal;
using piezas_robot::pieza;

// The drone's cylinders are a little coarser than the other robots'.
std::shared_ptr<engine::Mesh> cilindro(double arriba, double abajo, double alto, int lados = 14) {
    // The side count is passed on every call, so the helper's own default never applies to the
    // drone.
    return piezas_robot::cilindro(arriba, abajo, alto, lados);
}

// One set of meshes and materials for every drone: the dismantle caches its
// work per mesh resource, and nothing changes them once made.
struct Recursos {
    std::shared_ptr<engine::StandardMaterial3D> casco, oscuro, ojo, energia;
    std::shared_ptr<engine::Mesh> cuerpo, faja, ojo_malla, brazo, motor, pala, cuchilla, pluma;

    Recursos() {
        casco = metal(Color(0.86, 0.88, 0.9), 0.35, 0.4);
        oscuro = metal(Color(0.1, 0.1, 0.12), 0.5, 0.6);
        ojo = brillo(Color(0.2, 0.9, 1.0), 2.5);
        energia = brillo(Color(1.0, 0.2, 0.75), 2.2);
        auto esfera = std::make_shared<engine::SphereMesh>();
        esfera->set_radius(0.17);
        // Less than the 0.34 diameter, so the body is slightly flattened.
        esfera->set_height(0.15);
        esfera->set_radial_segments(20);
        esfera->set_rings(10);
        cuerpo = esfera;
        // Its radius is 0.005 more than the body's, which keeps the belt from sinking into the
        // hull.
        faja = cilindro(0.175, 0.175, 0.035, 20);
        auto o = std::make_shared<engine::SphereMesh>();
        o->set_radius(0.045);
        o->set_height(0.09);
        ojo_malla = o;
        brazo = caja(0.03, 0.02, 0.2);
        motor = cilindro(0.035, 0.035, 0.05);
        pala = caja(0.22, 0.006, 0.03);
        cuchilla = caja(0.015, 0.025, 0.16);
        // A zero top radius makes a cone with its tip at +y.
        pluma = cilindro(0.0, 0.035, 0.12);
    }
};

const Recursos& recursos() {
    static const Recursos r;
    return r;
}

}  // namespace

engine::Node3D* construir(engine::Node3D* vuelo) {
    const Recursos& r = recursos();
    auto* modelo = vuelo->add_child<engine::Node3D>("Modelo");
    pieza(modelo, "Cuerpo", r.cuerpo, r.casco, Vector3());
    pieza(modelo, "Faja", r.faja, r.oscuro, Vector3(0, -0.005, 0));
    pieza(modelo, "Ojo", r.ojo_malla, r.ojo, Vector3(0, 0.0, -0.15));
    const double d = 0.2;
    int i = 0;
    for (double x : {-1.0, 1.0})
        for (double z : {-1.0, 1.0}) {
            const Vector3 punto(x * d, 0.03, z * d);
            // Turning +z by atan2(x, z) about y aims it at (x, z), so the box, long in z, runs out
            // to its corner; x = 1, z = 1 gives 45 degrees.
            const double rumbo = std::atan2(x, z);
            // The arm's centre is about 0.156 from the axis, so its 0.2 length spans roughly 0.056
            // to 0.256: the inner end hides in the body and the outer end enters the motor, whose
            // near edge is at about 0.248.
            pieza(modelo, "Brazo_" + std::to_string(i), r.brazo, r.oscuro, punto * 0.55 + Vector3(0, -0.01, 0),
                  engine::Basis::from_axis_angle(Vector3(0, 1, 0), rumbo));
            pieza(modelo, "Motor_" + std::to_string(i), r.motor, r.oscuro, punto);
            auto* rotor = modelo->add_child<engine::Node3D>("Rotor_" + std::to_string(i));
            // The motor's top is 0.025 above punto and the blades are 0.006 thick, so at 0.03 they
            // clear it by 0.002.
            rotor->set_position(punto + Vector3(0, 0.03, 0));
            pieza(rotor, "Pala_a", r.pala, r.casco, Vector3());
            // About a quarter turn, so the two blades cross at the hub.
            pieza(rotor, "Pala_b", r.pala, r.casco, Vector3(), engine::Basis::from_axis_angle(Vector3(0, 1, 0), 1.5708));
            ++i;
        }
    for (const auto& [lado, x] : {std::pair<const char*, double>{"L", -0.07}, {"R", 0.07}}) {
        auto* cuchilla = modelo->add_child<engine::Node3D>(std::string("Cuchilla_") + lado);
        cuchilla->set_position(Vector3(x, -0.03, -0.12));
        // Half the blade's 0.16 length: its back end sits on the node's origin, so scaling z
        // extends it forward only.
        pieza(cuchilla, "Hoja", r.cuchilla, r.energia, Vector3(0, 0, -0.08));
        auto* pluma = modelo->add_child<engine::Node3D>(std::string("Pluma_energia_") + lado);
        pluma->set_position(Vector3(x, 0.0, 0.15));
        // Its +y points backward, so growing it along y lengthens the plume.
        pluma->set_rotation(Vector3(engine::math::PI / 2.0, 0, 0));
        // Half the cone's 0.12 height puts its wide end on the node's origin, so the plume stays
        // attached while it grows.
        pieza(pluma, "Llama", r.pluma, r.energia, Vector3(0, 0.06, 0));
    }
    return modelo;
}

}  // namespace modelo_dron
