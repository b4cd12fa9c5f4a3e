#include "engine/math/basis.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"

namespace engine {

Basis::Basis(const Quaternion& q) {
    const double d = q.length_squared();
    if (d == 0.0) return;
    const double s = 2.0 / d;
    const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    x = {1.0 - (yy + zz), xy + wz, xz - wy};
    y = {xy - wz, 1.0 - (xx + zz), yz + wx};
    z = {xz + wy, yz - wx, 1.0 - (xx + yy)};
}

Basis Basis::from_quaternion(const Quaternion& q) { return Basis(q); }

Basis Basis::from_axis_angle(const Vector3& axis, double angle) {
    return Basis(Quaternion::from_axis_angle(axis, angle));
}

Basis Basis::from_euler(const Vector3& e) {
    double cx, sx, cy, sy, cz, sz;
    math::sin_cos(e.x, sx, cx);
    math::sin_cos(e.y, sy, cy);
    math::sin_cos(e.z, sz, cz);
    // Columns of Ry(y)·Rx(x)·Rz(z).
    return {{cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz},
            {-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz},
            {sy * cx, -sx, cy * cx}};
}

Basis Basis::looking_at(const Vector3& dir, const Vector3& up) {
    const Vector3 back = -dir.normalized();
    if (back == Vector3()) return {};
    Vector3 right = up.normalized().cross(back);
    if (right.length_squared() < 1e-12) {
        // Looking along up: take the up that tilting the look slightly toward -z would give
        // (+z when looking along up, -z when looking against it), so the result stays continuous.
        const Vector3 fallback = std::fabs(back.z) < 0.9 ? Vector3(0.0, 0.0, dir.dot(up) >= 0.0 ? 1.0 : -1.0)
                                                         : Vector3(1.0, 0.0, 0.0);
        right = fallback.cross(back);
    }
    right = right.normalized();
    return {right, back.cross(right), back};
}

Vector3 Basis::xform_inv(const Vector3& v) const { return inverse().xform(v); }

Basis Basis::inverse() const {
    const Vector3 r0 = y.cross(z);
    const Vector3 r1 = z.cross(x);
    const Vector3 r2 = x.cross(y);
    const double det = x.dot(r0);
    if (det == 0.0) return {Vector3(), Vector3(), Vector3()};
    const double inv = 1.0 / det;
    // The rows of the inverse are the cross products of the columns over the determinant.
    return Basis(r0 * inv, r1 * inv, r2 * inv).transposed();
}

Basis Basis::orthonormalized() const {
    // Degenerate (zero or parallel) axes are completed so the result is always a rotation or a
    // mirror, never a matrix with zero columns.
    Vector3 a = x.normalized();
    if (a == Vector3()) a = y.cross(z).normalized();
    if (a == Vector3()) a = Vector3(1.0, 0.0, 0.0);
    Vector3 b = (y - a * a.dot(y)).normalized();
    if (b == Vector3()) b = z.cross(a).normalized();
    if (b == Vector3()) b = (Vector3(0.0, 1.0, 0.0) - a * a.y).normalized();
    if (b == Vector3()) b = a.any_perpendicular();
    Vector3 c = (z - a * a.dot(z) - b * b.dot(z)).normalized();
    if (c == Vector3()) c = a.cross(b);
    return {a, b, c};
}

Basis Basis::rotated(const Vector3& axis, double angle) const { return from_axis_angle(axis, angle) * *this; }

Basis Basis::rotated_local(const Vector3& axis, double angle) const { return *this * from_axis_angle(axis, angle); }

Basis Basis::scaled(const Vector3& s) const { return from_scale(s) * *this; }

Vector3 Basis::get_scale() const {
    const double sign = determinant() < 0.0 ? -1.0 : 1.0;
    return Vector3(x.length(), y.length(), z.length()) * sign;
}

namespace {

// Pure rotation of a basis: orthonormalised, and un-mirrored when its determinant is negative.
Basis rotation_part(const Basis& b) {
    Basis m = b.orthonormalized();
    if (m.determinant() < 0.0) m = {-m.x, -m.y, -m.z};
    return m;
}

}  // namespace

Vector3 Basis::get_euler() const {
    const Basis m = rotation_part(*this);
    // With R = Ry·Rx·Rz: m12 = -sin(x), m02 = sin(y)cos(x), m22 = cos(y)cos(x),
    // m10 = cos(x)sin(z), m11 = cos(x)cos(z); m[row][col] is column col, component row.
    const double m12 = m.z.y;
    if (std::fabs(m12) < 1.0 - 1e-9) {
        return {std::asin(-m12), std::atan2(m.z.x, m.z.z), std::atan2(m.x.y, m.y.y)};
    }
    // Gimbal lock (x = ±PI/2): only y ∓ z is defined; put it all in y.
    const double ex = m12 < 0.0 ? math::PI * 0.5 : -math::PI * 0.5;
    return {ex, std::atan2(-m.x.z, m.x.x), 0.0};
}

double Basis::get_euler_y() const {
    const Basis m = rotation_part(*this);
    if (std::fabs(m.z.y) < 1.0 - 1e-9) return std::atan2(m.z.x, m.z.z);
    return std::atan2(-m.x.z, m.x.x);
}

Quaternion Basis::get_rotation_quaternion() const { return rotation_part(*this).rotation_to_quaternion().normalized(); }

bool Basis::is_finite() const { return x.is_finite() && y.is_finite() && z.is_finite(); }

bool Basis::is_equal_approx(const Basis& b) const {
    return x.is_equal_approx(b.x) && y.is_equal_approx(b.y) && z.is_equal_approx(b.z);
}

bool Basis::is_orthonormal() const {
    return math::is_equal_approx(x.length_squared(), 1.0) && math::is_equal_approx(y.length_squared(), 1.0) &&
           math::is_equal_approx(z.length_squared(), 1.0) && math::is_zero_approx(x.dot(y)) &&
           math::is_zero_approx(x.dot(z)) && math::is_zero_approx(y.dot(z));
}

}  // namespace engine
