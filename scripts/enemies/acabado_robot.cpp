/*
 * Finds a mesh by name below a root and edits the material of its first surface in place. Both
 * finishes share that lookup and do nothing when it fails.
 */
#include "scripts/enemies/acabado_robot.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/node.h"

namespace acabado_robot {

namespace {

engine::StandardMaterial3D* material_de(engine::Node* raiz, const std::string& malla) {
    if (!raiz) return nullptr;
    auto* n = dynamic_cast<engine::MeshInstance3D*>(raiz->find_child(malla, true));
    if (!n || !n->get_mesh() || n->get_mesh()->get_surface_count() == 0) return nullptr;
    // Null for a material of another type. This is the mesh's own material, not an override, so
    // whatever else uses it changes too.
    return dynamic_cast<engine::StandardMaterial3D*>(n->get_mesh()->surface_get_material(0).get());
}

}  // namespace

void metal(engine::Node* raiz, const std::string& malla, double metalico, double rugosidad) {
    if (engine::StandardMaterial3D* m = material_de(raiz, malla)) {
        m->metallic = metalico;
        m->roughness = rugosidad;
    }
}

void brillo(engine::Node* raiz, const std::string& malla, const engine::Color& color, double energia) {
    if (engine::StandardMaterial3D* m = material_de(raiz, malla)) {
        m->albedo_color = color;
        m->emission_enabled = true;
        m->emission = color;
        m->emission_energy_multiplier = energia;
    }
}

}  // namespace acabado_robot
