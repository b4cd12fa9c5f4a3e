/*
 * Builds inverses, rotations, scalings and blends of a basis plus origin. Operations in the parent
 * frame change both parts, while local ones keep the origin. Matrix work is left to Basis and the
 * spherical blend to Quaternion.
 */
#include "engine/math/transform3d.h"

#include "engine/math/quaternion.h"

namespace engine {

Vector3 Transform3D::xform_inv(const Vector3& p) const { return basis.xform_inv(p - origin); }

// Needs an orthonormal basis: with a uniform scale of 2 the transpose scales by 2 again instead of
// 1/2.
Transform3D Transform3D::inverse() const {
    const Basis bt = basis.transposed();
    return {bt, bt.xform(-origin)};
}

Transform3D Transform3D::affine_inverse() const {
    const Basis bi = basis.inverse();
    // Solving q = B · p + o for p gives a new origin of -(B⁻¹ · o).
    return {bi, bi.xform(-origin)};
}

Transform3D Transform3D::orthonormalized() const { return {basis.orthonormalized(), origin}; }

Transform3D Transform3D::rotated(const Vector3& axis, double angle) const {
    const Basis r = Basis::from_axis_angle(axis, angle);
    return {r * basis, r.xform(origin)};
}

Transform3D Transform3D::rotated_local(const Vector3& axis, double angle) const {
    return {basis.rotated_local(axis, angle), origin};
}

Transform3D Transform3D::scaled(const Vector3& s) const { return {basis.scaled(s), origin * s}; }

Transform3D Transform3D::looking_at(const Vector3& target, const Vector3& up) const {
    return {Basis::looking_at(target - origin, up), origin};
}

// Rotation and scale are blended apart and recombined, so any shear is lost, even at weight 0.
// Weight is not clamped here.
Transform3D Transform3D::interpolate_with(const Transform3D& to, double weight) const {
    const Quaternion q = basis.get_rotation_quaternion().slerp(to.basis.get_rotation_quaternion(), weight);
    const Vector3 s = basis.get_scale().lerp(to.basis.get_scale(), weight);
    return {Basis(q).scaled_local(s), origin.lerp(to.origin, weight)};
}

bool Transform3D::is_finite() const { return basis.is_finite() && origin.is_finite(); }

bool Transform3D::is_equal_approx(const Transform3D& t) const {
    return basis.is_equal_approx(t.basis) && origin.is_equal_approx(t.origin);
}

}  // namespace engine
