/*
 * Collects vertices and optional indices for one surface, then turns them into separate attribute
 * arrays. The setters write into one pending vertex and record in a bit mask which attributes were
 * used; adding a vertex copies the pending one into the list. Whole surfaces can be appended too,
 * and normals generated or duplicates merged, before committing. The indexed flag decides how the
 * lists are read: when it is off, the vertex order itself forms the primitives. Committing leaves
 * the collected data in place, so a new surface must start with begin() or clear().
 */
#include "engine/render/surface_tool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/render/material.h"

namespace engine {

// Compares all attributes, so corners that share a position but differ in, say, uv stay separate
// vertices and seams survive merging.
bool SurfaceTool::Vertex::operator==(const Vertex& o) const {
    return position == o.position && normal == o.normal && std::equal(tangent, tangent + 4, o.tangent) &&
           color == o.color && uv == o.uv && uv2 == o.uv2 && std::equal(bones, bones + 4, o.bones) &&
           std::equal(weights, weights + 4, o.weights);
}

void SurfaceTool::begin(PrimitiveType type) {
    clear();
    // Set after clear(), which puts the type back to Triangles.
    type_ = type;
}

void SurfaceTool::clear() {
    type_ = PrimitiveType::Triangles;
    format_ = 0;
    // Drops the pending attributes too, or the last normal or colour of the old surface would leak
    // into the new one.
    current_ = Vertex();
    vertices_.clear();
    indices_.clear();
    indexed_ = false;
    material_.reset();
}

void SurfaceTool::set_normal(const Vector3& n) {
    current_.normal = n;
    format_ |= NORMAL;
}

void SurfaceTool::set_tangent(const Vector3& t, double sign) {
    current_.tangent[0] = t.x;
    current_.tangent[1] = t.y;
    current_.tangent[2] = t.z;
    current_.tangent[3] = sign;
    format_ |= TANGENT;
}

void SurfaceTool::set_color(const Color& c) {
    current_.color = c;
    format_ |= COLOR;
}

void SurfaceTool::set_uv(const Vector2& uv) {
    current_.uv = uv;
    format_ |= UV;
}

void SurfaceTool::set_uv2(const Vector2& uv) {
    current_.uv2 = uv;
    format_ |= UV2;
}

void SurfaceTool::set_bones(const std::array<int32_t, 4>& bones) {
    std::copy(bones.begin(), bones.end(), current_.bones);
    format_ |= BONES;
}

void SurfaceTool::set_weights(const std::array<double, 4>& weights) {
    std::copy(weights.begin(), weights.end(), current_.weights);
    format_ |= WEIGHTS;
}

void SurfaceTool::add_vertex(const Vector3& v) {
    current_.position = v;
    // The pending vertex is copied, not reset, so attributes carry over: one set_color followed by
    // three add_vertex calls colours all three. Attributes set after this call affect only later
    // vertices.
    vertices_.push_back(current_);
}

void SurfaceTool::add_index(int32_t i) {
    indexed_ = true;
    indices_.push_back(i);
}

void SurfaceTool::append_from(const Mesh& mesh, int surface, const Transform3D& xform) {
    // A bad surface number, like an empty surface below, leaves the tool unchanged, including its
    // format bits.
    if (surface < 0 || surface >= mesh.get_surface_count()) return;
    const SurfaceArrays& a = mesh.surface_get_arrays(surface);
    if (a.vertices.empty()) return;
    // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
    // normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, still at right angles to the edge
    // (1, -1, 0), which becomes (2, -1, 0).
    const Basis normal_basis = xform.basis.inverse().transposed();
    const bool mirrored = xform.basis.determinant() < 0.0;
    // Taken before anything is appended: source index k becomes base + k in the merged list.
    const int32_t base = static_cast<int32_t>(vertices_.size());

    // Mixing indexed and plain lists: the plain part gets its implicit indices.
    const bool src_indexed = !a.indices.empty();
    if (src_indexed && !indexed_ && base > 0)
        for (int32_t i = 0; i < base; ++i) indices_.push_back(i);
    // Must follow the test above, which needs to know whether the earlier vertices already had
    // indices.
    if (src_indexed) indexed_ = true;

    if (!a.normals.empty()) format_ |= NORMAL;
    if (!a.tangents.empty()) format_ |= TANGENT;
    if (!a.colors.empty()) format_ |= COLOR;
    if (!a.uvs.empty()) format_ |= UV;
    if (!a.uv2s.empty()) format_ |= UV2;
    // Bones bring weights along, since the two are copied and committed as a pair.
    if (!a.bones.empty()) format_ |= BONES | WEIGHTS;

    for (size_t i = 0; i < a.vertices.size(); ++i) {
        Vertex v;
        v.position = xform.xform(a.vertices[i]);
        if (!a.normals.empty()) v.normal = normal_basis.xform(a.normals[i]).normalized();
        if (!a.tangents.empty()) {
            // Tangents lie in the surface, so they go through the basis itself, not the inverse
            // transpose used for normals.
            const Vector3 t = xform.basis.xform(Vector3(a.tangents[i * 4], a.tangents[i * 4 + 1], a.tangents[i * 4 + 2]))
                                  .normalized();
            v.tangent[0] = t.x;
            v.tangent[1] = t.y;
            v.tangent[2] = t.z;
            // Mirroring reverses the cross product of normal and tangent, so the sign flips to
            // keep the binormal on the mirrored side.
            v.tangent[3] = a.tangents[i * 4 + 3] * (mirrored ? -1.0 : 1.0);
        }
        if (!a.colors.empty()) v.color = a.colors[i];
        if (!a.uvs.empty()) v.uv = a.uvs[i];
        if (!a.uv2s.empty()) v.uv2 = a.uv2s[i];
        if (!a.bones.empty()) {
            std::copy(a.bones.begin() + i * 4, a.bones.begin() + i * 4 + 4, v.bones);
            std::copy(a.weights.begin() + i * 4, a.weights.begin() + i * 4 + 4, v.weights);
        }
        vertices_.push_back(v);
    }

    // A mirroring transform turns the winding inside out: swap two corners.
    auto emit_triangle = [&](int32_t i0, int32_t i1, int32_t i2) {
        // A mirrored triangle (0, 1, 2) is stored as (0, 2, 1), so its front still faces along its
        // transformed normals.
        if (mirrored && type_ == PrimitiveType::Triangles) std::swap(i1, i2);
        indices_.insert(indices_.end(), {i0, i1, i2});
    };
    if (src_indexed) {
        if (type_ == PrimitiveType::Triangles) {
            // Works in whole triangles; one or two leftover indices are not copied.
            for (size_t t = 0; t + 2 < a.indices.size(); t += 3)
                emit_triangle(base + a.indices[t], base + a.indices[t + 1], base + a.indices[t + 2]);
        } else {
            for (int32_t idx : a.indices) indices_.push_back(base + idx);
        }
    } else if (indexed_) {
        // A plain source joining an indexed surface needs explicit indices, or its vertices would
        // never be drawn.
        const int32_t n = static_cast<int32_t>(a.vertices.size());
        if (type_ == PrimitiveType::Triangles) {
            for (int32_t t = 0; t + 2 < n; t += 3) emit_triangle(base + t, base + t + 1, base + t + 2);
        } else {
            for (int32_t k = 0; k < n; ++k) indices_.push_back(base + k);
        }
    } else if (mirrored && type_ == PrimitiveType::Triangles) {
        // With no indices on either side, the vertices themselves are swapped, starting at base so
        // that earlier geometry keeps its winding.
        for (size_t t = static_cast<size_t>(base); t + 2 < vertices_.size(); t += 3)
            std::swap(vertices_[t + 1], vertices_[t + 2]);
    }
}

void SurfaceTool::generate_normals(bool flip) {
    if (type_ != PrimitiveType::Triangles) return;
    std::vector<Vector3> acc(vertices_.size());
    // Gives the vertex number of corner k, so one loop serves both indexed and plain lists.
    auto corner = [&](size_t k) -> int32_t { return indexed_ ? indices_[k] : static_cast<int32_t>(k); };
    const size_t n = indexed_ ? indices_.size() : vertices_.size();
    for (size_t t = 0; t + 2 < n; t += 3) {
        const int32_t i0 = corner(t), i1 = corner(t + 1), i2 = corner(t + 2);
        // Negative indices are ruled out before the casts below, which would turn them into huge
        // unsigned values.
        if (i0 < 0 || i1 < 0 || i2 < 0) continue;
        const size_t m = vertices_.size();
        if (static_cast<size_t>(i0) >= m || static_cast<size_t>(i1) >= m || static_cast<size_t>(i2) >= m) continue;
        // Cross product length is twice the area: area weighting for free.
        const Vector3 face = (vertices_[i1].position - vertices_[i0].position)
                                 .cross(vertices_[i2].position - vertices_[i0].position);
        acc[i0] += face;
        acc[i1] += face;
        acc[i2] += face;
    }
    // Overwrites the normal of every vertex, including those given through set_normal or brought
    // in by append_from.
    for (size_t i = 0; i < vertices_.size(); ++i) {
        Vector3 nrm = acc[i].normalized();
        vertices_[i].normal = flip ? -nrm : nrm;
    }
    format_ |= NORMAL;
}

void SurfaceTool::index() {
    if (indexed_) return;
    struct Hash {
        size_t operator()(const Vector3& p) const {
            const std::hash<double> h;
            // Only the position is hashed; vertices that share it are told apart by the full
            // comparison below, hence the multimap.
            return h(p.x) ^ (h(p.y) * 31) ^ (h(p.z) * 131);
        }
    };
    std::unordered_multimap<Vector3, int32_t, Hash> seen;
    std::vector<Vertex> unique;
    std::vector<int32_t> idx;
    idx.reserve(vertices_.size());
    for (const Vertex& v : vertices_) {
        int32_t found = -1;
        auto range = seen.equal_range(v.position);
        for (auto it = range.first; it != range.second; ++it)
            if (unique[static_cast<size_t>(it->second)] == v) {
                found = it->second;
                break;
            }
        // First appearance fixes the new number. A quad given as corners A B C A C D keeps four
        // vertices and gets the indices 0 1 2 0 2 3.
        if (found < 0) {
            found = static_cast<int32_t>(unique.size());
            unique.push_back(v);
            seen.emplace(v.position, found);
        }
        idx.push_back(found);
    }
    vertices_ = std::move(unique);
    indices_ = std::move(idx);
    indexed_ = true;
}

// Writes one vertex copy per index, so a quad with four vertices and six indices becomes six
// vertices.
void SurfaceTool::deindex() {
    if (!indexed_) return;
    std::vector<Vertex> flat;
    flat.reserve(indices_.size());
    for (int32_t i : indices_)
        if (i >= 0 && static_cast<size_t>(i) < vertices_.size()) flat.push_back(vertices_[static_cast<size_t>(i)]);
    vertices_ = std::move(flat);
    indices_.clear();
    indexed_ = false;
}

SurfaceArrays SurfaceTool::commit_to_arrays() const {
    SurfaceArrays a;
    const size_t n = vertices_.size();
    a.vertices.reserve(n);
    for (const Vertex& v : vertices_) a.vertices.push_back(v.position);
    // An attribute never used leaves its array empty; one used even once gets an entry per vertex,
    // keeping the arrays parallel.
    if (format_ & NORMAL)
        for (const Vertex& v : vertices_) a.normals.push_back(v.normal);
    if (format_ & TANGENT)
        for (const Vertex& v : vertices_) a.tangents.insert(a.tangents.end(), v.tangent, v.tangent + 4);
    if (format_ & COLOR)
        for (const Vertex& v : vertices_) a.colors.push_back(v.color);
    if (format_ & UV)
        for (const Vertex& v : vertices_) a.uvs.push_back(v.uv);
    if (format_ & UV2)
        for (const Vertex& v : vertices_) a.uv2s.push_back(v.uv2);
    // Either bit writes both arrays, four entries per vertex, with zeros for the half that was not
    // set.
    if (format_ & (BONES | WEIGHTS)) {
        for (const Vertex& v : vertices_) {
            a.bones.insert(a.bones.end(), v.bones, v.bones + 4);
            a.weights.insert(a.weights.end(), v.weights, v.weights + 4);
        }
    }
    if (indexed_) {
        // A primitive with an out-of-range corner is dropped whole.
        const size_t per = type_ == PrimitiveType::Triangles ? 3 : (type_ == PrimitiveType::Lines ? 2 : 1);
        a.indices.reserve(indices_.size());
        // Seven triangle indices give two triangles; the incomplete third is left out.
        for (size_t p = 0; p + per <= indices_.size(); p += per) {
            bool ok = true;
            for (size_t k = 0; k < per; ++k)
                ok = ok && indices_[p + k] >= 0 && static_cast<size_t>(indices_[p + k]) < n;
            if (ok) a.indices.insert(a.indices.end(), indices_.begin() + p, indices_.begin() + p + per);
        }
    }
    return a;
}

std::shared_ptr<ArrayMesh> SurfaceTool::commit(std::shared_ptr<ArrayMesh> existing) const {
    auto mesh = existing ? std::move(existing) : std::make_shared<ArrayMesh>();
    mesh->add_surface_from_arrays(type_, commit_to_arrays(), material_);
    return mesh;
}

}  // namespace engine
