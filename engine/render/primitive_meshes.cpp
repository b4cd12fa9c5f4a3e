/*
 * Generates the vertices, normals, UVs and triangle indices of the primitive shapes from their
 * parameters. A build lays out row-major vertex grids and has stitch_grid turn them into
 * triangles; the curved shapes then pass through drop_degenerate. PrimitiveMesh runs build on the
 * first read after a change and keeps the result, so several setter calls in a row cost one
 * rebuild.
 */
#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/material.h"

namespace engine {

namespace {

// Stitches a rows × cols vertex grid starting at `base` into triangles. The
// row direction crossed with the column direction must point outward.
void stitch_grid(SurfaceArrays& a, int base, int rows, int cols) {
    // A 2 × 2 grid at base 0 gives the triangles 0, 2, 3 and 0, 3, 1. Vertices must have been
    // pushed row by row, with cols in each row.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            const int i00 = base + r * cols + c;
            const int i10 = base + (r + 1) * cols + c;
            const int i11 = i10 + 1;
            const int i01 = i00 + 1;
            a.indices.insert(a.indices.end(), {i00, i10, i11, i00, i11, i01});
        }
    }
}

void push(SurfaceArrays& a, const Vector3& p, const Vector3& n, const Vector2& uv) {
    a.vertices.push_back(p);
    a.normals.push_back(n);
    a.uvs.push_back(uv);
}

// Drops triangles with two equal indices or a zero area (poles, cone tips).
void drop_degenerate(SurfaceArrays& a) {
    std::vector<int32_t> kept;
    kept.reserve(a.indices.size());
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
        const Vector3& p0 = a.vertices[a.indices[t]];
        const Vector3& p1 = a.vertices[a.indices[t + 1]];
        const Vector3& p2 = a.vertices[a.indices[t + 2]];
        // The cross product's length is twice the area, so the limit applies to its square. It is
        // not exactly zero because sin(PI) is slightly off zero in floating point, which leaves
        // the points of a lower pole a tiny distance apart.
        if ((p1 - p0).cross(p2 - p0).length_squared() <= 1e-24) continue;
        kept.insert(kept.end(), {a.indices[t], a.indices[t + 1], a.indices[t + 2]});
    }
    // Only indices are removed. The vertices stay, so the remaining indices need no renumbering.
    a.indices = std::move(kept);
}

}  // namespace

const SurfaceArrays& PrimitiveMesh::surface_get_arrays(int surface) const {
    if (surface != 0) return empty_arrays();
    // The returned reference is to the cached arrays, whose contents the next rebuild replaces.
    if (dirty_) {
        arrays_ = build();
        dirty_ = false;
    }
    return arrays_;
}

std::shared_ptr<Material> PrimitiveMesh::surface_get_material(int surface) const {
    return surface == 0 ? material_ : nullptr;
}

void PrimitiveMesh::surface_set_material(int surface, std::shared_ptr<Material> material) {
    if (surface == 0) set_material(std::move(material));
}

// Faces share no vertices, so each corner exists three times, once with each face's normal, and
// the edges shade hard. Without subdivisions that makes 6 × 4 = 24 vertices and 36 indices.
SurfaceArrays BoxMesh::build() const {
    SurfaceArrays a;
    struct Face {
        Vector3 n, u, v;  // u × v == n
        int su, sv;       // subdivisions along u and v
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, subdivide_d_, subdivide_h_},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, subdivide_d_, subdivide_h_},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, subdivide_w_, subdivide_d_},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, subdivide_w_, subdivide_d_},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, subdivide_w_, subdivide_h_},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, subdivide_w_, subdivide_h_},
    };
    const Vector3 half = size_ * 0.5;
    for (const Face& f : faces) {
        // Subdivisions are inner lines added to the two edges, so there are at least 2 rows and 2
        // columns and the divisions by rows - 1 and cols - 1 are never by zero.
        const int rows = f.su + 2, cols = f.sv + 2;
        const int base = static_cast<int>(a.vertices.size());
        // The axes are unit vectors, so the dot product picks one component of the size: for u =
        // (0, 0, -1) and size (2, 3, 4) the extent is 4.
        const double extent_u = std::abs(f.u.dot(size_));
        const double extent_v = std::abs(f.v.dot(size_));
        const Vector3 centre = f.n * std::abs(f.n.dot(half));
        for (int r = 0; r < rows; ++r) {
            const double s = static_cast<double>(r) / (rows - 1);
            for (int c = 0; c < cols; ++c) {
                const double t = static_cast<double>(c) / (cols - 1);
                const Vector3 p = centre + f.u * ((s - 0.5) * extent_u) + f.v * ((t - 0.5) * extent_v);
                // The second coordinate is flipped so that it is 0 at the top edge of the side
                // faces, where t is 1.
                push(a, p, f.n, Vector2(s, 1.0 - t));
            }
        }
        stitch_grid(a, base, rows, cols);
    }
    return a;
}

SurfaceArrays SphereMesh::build() const {
    SurfaceArrays a;
    // The extra column repeats the first one's positions with u = 1. Sharing the vertices instead
    // would run the texture backwards across the last segment.
    const int rows = rings_ + 1, cols = radial_segments_ + 1;
    // With height 1 a full sphere spans y from 0.5 to -0.5, and a hemisphere from 1 down to 0.
    const double half_h = hemisphere_ ? height_ : height_ * 0.5;
    const double phi_end = hemisphere_ ? math::PI * 0.5 : math::PI;
    for (int j = 0; j < rows; ++j) {
        const double v = static_cast<double>(j) / rings_;
        const double phi = phi_end * v;
        const double y = std::cos(phi) * half_h;
        const double ring = std::sin(phi) * radius_;
        for (int i = 0; i < cols; ++i) {
            const double u = static_cast<double>(i) / radial_segments_;
            const double theta = math::TAU * u;
            const Vector3 p(ring * std::sin(theta), y, ring * std::cos(theta));
            // Ellipsoid normal: gradient of x²/r² + y²/h² + z²/r².
            Vector3 n(p.x / (radius_ * radius_), half_h != 0.0 ? p.y / (half_h * half_h) : 0.0,
                      p.z / (radius_ * radius_));
            // Every vertex of a pole row gets the same exact normal, whatever rounding left in x
            // and z. A hemisphere's last row is its equator, so it keeps the computed normal.
            if (j == 0) n = Vector3(0, 1, 0);
            if (j == rows - 1 && !hemisphere_) n = Vector3(0, -1, 0);
            push(a, p, n.normalized(), Vector2(u, v));
        }
    }
    stitch_grid(a, 0, rows, cols);
    // All vertices of a pole row coincide, so one triangle of each quad touching it has no area.
    drop_degenerate(a);
    return a;
}

SurfaceArrays CylinderMesh::build() const {
    SurfaceArrays a;
    const int rows = rings_ + 2, cols = radial_segments_ + 1;
    const double half = height_ * 0.5;
    // The upward part of the side normal per unit outward. A cone with bottom radius 1, top radius
    // 0 and height 2 has slope 0.5: (1, 0.5) is perpendicular to its side, which runs along (1,
    // -2).
    const double slope = height_ != 0.0 ? (bottom_radius_ - top_radius_) / height_ : 0.0;
    for (int j = 0; j < rows; ++j) {
        const double v = static_cast<double>(j) / (rows - 1);
        const double y = half - height_ * v;
        const double r = math::lerp(top_radius_, bottom_radius_, v);
        for (int i = 0; i < cols; ++i) {
            const double u = static_cast<double>(i) / radial_segments_;
            const double theta = math::TAU * u;
            const Vector3 n = Vector3(std::sin(theta), slope, std::cos(theta)).normalized();
            // The side takes the upper half of the texture, v from 0 to 0.5. The caps are circles
            // of radius 0.25 in the lower half, centred at u 0.25 (top) and 0.75 (bottom).
            push(a, Vector3(r * std::sin(theta), y, r * std::cos(theta)), n, Vector2(u, v * 0.5));
        }
    }
    stitch_grid(a, 0, rows, cols);
    drop_degenerate(a);

    // Adds a fan round a centre vertex. The rim vertices are new ones, since those of the side
    // carry outward normals and other UVs.
    auto cap = [&](double y, double r, bool top) {
        if (r <= 0.0) return;
        const Vector3 n(0, top ? 1 : -1, 0);
        const int centre = static_cast<int>(a.vertices.size());
        push(a, Vector3(0, y, 0), n, Vector2(top ? 0.25 : 0.75, 0.75));
        for (int i = 0; i < cols; ++i) {
            const double theta = math::TAU * i / radial_segments_;
            const double s = std::sin(theta), c = std::cos(theta);
            push(a, Vector3(r * s, y, r * c), n, Vector2((top ? 0.25 : 0.75) + s * 0.25, 0.75 + c * 0.25));
        }
        // The rim ends with a repeat of its first point, so p1 of the last wedge needs no
        // wrap-around. The bottom swaps p0 and p1 to keep its triangles facing down.
        for (int i = 0; i < radial_segments_; ++i) {
            const int p0 = centre + 1 + i, p1 = centre + 2 + i;
            if (top)
                a.indices.insert(a.indices.end(), {centre, p0, p1});
            else
                a.indices.insert(a.indices.end(), {centre, p1, p0});
        }
    };
    if (cap_top_) cap(half, top_radius_, true);
    if (cap_bottom_) cap(-half, bottom_radius_, false);
    return a;
}

SurfaceArrays CapsuleMesh::build() const {
    SurfaceArrays a;
    // Half the length of the cylinder part. Radius 0.5 and height 2 give 0.5, so the caps reach y
    // = ±1. A height below twice the radius gives 0, and the shape is a full sphere of that
    // radius.
    const double mid = std::max(0.0, height_ * 0.5 - radius_);
    const int cols = radial_segments_ + 1;
    int rows = 0;
    // Upper half sphere pole to equator, then lower half equator to pole; the
    // band between the two equator rows is the cylinder.
    for (int half = 0; half < 2; ++half) {
        for (int j = 0; j <= rings_; ++j) {
            // Phi runs from 0 to a quarter turn in the first half and on to a half turn in the
            // second, so both halves emit the equator. When mid is 0 the two equators coincide and
            // drop_degenerate removes the band between them.
            const double phi = math::PI * 0.5 * (half + static_cast<double>(j) / rings_);
            const double centre_y = half == 0 ? mid : -mid;
            const double ring = std::sin(phi) * radius_;
            const double ny = std::cos(phi);
            const double y = centre_y + ny * radius_;
            // Follows y rather than phi, so the texture advances evenly with height across caps
            // and cylinder.
            const double v = height_ > 0.0 ? 0.5 - y / height_ : 0.0;
            for (int i = 0; i < cols; ++i) {
                const double u = static_cast<double>(i) / radial_segments_;
                const double theta = math::TAU * u;
                const Vector3 n(std::sin(phi) * std::sin(theta), ny, std::sin(phi) * std::cos(theta));
                push(a, Vector3(ring * std::sin(theta), y, ring * std::cos(theta)), n.normalized(),
                     Vector2(u, v));
            }
            ++rows;
        }
    }
    stitch_grid(a, 0, rows, cols);
    drop_degenerate(a);
    return a;
}

SurfaceArrays TorusMesh::build() const {
    SurfaceArrays a;
    // Sorting the radii gives the same ring when they are set the wrong way round, and keeps the
    // tube radius from going negative.
    const double inner = std::min(inner_radius_, outer_radius_);
    const double outer = std::max(inner_radius_, outer_radius_);
    // Radii 0.5 and 1 give a tube of radius 0.25 whose centre runs 0.75 from the axis.
    const double major = (inner + outer) * 0.5, minor = (outer - inner) * 0.5;
    // Both directions close on themselves, so the first row and the first column are each repeated
    // to end the UVs at 1.
    const int rows = rings_ + 1, cols = ring_segments_ + 1;
    for (int i = 0; i < rows; ++i) {
        const double u = static_cast<double>(i) / rings_;
        const double theta = math::TAU * u;
        for (int j = 0; j < cols; ++j) {
            const double v = static_cast<double>(j) / ring_segments_;
            const double phi = math::TAU * v;
            // Distance from the y axis: the outer radius at phi 0, the inner one half a turn
            // later.
            const double reach = major + minor * std::cos(phi);
            const Vector3 p(std::sin(theta) * reach, minor * std::sin(phi), std::cos(theta) * reach);
            const Vector3 n(std::sin(theta) * std::cos(phi), std::sin(phi), std::cos(theta) * std::cos(phi));
            push(a, p, n, Vector2(u, v));
        }
    }
    stitch_grid(a, 0, rows, cols);
    drop_degenerate(a);
    return a;
}

SurfaceArrays PlaneMesh::build() const {
    SurfaceArrays a;
    const int rows = subdivide_d_ + 2, cols = subdivide_w_ + 2;
    for (int r = 0; r < rows; ++r) {
        const double t = static_cast<double>(r) / (rows - 1);
        for (int c = 0; c < cols; ++c) {
            const double s = static_cast<double>(c) / (cols - 1);
            // The y of the size is the depth along z. Rows step along +z and columns along +x, and
            // z × x = +y, the way the plane faces.
            const Vector3 p((s - 0.5) * size_.x, 0.0, (t - 0.5) * size_.y);
            // The offset moves positions only; the UVs still span the whole plane.
            push(a, p + center_offset_, Vector3(0, 1, 0), Vector2(s, t));
        }
    }
    stitch_grid(a, 0, rows, cols);
    return a;
}

SurfaceArrays QuadMesh::build() const {
    SurfaceArrays a;
    const double hx = size_.x * 0.5, hy = size_.y * 0.5;
    // Rows run along +x and columns along +y: x × y = +z.
    push(a, Vector3(-hx, -hy, 0), Vector3(0, 0, 1), Vector2(0, 1));
    // The pushes must keep this order, bottom left, top left, bottom right, top right, because
    // stitch_grid reads them as two rows of two.
    push(a, Vector3(-hx, hy, 0), Vector3(0, 0, 1), Vector2(0, 0));
    push(a, Vector3(hx, -hy, 0), Vector3(0, 0, 1), Vector2(1, 1));
    push(a, Vector3(hx, hy, 0), Vector3(0, 0, 1), Vector2(1, 0));
    stitch_grid(a, 0, 2, 2);
    return a;
}

}  // namespace engine
