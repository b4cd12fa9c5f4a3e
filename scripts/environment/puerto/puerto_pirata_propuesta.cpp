/*
 * Builds a harbour scene out of boxes, cylinders and spheres, then keeps its clouds moving.
 * construir fills three groups (deck planks, dock with walkways and cargo, town) and fuses them as
 * its last step, while the clouds stay separate nodes that it also records in clouds. process
 * shifts those recorded nodes a little on each step, so no cloud moves until construir has run.
 * casco and vela override the base class's hull and sail shapes.
 */
#include "scripts/environment/puerto/puerto_pirata_propuesta.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/surface_tool.h"
#include "scripts/environment/construccion_nivel.h"

using engine::Color;
using engine::Vector3;
namespace cn = construccion_nivel;

void puerto_pirata_propuesta::process(double delta) {
    animar(delta);
    // animar gets delta as it came; this check guards the cloud drift, since one NaN or infinite
    // step added to a position would stay in it for good.
    if (!std::isfinite(delta) || delta < 0.0) return;
    for (engine::Node3D* nube : clouds) nube->set_position(nube->get_position() + Vector3(VELOCIDAD_NUBES * delta, 0, 0));
}

void puerto_pirata_propuesta::construir() {
    materiales(Color(0.55, 0.4, 0.25));
    auto* tablones = add_child<engine::Node3D>("Tablones");
    for (int i = 0; i < 72; ++i) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "Tablon_%02d", i);
        // Planks 0.382 deep at a pitch of 0.4 leave gaps of 0.018 and run from z -14.2 to 14.2.
        // The two remainders repeat together after 15 planks, so neighbours differ in tone without
        // random numbers.
        box(tablones, nombre, Vector3(0, -0.18, -14.2 + 0.4 * i), Vector3(28, 0.3, 0.382),
            mat(Color(0.48 + 0.012 * (i % 5), 0.29 + 0.01 * (i % 3), 0.13)));
    }
    auto* muelle = add_child<engine::Node3D>("Muelle");
    for (double x : {-13.5, 13.5})
        for (int z = -13; z <= 11; z += 6) cylinder(muelle, Vector3(x, -0.8, z), 0.2, 2.0, wood);
    box(muelle, "Pasarela_lateral", Vector3(-18, -0.2, 0), Vector3(8, 0.32, 3.4), wood);
    box(muelle, "Pasarela_lateral", Vector3(18, -0.2, 0), Vector3(8, 0.32, 3.4), wood);
    // Reaches from z 13.5, under the last planks, to 22.5, past the land's edge at z 20. Its top
    // lies at -0.04 against -0.03 for the planks, so the overlapping faces do not share a plane.
    box(muelle, "Pasarela_puerto", Vector3(0, -0.2, 18), Vector3(4, 0.32, 9), wood);
    mar();
    const std::array<Vector3, 7> carga{{{2.8, 0, -4}, {-3.3, 0, -5}, {-5, 0, -3}, {5, 0, 4}, {-8, 0, 7}, {8, 0, -7},
                                        {-11, 0, -10}}};
    for (const Vector3& p : carga) {
        barril(muelle, p, false);
        box(muelle, "Caja_carga", p + Vector3(1.1, 0.45, 0.3), Vector3(0.9, 0.9, 0.9), wood);
        // The slat straddles the crate's front face: the face is at z offset 0.3 - 0.45 = -0.15
        // and the slat covers -0.1775 to -0.1425.
        box(muelle, "Caja_liston", p + Vector3(1.1, 0.46, -0.16), Vector3(1.0, 0.12, 0.035), sand);
    }
    rollos_cuerda(muelle);
    barandas(muelle, -13.0, nullptr);
    barandas(muelle, 13.0, nullptr);

    ship(Vector3(-19, -0.25, -18), 1.0);
    ship(Vector3(17, -0.25, -22), 1.0);
    ship(Vector3(0, -0.25, -37), 1.7);

    auto* pueblo = add_child<engine::Node3D>("Pueblo");
    box(pueblo, "Tierra_puerto", Vector3(0, -0.65, 35), Vector3(110, 1, 30), sand);
    const std::array<Color, 4> colores{Color(0.72, 0.57, 0.35), Color(0.64, 0.33, 0.22), Color(0.8, 0.71, 0.48),
                                       Color(0.35, 0.55, 0.57)};
    for (int i = 0; i < 9; ++i) {
        const double x = (i - 4) * 7.2, h = 3.5 + 1.2 * (i % 3), z = 27 + 2 * (i % 2);
        box(pueblo, "Casa_colonial_" + std::to_string(i), Vector3(x, h / 2, z), Vector3(5.8, h, 5), pared(colores[i % 4]));
        box(pueblo, "Tejado", Vector3(x, h + 0.25, z), Vector3(6.2, 0.45, 5.6), mat(Color(0.35, 0.12, 0.065)))
            ->set_rotation(Vector3(0, 0, 0.04));
        // Follows the house front at z - 2.5, which is 24.5 for even i, so the window stands out
        // by 0.07. A change of house depth or row spacing must be repeated here and in the door's
        // z.
        const double fz = 24.47 + 2 * (i % 2);
        box(pueblo, "Ventana", Vector3(x - 1.5, 0.6 * h, fz), Vector3(0.85, 1.25, 0.08), iron);
        box(pueblo, "Ventana", Vector3(x + 1.5, 0.6 * h, fz), Vector3(0.85, 1.25, 0.08), iron);
        box(pueblo, "Puerta", Vector3(x, 0.95, 24.45 + 2 * (i % 2)), Vector3(1.1, 1.9, 0.1), wood);
    }
    cylinder(pueblo, Vector3(-36, 3.5, 35), 2.0, 7.0, mat(Color(0.42, 0.39, 0.3)));

    auto blanco = mat(Color(0.92, 0.83, 0.7));
    // One sphere serves all 35 puffs; the shape of a puff comes from its node's scale.
    auto bola = std::make_shared<engine::SphereMesh>();
    bola->set_radius(1.0);
    bola->set_height(2.0);
    for (int i = 0; i < 7; ++i) {
        auto* nube = add_child<engine::Node3D>("Nube_" + std::to_string(i));
        nube->set_position(Vector3(-65 + 22.0 * i, 26 + 3.0 * (i % 3), -70 - 20.0 * (i % 2)));
        for (int j = 0; j < 5; ++j) {
            auto* m = nube->add_child<engine::MeshInstance3D>("Bocanada");
            m->set_mesh(bola);
            m->material_override = blanco;
            m->set_position(Vector3(-4 + 2.0 * j, 0.4 * std::sin(1.3 * j), 0));
            m->set_scale(Vector3(2.2, 1.2 + 0.6 * (j % 2), 1.5));
        }
        clouds.push_back(nube);
    }
    islas();

    // Fusing waits until the groups hold all their parts. The clouds stay out of it because
    // process moves them one by one.
    cn::fusionar(tablones, "Tablones_fusionados");
    cn::fusionar(muelle, "Muelle_fusionado");
    cn::fusionar(pueblo, "Pueblo_fusionado");
}

void puerto_pirata_propuesta::casco(engine::Node3D* barco) {
    const std::array<double, 4> zs{-4.8, -3.2, 2.9, 4.8};
    std::array<std::array<Vector3, 4>, 4> esquinas;
    for (int j = 0; j < 4; ++j) {
        // The end sections at z -4.8 and 4.8 narrow to a half width of 0.12, the inner two keep
        // 1.55. The lower corners take 0.55 of that, 0.8525 at the inner sections.
        const double z = zs[j], w = std::abs(z) > 4 ? 0.12 : 1.55;
        esquinas[j] = {Vector3(-w, 1, z), Vector3(w, 1, z), Vector3(0.55 * w, -0.4, z), Vector3(-0.55 * w, -0.4, z)};
    }
    engine::SurfaceTool st;
    st.begin();
    // Joins neighbouring sections with two triangles per side: 3 spans x 4 sides x 2 = 24. k2
    // wraps from 3 to 0 to close the ring, and k = 0 gives the flat deck.
    for (int j = 0; j + 1 < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            const int k2 = (k + 1) % 4;
            for (const Vector3& v : {esquinas[j][k], esquinas[j][k2], esquinas[j + 1][k2], esquinas[j][k],
                                     esquinas[j + 1][k2], esquinas[j + 1][k]})
                st.add_vertex(v);
        }
    st.generate_normals();
    auto* n = barco->add_child<engine::MeshInstance3D>("Casco");
    n->set_mesh(st.commit());
    n->material_override = casco_doble_;
}

void puerto_pirata_propuesta::vela(engine::Node3D* barco, const Vector3& centro) {
    box(barco, "Vela", centro, Vector3(3.6, 1.85, 0.045), sail);
}
