/*
 * Attaches hidden flames to a model's marker nodes and lights them in timed pulses. setup must run
 * first, as it fills the table that fire looks up by marker name. fire just loads a timer;
 * advance, called with each time step, shows, scales and hides the flames from it. stop cuts all
 * pulses at once.
 */
#include "scripts/effects/propulsion_centinela.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"

using engine::Vector3;

namespace {

void cono(engine::Node3D* llama, const char* nombre, double radio, double largo, const engine::Color& color) {
    auto malla = std::make_shared<engine::CylinderMesh>();
    // A top radius of zero makes the cylinder a cone.
    malla->set_top_radius(0.0);
    malla->set_bottom_radius(radio);
    malla->set_height(largo);
    malla->set_radial_segments(9);
    malla->set_rings(1);
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->albedo_color = color;
    mat->disable_shadows = true;
    auto* nodo = llama->add_child<engine::MeshInstance3D>(nombre);
    nodo->set_mesh(malla);
    nodo->material_override = mat;
    nodo->cast_shadow = engine::ShadowCasting::Off;
    nodo->set_meta("transient_effect", true);
    // The cylinder stands along +y centred on its middle: turn its tip to the
    // marker's forward axis (-z) and put its base at the marker.
    nodo->set_basis(engine::Basis::from_axis_angle(Vector3(1, 0, 0), -engine::math::PI * 0.5));
    // A cone 0.23 long is centred at z = -0.115 and so spans 0 to -0.23.
    nodo->set_position(Vector3(0.0, 0.0, -largo * 0.5));
}

}  // namespace

void propulsion_centinela::setup(engine::Node* model) {
    jets.clear();
    if (!model) return;
    for (const char* prefijo : {"ToberaInferior_", "ToberaTrasera_", "SalidaPlasma_"}) {
        for (const char* lado : {"L", "R"}) {
            const std::string nombre = std::string(prefijo) + lado;
            auto* marca = dynamic_cast<engine::Node3D*>(model->find_child(nombre, true));
            // A model may lack some markers; those get no entry, and fire ignores their names.
            if (!marca) continue;
            auto* llama = marca->add_child<engine::Node3D>(NOMBRE_VISUAL);
            cono(llama, "Exterior", 0.045, 0.23, engine::Color(0.04, 0.35, 1.0));
            cono(llama, "Interior", 0.025, 0.13, engine::Color(0.65, 0.95, 1.0));
            llama->hide();
            jets[nombre] = Chorro{llama, 0.0, 0.12, 0};
        }
    }
}

void propulsion_centinela::fire(const std::string& name, double duration) {
    auto it = jets.find(name);
    if (it == jets.end()) return;
    // A new pulse replaces what was left of the old one instead of adding to it. The flame shows
    // at the next advance.
    it->second.remaining = duration;
    it->second.duration = duration;
    it->second.fires += 1;
}

void propulsion_centinela::advance(double delta) {
    for (auto& [nombre, chorro] : jets) {
        // Timers run down even when the flame node is gone; the node is tested afterwards.
        chorro.remaining = std::max(0.0, chorro.remaining - delta);
        engine::Node3D* visual = chorro.visual.get();
        if (!visual) continue;
        visual->set_visible(chorro.remaining > 0.0);
        if (chorro.remaining > 0.0 && chorro.duration > 0.0) {
            // The scale follows a quarter sine of the time left: 1 at a full timer, about 0.78
            // halfway and near 0.25 just before hiding. The flame node sits at the marker, so the
            // cone shrinks toward its base.
            const double s =
                0.25 + 0.75 * std::sin((chorro.remaining / chorro.duration) * engine::math::PI * 0.5);
            visual->set_scale(Vector3(s, s, s));
        }
    }
}

void propulsion_centinela::stop() {
    for (auto& [nombre, chorro] : jets) {
        chorro.remaining = 0.0;
        // Hides the flame here, without waiting for another advance.
        if (engine::Node3D* visual = chorro.visual.get()) visual->hide();
    }
}
