/*
 * Ties a mesh to a scene node, with optional materials that replace the mesh's own per surface.
 * Changing the mesh or an override renews the instance's stamp and calls local_changed. Bounds
 * come straight from the mesh or multimesh, and an instance without one has a default box.
 */
#include "engine/render/mesh_instance_3d.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/skeleton_3d.h"

namespace engine {

void MeshInstance3D::set_mesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Overrides stay with their surface index when the mesh is replaced: going from 3 surfaces to
    // 2 drops the third and keeps the first two. A null mesh drops them all.
    surface_overrides_.resize(mesh_ ? static_cast<size_t>(mesh_->get_surface_count()) : 0);
    stamp_ = next_change_stamp();
    local_changed();
}

int MeshInstance3D::get_surface_override_material_count() const {
    return mesh_ ? mesh_->get_surface_count() : 0;
}

std::shared_ptr<Material> MeshInstance3D::get_surface_override_material(int surface) const {
    // Tested against the list and not the mesh, since the list can be shorter when surfaces were
    // added after set_mesh.
    if (surface < 0 || static_cast<size_t>(surface) >= surface_overrides_.size()) return nullptr;
    return surface_overrides_[static_cast<size_t>(surface)];
}

void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<Material> material) {
    // Surfaces added to the mesh after set_mesh are reachable too.
    if (surface < 0 || surface >= get_surface_override_material_count()) return;
    if (static_cast<size_t>(surface) >= surface_overrides_.size())
        surface_overrides_.resize(static_cast<size_t>(surface) + 1);
    surface_overrides_[static_cast<size_t>(surface)] = std::move(material);
    stamp_ = next_change_stamp();
    local_changed();
}

uint64_t MeshInstance3D::get_materials_stamp() const {
    // The later of the two stamps, so one number covers changes made on the instance and on the
    // shared mesh.
    return std::max(get_assignment_stamp(), mesh_ ? mesh_->get_materials_stamp() : 0);
}

// The override for the whole instance wins, then the one for the surface, then the mesh's own
// material.
std::shared_ptr<Material> MeshInstance3D::get_active_material(int surface) const {
    if (material_override) return material_override;
    if (auto m = get_surface_override_material(surface)) return m;
    return mesh_ ? mesh_->surface_get_material(surface) : nullptr;
}

// Call only while a mesh is set.
const Material* MeshInstance3D::mesh_surface_material(int surface) const { return mesh_->surface_get_material_ptr(surface); }

// The path is resolved on each call, so no pointer to the skeleton is kept. The result is null
// when the node found is of another type.
Skeleton3D* MeshInstance3D::get_skeleton() const {
    if (skeleton_path_.empty()) return nullptr;
    return dynamic_cast<Skeleton3D*>(get_node_or_null(skeleton_path_));
}

AABB MeshInstance3D::get_aabb() const { return mesh_ ? mesh_->get_aabb() : AABB(); }

AABB MultiMeshInstance3D::get_aabb() const { return multimesh ? multimesh->get_aabb() : AABB(); }

}  // namespace engine
