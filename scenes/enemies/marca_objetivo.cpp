#include "scenes/enemies/marca_objetivo.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"

namespace marca_objetivo {

// Adds a hidden ring to the enemy and returns it so that callers can rescale it; the enemy owns
// the node. Mesh and material are shared, so size differences belong in the node's scale, never in
// the mesh.
engine::Node3D* anadir(engine::Node3D* enemigo) {
    // One ring mesh and material for every enemy; nothing changes them.
    static const auto anillo = [] {
        auto a = std::make_shared<engine::TorusMesh>();
        a->set_inner_radius(0.55);
        a->set_outer_radius(0.62);
        a->set_rings(32);
        a->set_ring_segments(4);
        return a;
    }();
    static const auto mat = [] {
        auto m = std::make_shared<engine::StandardMaterial3D>();
        m->unshaded = true;
        m->albedo_color = engine::Color(1.0, 0.25, 0.15);
        m->disable_shadows = true;
        return m;
    }();
    auto* objetivo = enemigo->add_child<engine::MeshInstance3D>("Objetivo");
    objetivo->set_mesh(anillo);
    objetivo->material_override = mat;
    objetivo->cast_shadow = engine::ShadowCasting::Off;
    // The height scale flattens the 0.07 thick ring to 0.014. Callers that set another scale keep
    // 0.2 here for that reason.
    objetivo->set_scale(engine::Vector3(1.0, 0.2, 1.0));
    objetivo->set_position(engine::Vector3(0.0, 0.04, 0.0));
    objetivo->hide();
    return objetivo;
}

}  // namespace marca_objetivo
