#pragma once

#include <memory>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace engine {

// One-surface mesh generated from a few parameters, rebuilt lazily after a
// change. Normals point outward; UVs span 0..1.
class PrimitiveMesh : public Mesh {
public:
    int get_surface_count() const override { return 1; }
    const SurfaceArrays& surface_get_arrays(int surface) const override;
    std::shared_ptr<Material> surface_get_material(int surface) const override;
    const Material* surface_get_material_ptr(int surface) const override { return surface == 0 ? material_.get() : nullptr; }
    void surface_set_material(int surface, std::shared_ptr<Material> material) override;
    uint64_t get_version() const override { return version_; }

    const SurfaceArrays& get_mesh_arrays() const { return surface_get_arrays(0); }
    std::shared_ptr<Material> get_material() const { return material_; }
    void set_material(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        stamp_materials();
    }

protected:
    virtual SurfaceArrays build() const = 0;
    // Setters call this: the arrays are rebuilt on next read.
    void changed() {
        dirty_ = true;
        ++version_;
    }

private:
    std::shared_ptr<Material> material_;
    mutable SurfaceArrays arrays_;
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

// Box centred on the origin; each face a grid of (subdivisions + 1)² quads.
class BoxMesh : public PrimitiveMesh {
public:
    Vector3 get_size() const { return size_; }
    void set_size(const Vector3& s) { size_ = s; changed(); }
    void set_subdivide_width(int n) { subdivide_w_ = n < 0 ? 0 : n; changed(); }
    void set_subdivide_height(int n) { subdivide_h_ = n < 0 ? 0 : n; changed(); }
    void set_subdivide_depth(int n) { subdivide_d_ = n < 0 ? 0 : n; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    Vector3 size_{1.0, 1.0, 1.0};
    int subdivide_w_ = 0, subdivide_h_ = 0, subdivide_d_ = 0;
};

// Sphere (an ellipsoid when height != 2 * radius) or its upper half.
class SphereMesh : public PrimitiveMesh {
public:
    double get_radius() const { return radius_; }
    void set_radius(double r) { radius_ = r; changed(); }
    double get_height() const { return height_; }
    void set_height(double h) { height_ = h; changed(); }
    int get_radial_segments() const { return radial_segments_; }
    void set_radial_segments(int n) { radial_segments_ = n < 3 ? 3 : n; changed(); }
    int get_rings() const { return rings_; }
    void set_rings(int n) { rings_ = n < 2 ? 2 : n; changed(); }
    // Upper half only, open at the bottom; the height then is the half's height.
    bool get_is_hemisphere() const { return hemisphere_; }
    void set_is_hemisphere(bool on) { hemisphere_ = on; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    double radius_ = 0.5, height_ = 1.0;
    int radial_segments_ = 64, rings_ = 32;
    bool hemisphere_ = false;
};

// Cylinder along y, centred; a cone when one radius is 0 (that cap is left out).
class CylinderMesh : public PrimitiveMesh {
public:
    void set_top_radius(double r) { top_radius_ = r; changed(); }
    void set_bottom_radius(double r) { bottom_radius_ = r; changed(); }
    double get_top_radius() const { return top_radius_; }
    double get_bottom_radius() const { return bottom_radius_; }
    void set_height(double h) { height_ = h; changed(); }
    double get_height() const { return height_; }
    void set_radial_segments(int n) { radial_segments_ = n < 3 ? 3 : n; changed(); }
    // Bands along the side: rings + 1.
    void set_rings(int n) { rings_ = n < 0 ? 0 : n; changed(); }
    void set_cap_top(bool on) { cap_top_ = on; changed(); }
    void set_cap_bottom(bool on) { cap_bottom_ = on; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    double top_radius_ = 0.5, bottom_radius_ = 0.5, height_ = 2.0;
    int radial_segments_ = 64, rings_ = 4;
    bool cap_top_ = true, cap_bottom_ = true;
};

// Capsule along y, centred; height is the whole length, caps included.
class CapsuleMesh : public PrimitiveMesh {
public:
    void set_radius(double r) { radius_ = r; changed(); }
    double get_radius() const { return radius_; }
    void set_height(double h) { height_ = h; changed(); }
    double get_height() const { return height_; }
    void set_radial_segments(int n) { radial_segments_ = n < 3 ? 3 : n; changed(); }
    // Rows in each half sphere.
    void set_rings(int n) { rings_ = n < 1 ? 1 : n; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    double radius_ = 0.5, height_ = 2.0;
    int radial_segments_ = 64, rings_ = 8;
};

// Ring about the y axis between the inner and outer radius.
class TorusMesh : public PrimitiveMesh {
public:
    void set_inner_radius(double r) { inner_radius_ = r; changed(); }
    void set_outer_radius(double r) { outer_radius_ = r; changed(); }
    double get_inner_radius() const { return inner_radius_; }
    double get_outer_radius() const { return outer_radius_; }
    // Steps around the y axis.
    void set_rings(int n) { rings_ = n < 3 ? 3 : n; changed(); }
    // Steps around the tube.
    void set_ring_segments(int n) { ring_segments_ = n < 3 ? 3 : n; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    double inner_radius_ = 0.5, outer_radius_ = 1.0;
    int rings_ = 64, ring_segments_ = 32;
};

// Horizontal plane facing +y. Vertices form a (subdivide_width + 2) ×
// (subdivide_depth + 2) grid, row-major: index = row * columns + column, rows
// running from -z to +z, columns from -x to +x.
class PlaneMesh : public PrimitiveMesh {
public:
    Vector2 get_size() const { return size_; }
    void set_size(const Vector2& s) { size_ = s; changed(); }
    int get_subdivide_width() const { return subdivide_w_; }
    int get_subdivide_depth() const { return subdivide_d_; }
    void set_subdivide_width(int n) { subdivide_w_ = n < 0 ? 0 : n; changed(); }
    void set_subdivide_depth(int n) { subdivide_d_ = n < 0 ? 0 : n; changed(); }
    void set_center_offset(const Vector3& o) { center_offset_ = o; changed(); }

protected:
    SurfaceArrays build() const override;

private:
    Vector2 size_{2.0, 2.0};
    int subdivide_w_ = 0, subdivide_d_ = 0;
    Vector3 center_offset_;
};

// Upright quad facing +z, centred.
class QuadMesh : public PrimitiveMesh {
public:
    void set_size(const Vector2& s) { size_ = s; changed(); }
    Vector2 get_size() const { return size_; }

protected:
    SurfaceArrays build() const override;

private:
    Vector2 size_{1.0, 1.0};
};

}  // namespace engine
