#include "scenes/pickups/moneda_recogible.h"

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/game/moneda_recogible.h"

namespace escena_moneda_recogible {

namespace {

std::shared_ptr<engine::StandardMaterial3D> oro(double brillo) {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->albedo_color = engine::Color(1.0, 0.76, 0.18) * brillo;
    mat->albedo_color.edit().a = 1.0;
    mat->metallic = 0.85;
    mat->roughness = 0.3;
    // A faint glow keeps the coin readable on sand at dusk.
    mat->emission_enabled = true;
    mat->emission = engine::Color(0.45, 0.3, 0.04);
    mat->emission_energy_multiplier = 0.6;
    return mat;
}

}  // namespace

std::unique_ptr<engine::Node> crear() {
    auto moneda = std::make_unique<moneda_recogible>();
    moneda->divisa = "monedas";

    // `Modelo` only turns about the vertical; the coin is tilted below it.
    auto* modelo = moneda->add_child<engine::Node3D>("Modelo");
    auto* canto = modelo->add_child<engine::MeshInstance3D>("Canto");
    canto->set_rotation(engine::Vector3(engine::math::PI * 0.5, 0.0, 0.0));
    auto disco = std::make_shared<engine::CylinderMesh>();
    disco->set_top_radius(0.11);
    disco->set_bottom_radius(0.11);
    disco->set_height(0.024);
    disco->set_radial_segments(24);
    disco->set_rings(0);
    canto->set_mesh(disco);
    canto->material_override = oro(1.0);

    // A raised rim on both faces, so it reads as a coin and not a disc.
    auto* borde = canto->add_child<engine::MeshInstance3D>("Borde");
    auto aro = std::make_shared<engine::TorusMesh>();
    aro->set_inner_radius(0.085);
    aro->set_outer_radius(0.11);
    aro->set_rings(24);
    aro->set_ring_segments(6);
    borde->set_mesh(aro);
    borde->set_scale(engine::Vector3(1.0, 1.6, 1.0));
    borde->material_override = oro(0.8);
    return moneda;
}

}  // namespace escena_moneda_recogible
