/*
 * Keeps a transform and a colour per instance in two arrays of equal length, and caches the box
 * around the drawn instances. Changes to the instances raise a version counter, which get_aabb
 * compares with the one saved at its last computation to decide whether the box still holds.
 */
#include "engine/render/multimesh.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace engine {

void MultiMesh::set_instance_count(int count) {
    const size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    transforms_.resize(n);
    colors_.resize(n, Color(1, 1, 1, 1));
    ++version_;
}

int MultiMesh::drawn_instance_count() const {
    // With 10 instances, a visible count of 4 gives 4, while 25 and -1 both give 10.
    const int n = get_instance_count();
    return visible_count_ < 0 ? n : std::min(n, visible_count_);
}

void MultiMesh::set_instance_transform(int i, const Transform3D& t) {
    if (i < 0 || i >= get_instance_count()) return;
    transforms_[static_cast<size_t>(i)] = t;
    ++version_;
}

Transform3D MultiMesh::get_instance_transform(int i) const {
    if (i < 0 || i >= get_instance_count()) return Transform3D();
    return transforms_[static_cast<size_t>(i)];
}

void MultiMesh::set_instance_color(int i, const Color& c) {
    if (i < 0 || i >= get_instance_count()) return;
    colors_[static_cast<size_t>(i)] = c;
    ++version_;
}

Color MultiMesh::get_instance_color(int i) const {
    if (i < 0 || i >= get_instance_count()) return Color(1, 1, 1, 1);
    return colors_[static_cast<size_t>(i)];
}

AABB MultiMesh::get_aabb() const {
    if (!mesh_) return AABB();
    const int n = drawn_instance_count();
    const uint64_t mesh_version = mesh_->get_version();
    // The drawn count is compared separately because set_visible_instance_count does not raise the
    // version.
    if (aabb_version_ == version_ && aabb_mesh_version_ == mesh_version && aabb_count_ == n && aabb_mesh_ == mesh_.get())
        return aabb_;
    const AABB local = mesh_->get_aabb();
    AABB box;
    for (int i = 0; i < n; ++i) {
        const AABB b = local.xform(transforms_[static_cast<size_t>(i)]);
        // The first box replaces the default one, which therefore takes no part in the union.
        box = i == 0 ? b : box.merge(b);
    }
    aabb_ = box;
    aabb_version_ = version_;
    aabb_mesh_version_ = mesh_version;
    aabb_count_ = n;
    aabb_mesh_ = mesh_.get();
    return box;
}

}  // namespace engine
