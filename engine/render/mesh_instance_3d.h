#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/visual_instance_3d.h"

namespace engine {

class Mesh;
class Material;
class Skin;
class Skeleton3D;
class MultiMesh;

// Draws a mesh. Material of a surface, first found: the node's material
// override, the node's surface override, the mesh's surface material.
// A skinned mesh (one with bone weights) is placed by its skeleton: its
// vertices go through the skeleton's skin matrices and the skeleton's global
// transform, and this node's own transform is not applied.
class MeshInstance3D : public GeometryInstance3D {
public:
    using GeometryInstance3D::GeometryInstance3D;

    const std::shared_ptr<Mesh>& get_mesh() const { return mesh_; }
    // Surface overrides are kept for surfaces that still exist.
    void set_mesh(std::shared_ptr<Mesh> mesh);
    int get_surface_override_material_count() const;
    std::shared_ptr<Material> get_surface_override_material(int surface) const;
    void set_surface_override_material(int surface, std::shared_ptr<Material> material);
    // The material the surface is drawn with (see above); null for the default look.
    std::shared_ptr<Material> get_active_material(int surface) const;
    // The same material read without taking a reference (valid while it stays assigned).
    const Material* get_active_material_ptr(int surface) const {
        if (material_override) return material_override.get();
        if (surface >= 0 && static_cast<size_t>(surface) < surface_overrides_.size())
            if (const Material* m = surface_overrides_[static_cast<size_t>(surface)].get()) return m;
        return mesh_ ? mesh_surface_material(surface) : nullptr;
    }

    // Changes whenever any surface's active material may have been replaced:
    // the override, a surface override, the mesh, or one of the mesh's own
    // materials (the greatest of their stamps, see next_change_stamp). The
    // materials' own values are counted by each material.
    uint64_t get_materials_stamp() const;
    // The same without the mesh's own materials: the override, a surface
    // override or the mesh replaced (read inline, many times a frame).
    uint64_t get_assignment_stamp() const { return stamp_ > material_override.stamp() ? stamp_ : material_override.stamp(); }

    const std::shared_ptr<Skin>& get_skin() const { return skin_; }
    void set_skin(std::shared_ptr<Skin> skin) { skin_ = std::move(skin); }
    // Path from this node to its skeleton; ".." by default.
    const std::string& get_skeleton_path() const { return skeleton_path_; }
    void set_skeleton_path(std::string path) { skeleton_path_ = std::move(path); }
    // The skeleton at the path, or null.
    Skeleton3D* get_skeleton() const;

    AABB get_aabb() const override;

    // Drawn into shadow maps in place of the mesh when set, each surface with
    // the look of this node's surface of the same index: a coarser copy with
    // the same outline makes the shadow pass cheaper. Skinned like the mesh.
    std::shared_ptr<Mesh> shadow_mesh;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> surface_overrides_;
    uint64_t stamp_ = 0;  // the mesh or a surface override replaced
    const Material* mesh_surface_material(int surface) const;
    std::shared_ptr<Skin> skin_;
    std::string skeleton_path_ = "..";
};

// Draws a MultiMesh with this node's transform.
class MultiMeshInstance3D : public GeometryInstance3D {
public:
    using GeometryInstance3D::GeometryInstance3D;

    std::shared_ptr<MultiMesh> multimesh;
    AABB get_aabb() const override;
};

}  // namespace engine
