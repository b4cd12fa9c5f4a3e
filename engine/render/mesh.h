#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/watched.h"
#include "engine/math/aabb.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/render_resource.h"

namespace engine {

class Material;

enum class PrimitiveType : uint8_t { Triangles, Lines, Points };

// Vertex arrays of one surface. Every non-empty array has one entry per
// vertex (tangents, bones and weights four per vertex). Triangles wind
// counter-clockwise seen from the front.
struct SurfaceArrays {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<double> tangents;  // x, y, z, binormal sign
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<Vector2> uv2s;
    std::vector<int32_t> bones;    // four bone indices per vertex
    std::vector<double> weights;   // four weights per vertex
    std::vector<int32_t> indices;  // empty: vertices taken in order

    size_t vertex_count() const { return vertices.size(); }
    // Primitives drawn: triangles (or lines, points) after indexing.
    size_t primitive_count(PrimitiveType type) const;
    AABB compute_aabb() const;
    // Array sizes agree and indices are in range; the reason in *why otherwise.
    bool is_valid(std::string* why = nullptr) const;
};

// Base of every mesh: a list of surfaces, each with its arrays and material.
class Mesh : public RenderResource {
public:
    virtual int get_surface_count() const = 0;
    // Surface i (0 <= i < count); an empty set of arrays outside the range.
    virtual const SurfaceArrays& surface_get_arrays(int surface) const = 0;
    virtual PrimitiveType surface_get_primitive_type(int surface) const { return PrimitiveType::Triangles; }
    virtual std::shared_ptr<Material> surface_get_material(int surface) const = 0;
    // The same material without taking a reference (valid while it stays assigned).
    virtual const Material* surface_get_material_ptr(int surface) const { return surface_get_material(surface).get(); }
    virtual void surface_set_material(int surface, std::shared_ptr<Material> material) = 0;
    // Stamped (see next_change_stamp) whenever a surface's material may have
    // been replaced, surfaces added or removed included.
    uint64_t get_materials_stamp() const { return materials_stamp_; }

    // The custom box when one is set (non-zero size), else the union of the
    // surfaces (computed again only after the mesh's version moves).
    AABB get_aabb() const;
    void set_custom_aabb(const AABB& box) { custom_aabb_ = box; }
    const AABB& get_custom_aabb() const { return custom_aabb_; }

    // Bumped whenever any surface's arrays change; the GL copy follows it.
    virtual uint64_t get_version() const = 0;

    // Every vertex of the surface follows its first bone alone, with weight
    // 1 (as does a surface without weights): skinning it reads one bone.
    // False outside the range. Found again only after the version moves.
    bool surface_is_rigid(int surface) const;

    // One bone and the rest box of the skinned vertices that follow it.
    struct BoneBox {
        int32_t bone = 0;
        AABB box;
    };
    // When every skinned surface is rigid: each bone its vertices follow,
    // with their rest box, by bone. A posed mesh then lies in the union of
    // each box under its own bone, far tighter than the whole mesh's box
    // under every bone. Empty when a skinned surface blends bones or none
    // is skinned. Found again only after the version moves.
    const std::vector<BoneBox>& rigid_bone_boxes() const;

protected:
    static const SurfaceArrays& empty_arrays();
    void stamp_materials() { materials_stamp_ = next_change_stamp(); }

private:
    AABB custom_aabb_;
    // The surfaces' union, for the version it was computed at (0: never).
    mutable AABB surfaces_aabb_;
    uint64_t materials_stamp_ = 0;
    mutable uint64_t surfaces_aabb_version_ = 0;
    // surface_is_rigid by surface, for the version it was found at (0: never).
    mutable std::vector<bool> rigid_;
    mutable uint64_t rigid_version_ = 0;
    mutable std::vector<BoneBox> bone_boxes_;
    mutable uint64_t bone_boxes_version_ = 0;
};

// Mesh built from arrays at run time.
class ArrayMesh : public Mesh {
public:
    // Invalid arrays are refused (false) and nothing is added.
    bool add_surface_from_arrays(PrimitiveType type, SurfaceArrays arrays,
                                 std::shared_ptr<Material> material = nullptr, std::string name = {});
    void surface_remove(int surface);
    void clear_surfaces();
    // Replaces the arrays of an existing surface (validated the same way).
    bool surface_update_arrays(int surface, SurfaceArrays arrays);

    int get_surface_count() const override { return static_cast<int>(surfaces_.size()); }
    const SurfaceArrays& surface_get_arrays(int surface) const override;
    PrimitiveType surface_get_primitive_type(int surface) const override;
    std::shared_ptr<Material> surface_get_material(int surface) const override;
    const Material* surface_get_material_ptr(int surface) const override {
        return in_range(surface) ? surfaces_[static_cast<size_t>(surface)].material.get() : nullptr;
    }
    void surface_set_material(int surface, std::shared_ptr<Material> material) override;
    std::string surface_get_name(int surface) const;
    void surface_set_name(int surface, std::string name);
    // -1 when no surface has that name.
    int surface_find_by_name(const std::string& name) const;
    uint64_t get_version() const override { return version_; }

    // Copy of the surfaces (materials shared).
    std::shared_ptr<ArrayMesh> duplicate() const;

private:
    struct Surface {
        PrimitiveType type = PrimitiveType::Triangles;
        SurfaceArrays arrays;
        std::shared_ptr<Material> material;
        std::string name;
    };
    bool in_range(int surface) const { return surface >= 0 && surface < get_surface_count(); }
    std::vector<Surface> surfaces_;
    uint64_t version_ = 1;
};

}  // namespace engine
