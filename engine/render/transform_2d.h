/*
 * Represents a 2D affine transform as two basis columns and an origin, with building, composing,
 * applying and inverting.
 */
#pragma once

#include <cmath>

#include "engine/math/vector2.h"

namespace engine {

// 2D affine transform: p -> x * p.x + y * p.y + origin (canvas: y down).
struct Transform2D {
    Vector2 x{1.0, 0.0};
    Vector2 y{0.0, 1.0};
    Vector2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(const Vector2& x_, const Vector2& y_, const Vector2& o) : x(x_), y(y_), origin(o) {}
    // Rotation (radians, clockwise on screen since y points down), scale, then translation.
    static Transform2D from_parts(double rotation, const Vector2& scale, const Vector2& position) {
        const double c = std::cos(rotation), s = std::sin(rotation);
        // A quarter turn sends the x axis to (0, 1), which is down on screen.
        return {Vector2(c, s) * scale.x, Vector2(-s, c) * scale.y, position};
    }

    constexpr Vector2 xform(const Vector2& p) const { return x * p.x + y * p.y + origin; }
    // Leaves out the origin, as directions and sizes must not move with translation.
    constexpr Vector2 basis_xform(const Vector2& v) const { return x * v.x + y * v.y; }
    // The product applies t first, then this transform.
    constexpr Transform2D operator*(const Transform2D& t) const {
        return {basis_xform(t.x), basis_xform(t.y), xform(t.origin)};
    }
    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D affine_inverse() const {
        const double d = determinant();
        // A flattened transform has no inverse; the result sends every point to (0, 0).
        if (d == 0.0) return Transform2D({0, 0}, {0, 0}, {0, 0});
        const double i = 1.0 / d;
        const Vector2 nx(y.y * i, -x.y * i), ny(-y.x * i, x.x * i);
        Transform2D r(nx, ny, Vector2());
        // Undoes the translation in the inverted basis: scale 2 with origin (10, 0) gives origin
        // (-5, 0).
        r.origin = -r.basis_xform(origin);
        return r;
    }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
