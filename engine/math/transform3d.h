#pragma once

#include "engine/math/basis.h"
#include "engine/math/vector3.h"

namespace engine {

// Affine transform: p -> basis · p + origin.
struct Transform3D {
    Basis basis;
    Vector3 origin;

    constexpr Transform3D() = default;
    constexpr Transform3D(const Basis& b, const Vector3& o) : basis(b), origin(o) {}

    static constexpr Transform3D identity() { return {}; }

    constexpr Vector3 xform(const Vector3& p) const { return basis.xform(p) + origin; }
    constexpr Vector3 operator*(const Vector3& p) const { return xform(p); }
    // Point in this transform's local frame (exact for any invertible basis).
    Vector3 xform_inv(const Vector3& p) const;
    // Always inline: nodes and skeletons compose a hundred of these a step.
    [[gnu::always_inline]] constexpr Transform3D operator*(const Transform3D& t) const {
        return {basis * t.basis, xform(t.origin)};
    }
    Transform3D& operator*=(const Transform3D& t) { return *this = *this * t; }
    constexpr bool operator==(const Transform3D&) const = default;

    // Inverse of a rigid transform (orthonormal basis: the transpose).
    Transform3D inverse() const;
    // Inverse of any invertible affine transform.
    Transform3D affine_inverse() const;
    Transform3D orthonormalized() const;

    // Moved by offset in the parent frame.
    constexpr Transform3D translated(const Vector3& offset) const { return {basis, origin + offset}; }
    // Moved by offset along its own axes.
    constexpr Transform3D translated_local(const Vector3& offset) const { return {basis, origin + basis.xform(offset)}; }
    // Rotated about a parent-frame axis through the parent origin (origin turns too).
    Transform3D rotated(const Vector3& axis, double angle) const;
    // Rotated about one of its own axes, origin kept.
    Transform3D rotated_local(const Vector3& axis, double angle) const;
    // Scaled in the parent frame (origin scales too).
    Transform3D scaled(const Vector3& s) const;
    // Same origin, basis facing target with -z (see Basis::looking_at); scale dropped.
    Transform3D looking_at(const Vector3& target, const Vector3& up = Vector3(0.0, 1.0, 0.0)) const;

    // Rotation blended spherically, scale and origin linearly.
    Transform3D interpolate_with(const Transform3D& to, double weight) const;

    bool is_finite() const;
    bool is_equal_approx(const Transform3D& t) const;
};

}  // namespace engine
