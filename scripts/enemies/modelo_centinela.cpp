/*
 * Builds the sentinel's node tree from one cached set of meshes and materials. construir takes
 * that set from recursos(), which fills it on the first call, then hangs the hull parts directly
 * on the model node and the gun parts on one mount node per side, so turning a mount carries its
 * barrel and muzzle marker along. Markers without a mesh record where plasma and thruster jets
 * leave and which way they point. Each call adds a new model; only the resources are shared.
 */
#include "scripts/enemies/modelo_centinela.h"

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

namespace {

constexpr double PI = engine::math::PI;

using piezas_robot::brillo;
using piezas_robot::caja;
using piezas_robot::cilindro;
using piezas_robot::metal;
using piezas_robot::pieza;

// Radius and height are independent, so a height below twice the radius gives a flattened ball:
// esfera(0.34, 0.34) is 0.68 wide but only 0.34 tall.
std::shared_ptr<engine::SphereMesh> esfera(double radio, double alto, bool media = false) {
    auto s = std::make_shared<engine::SphereMesh>();
    s->set_radius(radio);
    s->set_height(alto);
    s->set_radial_segments(24);
    s->set_rings(12);
    s->set_is_hemisphere(media);
    return s;
}

// Every sentinel shows the same mesh and material resources, made once: the
// death dismantle caches its work per mesh resource, so shared meshes are
// prepared at the first death and reused at every later one. Nothing changes
// them after they are made (effects use overrides or copies).
struct Recursos {
    std::shared_ptr<engine::StandardMaterial3D> casco, oscuro, franja, plasma, cupula;
    std::shared_ptr<engine::Mesh> cuerpo, faldon, cupula_malla, ojo, anillo;
    std::shared_ptr<engine::Mesh> soporte, tubo, boca, nucleo, boquilla_inferior, boquilla_trasera;
};

const Recursos& recursos() {
    // Initialised once, on the first call, even if several threads arrive together. The const
    // covers the pointers, not the meshes and materials behind them, so changing one of those
    // would show on every sentinel.
    static const Recursos r = [] {
        Recursos n;
        n.casco = metal(Color(0.2, 0.22, 0.26), 0.45, 0.7);
        n.oscuro = metal(Color(0.08, 0.09, 0.11), 0.6, 0.5);
        n.franja = metal(Color(0.85, 0.42, 0.08), 0.5, 0.2);
        n.plasma = brillo(Color(0.15, 0.7, 1.0), 2.0);
        n.cupula = brillo(Color(0.1, 0.35, 0.6), 0.6);
        n.cuerpo = esfera(0.34, 0.34);
        n.faldon = cilindro(0.3, 0.24, 0.1);
        n.cupula_malla = esfera(0.19, 0.12, true);
        n.ojo = esfera(0.06, 0.06);
        auto toro = std::make_shared<engine::TorusMesh>();
        // The centre circle of the tube has radius (0.31 + 0.37) / 2 = 0.34, the hull's own
        // radius, so the band straddles the hull's widest part.
        toro->set_inner_radius(0.31);
        toro->set_outer_radius(0.37);
        toro->set_rings(32);
        toro->set_ring_segments(8);
        n.anillo = toro;
        n.soporte = caja(0.14, 0.12, 0.2);
        n.tubo = cilindro(0.045, 0.05, 0.42);
        n.boca = cilindro(0.062, 0.062, 0.05);
        n.nucleo = cilindro(0.03, 0.03, 0.02);
        n.boquilla_inferior = cilindro(0.05, 0.07, 0.08, 12);
        n.boquilla_trasera = cilindro(0.05, 0.065, 0.1, 12);
        return n;
    }();
    return r;
}

}  // namespace

namespace modelo_centinela {

engine::Node3D* construir(engine::Node3D* vuelo) {
    auto* modelo = vuelo->add_child<engine::Node3D>("Modelo");
    const Recursos& r = recursos();

    // A quarter turn about x takes +y to +z, so cylinders built upright lie along the firing axis.
    const engine::Basis a_lo_largo = engine::Basis::from_axis_angle(Vector3(1, 0, 0), PI * 0.5);

    pieza(modelo, "Casco", r.cuerpo, r.casco, Vector3());
    pieza(modelo, "Faldon", r.faldon, r.oscuro, Vector3(0, -0.14, 0));
    pieza(modelo, "Cupula", r.cupula_malla, r.cupula, Vector3(0, 0.13, 0.04));
    pieza(modelo, "Ojo", r.ojo, r.plasma, Vector3(0, 0.03, -0.31));
    pieza(modelo, "Franja", r.anillo, r.franja, Vector3(0, -0.03, 0));

    for (const char* lado : {"L", "R"}) {
        // The model faces -z, so its left is -x. Wrapping lado in a string compares the text; ==
        // on the bare pointers would compare addresses.
        const double x = std::string(lado) == "L" ? -1.0 : 1.0;
        const std::string s = lado;

        auto* canon = modelo->add_child<engine::Node3D>("Canon_" + s + "_Orientacion");
        canon->set_position(Vector3(0.4 * x, -0.02, -0.04));
        // The shift is inward on both sides: on the right the bracket covers x from 0.28 to 0.42
        // in model space, so it overlaps the hull of radius 0.34.
        pieza(canon, "Soporte_" + s, r.soporte, r.oscuro, Vector3(-0.05 * x, 0, 0.02));
        pieza(canon, "Tubo_" + s, r.tubo, r.casco, Vector3(0, 0, -0.19), a_lo_largo);
        pieza(canon, "Boca_" + s, r.boca, r.franja, Vector3(0, 0, -0.39), a_lo_largo);
        // The tube ends at z = -0.40 and the collar at -0.415; the core's face at -0.42 stands
        // just proud of both, so it stays visible.
        pieza(canon, "Nucleo_" + s, r.nucleo, r.plasma, Vector3(0, 0, -0.41), a_lo_largo);
        auto* salida = canon->add_child<engine::Node3D>("SalidaPlasma_" + s);
        salida->set_position(Vector3(0, 0, -0.43));

        // Bottom nozzles blow down: their marker's forward axis (-z) points down.
        const Vector3 abajo(0.17 * x, -0.2, 0.02);
        pieza(modelo, "BoquillaInferior_" + s, r.boquilla_inferior, r.oscuro, abajo);
        auto* inferior = modelo->add_child<engine::Node3D>("ToberaInferior_" + s);
        // The offset is half the nozzle's 0.08 height and puts the marker on its lower face, y =
        // -0.24. The two values must change together.
        inferior->set_transform(engine::Transform3D(engine::Basis::from_axis_angle(Vector3(1, 0, 0), -PI * 0.5),
                                                    abajo + Vector3(0, -0.04, 0)));

        // Rear nozzles blow backward (+z).
        const Vector3 atras(0.15 * x, 0.0, 0.31);
        pieza(modelo, "BoquillaTrasera_" + s, r.boquilla_trasera, r.oscuro, atras, a_lo_largo);
        auto* trasera = modelo->add_child<engine::Node3D>("ToberaTrasera_" + s);
        // The same rule along z: half of the 0.1 length puts the marker on the rear face, z =
        // 0.36.
        trasera->set_transform(engine::Transform3D(engine::Basis::from_axis_angle(Vector3(0, 1, 0), PI),
                                                   atras + Vector3(0, 0, 0.05)));
    }
    return modelo;
}

}  // namespace modelo_centinela
