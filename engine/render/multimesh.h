#pragma once

#include <memory>
#include <vector>

#include "engine/math/aabb.h"
#include "engine/math/color.h"
#include "engine/math/transform3d.h"
#include "engine/render/render_resource.h"

namespace engine {

class Mesh;

// One mesh drawn many times with a transform (and optionally a colour) per instance.
class MultiMesh : public RenderResource {
public:
    std::shared_ptr<Mesh> get_mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); ++version_; }

    bool get_use_colors() const { return use_colors_; }
    void set_use_colors(bool on) { use_colors_ = on; ++version_; }

    int get_instance_count() const { return static_cast<int>(transforms_.size()); }
    // Keeps existing instances; new ones get the identity and white.
    void set_instance_count(int count);
    // -1 draws all instances, else the first n.
    int get_visible_instance_count() const { return visible_count_; }
    void set_visible_instance_count(int n) { visible_count_ = n < -1 ? -1 : n; }
    int drawn_instance_count() const;

    // Out-of-range instances are ignored (set) or read as identity and white.
    void set_instance_transform(int i, const Transform3D& t);
    Transform3D get_instance_transform(int i) const;
    void set_instance_color(int i, const Color& c);
    Color get_instance_color(int i) const;

    // Union of the mesh's box under each drawn instance.
    AABB get_aabb() const;
    uint64_t get_version() const { return version_; }

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Transform3D> transforms_;
    std::vector<Color> colors_;
    bool use_colors_ = false;
    int visible_count_ = -1;
    uint64_t version_ = 1;
    // The box is read every frame; worked out again only after a change.
    mutable AABB aabb_;
    mutable uint64_t aabb_version_ = 0, aabb_mesh_version_ = 0;
    mutable int aabb_count_ = -1;
    mutable const Mesh* aabb_mesh_ = nullptr;
};

}  // namespace engine
