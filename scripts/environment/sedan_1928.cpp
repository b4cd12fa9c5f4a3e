/*
 * Assembles a car from boxes and cylinders under a single node added to the given parent, and
 * returns that node so the caller can place the whole car by it. Part positions are relative to
 * the node, with y 0 at the bottom of the tyres. Most side parts are made in a loop over the two
 * signs of x, and parts of one finish share one material.
 */
#include <memory>

#include "engine/math/basis.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/environment/construccion_nivel.h"
#include "scripts/environment/cruce_ley_seca.h"

using engine::Color;
using engine::Vector3;
namespace cn = construccion_nivel;

namespace sedan_1928 {

// A tall black four-door sedan: body and cabin, running boards, separate
// wings over spoked wheels, a radiator grille, round headlamps and a spare
// wheel behind. Bonnet toward -z.
engine::Node3D* construir(engine::Node* padre) {
    auto* coche = padre->add_child<engine::Node3D>("Sedan_1928");
    auto pintura = cn::material(Color(0.06, 0.065, 0.07), 0.35);
    auto cromo = cn::material(Color(0.62, 0.6, 0.55), 0.25);
    auto goma = cn::material(Color(0.03, 0.03, 0.03), 0.9);
    auto cristal = cn::material(Color(0.1, 0.15, 0.17), 0.15);
    auto tapiceria = cn::material(Color(0.22, 0.13, 0.08), 0.8);
    auto faro = cn::material(Color(0.95, 0.9, 0.7), 0.3);
    // Emission makes the lamp faces look lit by themselves; no light source is added to the scene.
    faro->emission_enabled = true;
    faro->emission = Color(0.5, 0.45, 0.3);

    // Body between the axles, bonnet ahead, boot behind.
    cn::caja(coche, "Chasis", Vector3(0, 0.55, 0.1), Vector3(1.62, 0.5, 3.4), pintura);
    cn::caja(coche, "Capo", Vector3(0, 0.82, -1.55), Vector3(1.1, 0.5, 1.5), pintura);
    cn::caja(coche, "Maletero", Vector3(0, 0.95, 1.95), Vector3(1.3, 0.55, 0.5), pintura);
    cn::caja(coche, "Cabina", Vector3(0, 1.35, 0.55), Vector3(1.6, 0.82, 2.3), pintura);
    cn::caja(coche, "Techo", Vector3(0, 1.78, 0.55), Vector3(1.68, 0.06, 2.42), pintura);
    // The cabin is a solid box whose front face is at z -0.6, so the pane is centred just outside
    // it and shows by 0.025. The rear and side panes are set out in the same way.
    cn::caja(coche, "Parabrisas", Vector3(0, 1.38, -0.61), Vector3(1.46, 0.56, 0.03), cristal);
    cn::caja(coche, "Luneta", Vector3(0, 1.4, 1.71), Vector3(1.0, 0.36, 0.03), cristal);
    // Multiplying x by lado mirrors each part, so the two sides cannot drift apart.
    for (double lado : {-1.0, 1.0}) {
        cn::caja(coche, "Ventanilla", Vector3(0.805 * lado, 1.4, 0.15), Vector3(0.03, 0.5, 0.9), cristal);
        cn::caja(coche, "Ventanilla", Vector3(0.805 * lado, 1.4, 1.15), Vector3(0.03, 0.5, 0.8), cristal);
        cn::caja(coche, "Estribo", Vector3(0.84 * lado, 0.36, 0.15), Vector3(0.22, 0.05, 2.3), goma);
        // Wings: a flat run over each wheel, kept inside the footprint's rounded ends.
        cn::caja(coche, "Aleta", Vector3(0.8 * lado, 0.78, -1.58), Vector3(0.3, 0.08, 0.9), pintura);
        // The wings share their z with the wheels below, -1.58 and 1.55; move both together.
        cn::caja(coche, "Aleta", Vector3(0.8 * lado, 0.78, 1.55), Vector3(0.3, 0.08, 0.9), pintura);
        cn::caja(coche, "Tirador", Vector3(0.82 * lado, 1.12, 0.6), Vector3(0.03, 0.03, 0.14), cromo);
        for (double z : {-1.58, 1.55}) {
            // The centre height equals the radius, 0.38, which puts the tread at y 0.
            auto* rueda = cn::cilindro(coche, "Rueda", Vector3(0.78 * lado, 0.38, z), 0.38, 0.2, goma);
            // A quarter turn about z lays the cylinder's upright axis along x, as an axle needs.
            rueda->set_basis(engine::Basis::from_axis_angle(Vector3(0, 0, 1), 1.5707963));
            // The tyre's outer face is at 0.78 + 0.1 = 0.88; the cap reaches 0.905 and so stays
            // visible.
            auto* tapacubos = cn::cilindro(coche, "Tapacubos", Vector3(0.89 * lado, 0.38, z), 0.16, 0.03, cromo);
            tapacubos->set_basis(engine::Basis::from_axis_angle(Vector3(0, 0, 1), 1.5707963));
        }
        auto* luz = cn::cilindro(coche, "Faro", Vector3(0.42 * lado, 1.0, -2.33), 0.13, 0.16, faro);
        // Turned about x instead, so that the round face looks along z.
        luz->set_basis(engine::Basis::from_axis_angle(Vector3(1, 0, 0), 1.5707963));
    }
    // Centred just ahead of the bonnet's front face at z -2.3, so it shows by 0.03.
    cn::caja(coche, "Parrilla", Vector3(0, 0.86, -2.31), Vector3(0.9, 0.56, 0.04), cromo);
    // Bumpers close in and narrower: the footprint's ends are rounded.
    cn::caja(coche, "Parachoques", Vector3(0, 0.42, -2.36), Vector3(1.3, 0.1, 0.08), cromo);
    cn::caja(coche, "Parachoques", Vector3(0, 0.42, 2.36), Vector3(1.3, 0.1, 0.08), cromo);
    cn::caja(coche, "Asiento", Vector3(0, 1.05, 0.9), Vector3(1.4, 0.12, 0.6), tapiceria);
    auto* repuesto = cn::cilindro(coche, "Rueda_repuesto", Vector3(0, 0.95, 2.35), 0.34, 0.16, goma);
    // The spare lies flat against the back, with its axis along z.
    repuesto->set_basis(engine::Basis::from_axis_angle(Vector3(1, 0, 0), 1.5707963));
    return coche;
}

}  // namespace sedan_1928
