/*
 * Checks and stores mesh surfaces and derives from them what drawing and culling need: bounding
 * boxes, which surfaces are rigidly skinned, and a rest box per bone. The derived results are
 * cached in Mesh against get_version, so whatever changes vertex arrays must move the version or
 * stale results are returned. ArrayMesh does this on each change of arrays, and separately stamps
 * the materials when a surface's material may differ. Replacing a material therefore leaves the
 * geometry caches valid.
 */
#include "engine/render/mesh.h"

#include "engine/render/material.h"

namespace engine {

size_t SurfaceArrays::primitive_count(PrimitiveType type) const {
    // Without indices the vertices are taken in order. Leftovers that do not fill a primitive are
    // dropped: 7 entries make 2 triangles.
    const size_t n = indices.empty() ? vertices.size() : indices.size();
    switch (type) {
        case PrimitiveType::Triangles: return n / 3;
        case PrimitiveType::Lines: return n / 2;
        case PrimitiveType::Points: return n;
    }
    return 0;
}

AABB SurfaceArrays::compute_aabb() const {
    if (vertices.empty()) return AABB();
    // Starting from the first vertex, not from zero, keeps the origin out of a box that lies away
    // from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = lo.min(v);
        hi = hi.max(v);
    }
    return AABB(lo, hi - lo);
}

bool SurfaceArrays::is_valid(std::string* why) const {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    const size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return fail("normals and vertices differ in count");
    if (!tangents.empty() && tangents.size() != n * 4) return fail("tangents need four values per vertex");
    if (!colors.empty() && colors.size() != n) return fail("colors and vertices differ in count");
    if (!uvs.empty() && uvs.size() != n) return fail("uvs and vertices differ in count");
    if (!uv2s.empty() && uv2s.size() != n) return fail("uv2s and vertices differ in count");
    if (!bones.empty() && bones.size() != n * 4) return fail("bones need four indices per vertex");
    if (!weights.empty() && weights.size() != n * 4) return fail("weights need four values per vertex");
    // After this check a surface with bones has weights as well, four of each per vertex, which
    // the rigid tests below index by.
    if (bones.empty() != weights.empty()) return fail("bones and weights come together");
    for (int32_t b : bones)
        if (b < 0) return fail("negative bone index");
    for (int32_t i : indices)
        if (i < 0 || static_cast<size_t>(i) >= n) return fail("index out of range");
    return true;
}

const SurfaceArrays& Mesh::empty_arrays() {
    static const SurfaceArrays empty;
    return empty;
}

AABB Mesh::get_aabb() const {
    // A custom box of zero size means none is set, whatever its position.
    if (custom_aabb_.size != Vector3()) return custom_aabb_;
    const uint64_t version = get_version();
    // Version 0 marks a cache that was never filled, so a mesh reporting version 0 is computed
    // again on each call.
    if (version != 0 && version == surfaces_aabb_version_) return surfaces_aabb_;
    AABB box;
    // The first non-empty surface replaces the default box instead of merging with it, so the
    // default cannot stretch the union.
    bool first = true;
    for (int i = 0; i < get_surface_count(); ++i) {
        const SurfaceArrays& a = surface_get_arrays(i);
        if (a.vertices.empty()) continue;
        const AABB b = a.compute_aabb();
        box = first ? b : box.merge(b);
        first = false;
    }
    surfaces_aabb_ = box;
    surfaces_aabb_version_ = version;
    return box;
}

bool Mesh::surface_is_rigid(int surface) const {
    if (surface < 0 || surface >= get_surface_count()) return false;
    const uint64_t version = get_version();
    // One stale lookup refreshes the flags of all surfaces, so later calls for the others are
    // plain reads.
    if (version == 0 || version != rigid_version_) {
        rigid_.assign(static_cast<size_t>(get_surface_count()), false);
        for (int i = 0; i < get_surface_count(); ++i) {
            const std::vector<double>& w = surface_get_arrays(i).weights;
            bool rigid = true;
            // Weights must be exactly 1, 0, 0, 0 for each vertex; the scan stops at the first that
            // is not. Without weights the loop never runs and the surface counts as rigid.
            for (size_t k = 0; rigid && k + 3 < w.size(); k += 4)
                rigid = w[k] == 1.0 && w[k + 1] == 0.0 && w[k + 2] == 0.0 && w[k + 3] == 0.0;
            rigid_[static_cast<size_t>(i)] = rigid;
        }
        rigid_version_ = version;
    }
    return rigid_[static_cast<size_t>(surface)];
}

const std::vector<Mesh::BoneBox>& Mesh::rigid_bone_boxes() const {
    const uint64_t version = get_version();
    if (version != 0 && version == bone_boxes_version_) return bone_boxes_;
    // Stamped before the scan so that an early return below is cached too, as an empty list for
    // this version.
    bone_boxes_version_ = version;
    bone_boxes_.clear();
    // Built aside and moved in only at the end, so giving up halfway leaves the member empty,
    // never partly filled.
    std::vector<BoneBox> boxes;
    std::vector<int> slot;  // by bone: its entry in boxes, -1 before its first vertex
    for (int s = 0; s < get_surface_count(); ++s) {
        const SurfaceArrays& a = surface_get_arrays(s);
        if (a.bones.empty()) continue;  // not skinned: placed by its node
        if (!surface_is_rigid(s)) return bone_boxes_;
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            const int32_t b = a.bones[v * 4];
            if (b < 0) return bone_boxes_;
            // Boxes stand in the order bones are first met. If bone 5 comes first and then bone 2,
            // slot grows to 6 entries with slot[5] = 0 and slot[2] = 1. The growth must precede
            // the reference taken below, as a resize may move the elements.
            if (static_cast<size_t>(b) >= slot.size()) slot.resize(static_cast<size_t>(b) + 1, -1);
            int& at = slot[static_cast<size_t>(b)];
            if (at < 0) {
                at = static_cast<int>(boxes.size());
                // A box of zero size at the bone's first vertex, grown by each later one.
                boxes.push_back(BoneBox{b, AABB(a.vertices[v], Vector3())});
            } else {
                AABB& box = boxes[static_cast<size_t>(at)].box;
                box = box.expand(a.vertices[v]);
            }
        }
    }
    bone_boxes_ = std::move(boxes);
    return bone_boxes_;
}

bool ArrayMesh::add_surface_from_arrays(PrimitiveType type, SurfaceArrays arrays,
                                        std::shared_ptr<Material> material, std::string name) {
    // Arrays are validated before anything is stored, so a refusal leaves the version and the
    // stamp alone.
    if (!arrays.is_valid()) return false;
    surfaces_.push_back(Surface{type, std::move(arrays), std::move(material), std::move(name)});
    ++version_;
    stamp_materials();
    return true;
}

void ArrayMesh::surface_remove(int surface) {
    if (!in_range(surface)) return;
    // Later surfaces move down by one, so indices held by callers shift: removing surface 0 turns
    // surface 1 into 0.
    surfaces_.erase(surfaces_.begin() + surface);
    ++version_;
    stamp_materials();
}

void ArrayMesh::clear_surfaces() {
    surfaces_.clear();
    ++version_;
    stamp_materials();
}

bool ArrayMesh::surface_update_arrays(int surface, SurfaceArrays arrays) {
    if (!in_range(surface) || !arrays.is_valid()) return false;
    // The material, name and primitive type stay as they were, so only the version moves and no
    // material stamp is needed.
    surfaces_[static_cast<size_t>(surface)].arrays = std::move(arrays);
    ++version_;
    return true;
}

const SurfaceArrays& ArrayMesh::surface_get_arrays(int surface) const {
    return in_range(surface) ? surfaces_[static_cast<size_t>(surface)].arrays : empty_arrays();
}

PrimitiveType ArrayMesh::surface_get_primitive_type(int surface) const {
    return in_range(surface) ? surfaces_[static_cast<size_t>(surface)].type : PrimitiveType::Triangles;
}

std::shared_ptr<Material> ArrayMesh::surface_get_material(int surface) const {
    return in_range(surface) ? surfaces_[static_cast<size_t>(surface)].material : nullptr;
}

void ArrayMesh::surface_set_material(int surface, std::shared_ptr<Material> material) {
    if (!in_range(surface)) return;
    surfaces_[static_cast<size_t>(surface)].material = std::move(material);
    stamp_materials();
}

std::string ArrayMesh::surface_get_name(int surface) const {
    return in_range(surface) ? surfaces_[static_cast<size_t>(surface)].name : std::string();
}

void ArrayMesh::surface_set_name(int surface, std::string name) {
    if (in_range(surface)) surfaces_[static_cast<size_t>(surface)].name = std::move(name);
}

// With duplicate names the lowest index wins.
int ArrayMesh::surface_find_by_name(const std::string& name) const {
    for (size_t i = 0; i < surfaces_.size(); ++i)
        if (surfaces_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<ArrayMesh> ArrayMesh::duplicate() const {
    auto m = std::make_shared<ArrayMesh>();
    m->copy_resource_fields(*this);
    // Arrays are copied in full while the material pointers are shared. The copy keeps its own
    // version, starting at 1, and gets a fresh material stamp.
    m->surfaces_ = surfaces_;
    m->stamp_materials();
    m->set_custom_aabb(get_custom_aabb());
    return m;
}

}  // namespace engine
