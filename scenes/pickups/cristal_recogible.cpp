/*
 * Builds a crystal pickup from two open six-sided cones joined at their wide ends, under a
 * moneda_recogible that carries the currency. The currency string picks the colour, and both cones
 * share one translucent glowing material.
 */
#include "scenes/pickups/cristal_recogible.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/game/moneda_recogible.h"

namespace escena_cristal_recogible {

namespace {

// Blue is the fallback: "cristales" reaches it, and so does an unknown or misspelt currency,
// without an error.
engine::Color color_divisa(std::string_view divisa) {
    if (divisa == "cristales_personaje") return engine::Color(0.72, 0.36, 1.0);
    if (divisa == "cristales_juego") return engine::Color(0.3, 1.0, 0.5);
    return engine::Color(0.3, 0.75, 1.0);
}

// One half of the crystal: a six-sided point.
engine::MeshInstance3D* punta(engine::Node3D* modelo, const char* nombre, double alto, bool arriba,
                              const std::shared_ptr<engine::StandardMaterial3D>& mat) {
    auto* pieza = modelo->add_child<engine::MeshInstance3D>(nombre);
    auto cono = std::make_shared<engine::CylinderMesh>();
    // A cylinder with one radius at zero is a cone; the wide end, 0.075, faces the other half.
    cono->set_top_radius(arriba ? 0.0 : 0.075);
    cono->set_bottom_radius(arriba ? 0.075 : 0.0);
    cono->set_height(alto);
    cono->set_radial_segments(6);
    cono->set_rings(0);
    // No caps: the wide ends meet inside the crystal, where a disc would show through the
    // translucent faces.
    cono->set_cap_top(false);
    cono->set_cap_bottom(false);
    pieza->set_mesh(cono);
    // Shifts the piece by half its height so its wide end lies at y = 0. The upper one, 0.17 high,
    // is centred at 0.085; the lower one, 0.09 high, at -0.045, giving a crystal 0.26 tall.
    pieza->set_position(engine::Vector3(0.0, (arriba ? 0.5 : -0.5) * alto, 0.0));
    pieza->material_override = mat;
    return pieza;
}

}  // namespace

std::unique_ptr<engine::Node> crear(std::string_view divisa) {
    auto cristal = std::make_unique<moneda_recogible>();
    cristal->set_name("CristalRecogible");
    // Copied into a string, since the view's text may not outlive this call.
    cristal->divisa = std::string(divisa);

    const engine::Color color = color_divisa(divisa);
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->albedo_color = engine::Color(color.r, color.g, color.b, 0.85);
    mat->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    mat->metallic = 0.1;
    mat->roughness = 0.15;
    mat->specular = 0.9;
    mat->emission_enabled = true;
    mat->emission = color;
    mat->emission_energy_multiplier = 0.8;

    auto* modelo = cristal->add_child<engine::Node3D>("Modelo");
    punta(modelo, "PuntaSuperior", 0.17, true, mat);
    punta(modelo, "PuntaInferior", 0.09, false, mat);
    return cristal;
}

}  // namespace escena_cristal_recogible
