#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace engine {

class ArrayMesh;
class Material;

// Builds one surface vertex by vertex, or by appending other surfaces under
// a transform, then commits it into an ArrayMesh. The set_* calls give the
// attributes of the next add_vertex; an attribute used once is written for
// every vertex (with a default where it was not given).
class SurfaceTool {
public:
    void begin(PrimitiveType type = PrimitiveType::Triangles);
    void clear();

    void set_normal(const Vector3& n);
    void set_tangent(const Vector3& t, double binormal_sign = 1.0);
    void set_color(const Color& c);
    void set_uv(const Vector2& uv);
    void set_uv2(const Vector2& uv);
    void set_bones(const std::array<int32_t, 4>& bones);
    void set_weights(const std::array<double, 4>& weights);
    void add_vertex(const Vector3& v);
    // Once an index is added the surface is indexed.
    void add_index(int32_t i);
    void set_material(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Appends a surface of `mesh` with positions carried by `xform` and
    // normals and tangents by its rotation-and-scale part (renormalised).
    void append_from(const Mesh& mesh, int surface, const Transform3D& xform);

    // Area-weighted normals averaged over the triangles that share a vertex
    // (an unindexed list therefore gets flat face normals). `flip` reverses them.
    void generate_normals(bool flip = false);
    // Merges identical vertices and indexes the surface.
    void index();
    // Expands the indices into a plain vertex list.
    void deindex();

    size_t vertex_count() const { return vertices_.size(); }
    bool is_indexed() const { return indexed_; }

    SurfaceArrays commit_to_arrays() const;
    // Adds the surface to `existing` when given (and returns it), else to a new mesh.
    std::shared_ptr<ArrayMesh> commit(std::shared_ptr<ArrayMesh> existing = nullptr) const;

private:
    enum Format : uint32_t {
        NORMAL = 1, TANGENT = 2, COLOR = 4, UV = 8, UV2 = 16, BONES = 32, WEIGHTS = 64,
    };
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        double tangent[4] = {1, 0, 0, 1};
        Color color{1, 1, 1, 1};
        Vector2 uv, uv2;
        int32_t bones[4] = {0, 0, 0, 0};
        double weights[4] = {0, 0, 0, 0};
        bool operator==(const Vertex& o) const;
    };

    PrimitiveType type_ = PrimitiveType::Triangles;
    uint32_t format_ = 0;
    Vertex current_;
    std::vector<Vertex> vertices_;
    std::vector<int32_t> indices_;
    bool indexed_ = false;
    std::shared_ptr<Material> material_;
};

}  // namespace engine
