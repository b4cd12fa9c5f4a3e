/*
 * Steps, turns, projects and compares Vector3 values by combining the header's inline dot, cross
 * and length. The functions keep no state and return new values, so they can be called in any
 * order. Zero lengths are branched off before a division, while slide and reflect rely on the
 * caller passing a unit normal.
 */
#include "engine/math/vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

bool Vector3::is_normalized() const { return math::is_equal_approx(length_squared(), 1.0); }

Vector3 Vector3::direction_to(const Vector3& o) const { return (o - *this).normalized(); }

Vector3 Vector3::move_toward(const Vector3& to, double delta) const {
    // Written as a negation so that a NaN delta also leaves the point where it is.
    if (!(delta > 0.0)) return *this;
    const Vector3 d = to - *this;
    const double l = d.length();
    // Arrival returns `to` itself, free of rounding, and also covers l == 0. From the origin to
    // (10, 0, 0) with delta 4 the factor is 0.4, giving (4, 0, 0).
    return l <= delta ? to : *this + d * (delta / l);
}

Vector3 Vector3::limit_length(double max_length) const {
    const double l = length();
    // The l > 0 test matters for a negative max_length, where a zero vector would otherwise divide
    // by zero.
    return (l > max_length && l > 0.0) ? *this * (max_length / l) : *this;
}

// Both arguments carry the factor |this||o|, which cancels, so neither vector need be unit.
double Vector3::angle_to(const Vector3& o) const { return std::atan2(cross(o).length(), dot(o)); }

double Vector3::signed_angle_to(const Vector3& o, const Vector3& axis) const {
    const Vector3 c = cross(o);
    const double a = std::atan2(c.length(), dot(o));
    // From +x to +y, c is (0, 0, 1): axis +z gives PI/2, axis -z gives -PI/2. An axis
    // perpendicular to c keeps the positive sign.
    return c.dot(axis) < 0.0 ? -a : a;
}

Vector3 Vector3::rotated(const Vector3& axis, double angle) const {
    const Vector3 k = axis.normalized();
    if (k == Vector3()) return *this;
    // Rodrigues' formula.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return *this * c + k.cross(*this) * s + k * (k.dot(*this) * (1.0 - c));
}

Vector3 Vector3::any_perpendicular() const {
    if (length_squared() == 0.0) return {1.0, 0.0, 0.0};
    // Cross with the world axis least aligned with this vector, so the result is never tiny.
    const Vector3 a = this->abs();
    // Ties prefer x, then y: (0, 0, 5) picks the x axis and yields (0, 1, 0).
    const Vector3 axis = (a.x <= a.y && a.x <= a.z) ? Vector3(1.0, 0.0, 0.0)
                       : (a.y <= a.z)               ? Vector3(0.0, 1.0, 0.0)
                                                    : Vector3(0.0, 0.0, 1.0);
    return cross(axis).normalized();
}


Vector3 Vector3::slide(const Vector3& n) const { return *this - n * dot(n); }
Vector3 Vector3::reflect(const Vector3& n) const { return *this - n * (2.0 * dot(n)); }

Vector3 Vector3::project(const Vector3& o) const {
    const double l2 = o.length_squared();
    // Dividing by the squared length lets o have any nonzero length: (3, 4, 0) onto (2, 0, 0)
    // scales o by 6 / 4, giving (3, 0, 0).
    return l2 == 0.0 ? Vector3() : o * (dot(o) / l2);
}

bool Vector3::is_equal_approx(const Vector3& o) const {
    return math::is_equal_approx(x, o.x) && math::is_equal_approx(y, o.y) && math::is_equal_approx(z, o.z);
}

bool Vector3::is_zero_approx() const {
    return math::is_zero_approx(x) && math::is_zero_approx(y) && math::is_zero_approx(z);
}

Vector3 bezier_interpolate(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, double t) {
    return {math::bezier_interpolate(p0.x, p1.x, p2.x, p3.x, t), math::bezier_interpolate(p0.y, p1.y, p2.y, p3.y, t),
            math::bezier_interpolate(p0.z, p1.z, p2.z, p3.z, t)};
}

}  // namespace engine
