/*
 * Implements the 2D vector operations that need square roots, trigonometry or approximate
 * comparison. Lengths feed the normalising, moving and limiting methods, which handle zero vectors
 * before dividing. Angles are in radians.
 */
#include "engine/math/vector2.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

double Vector2::length() const { return std::sqrt(length_squared()); }

Vector2 Vector2::normalized() const {
    const double l = length();
    return l == 0.0 ? Vector2() : *this / l;
}

bool Vector2::is_normalized() const { return math::is_equal_approx(length_squared(), 1.0); }

double Vector2::distance_to(const Vector2& o) const { return (o - *this).length(); }

Vector2 Vector2::direction_to(const Vector2& o) const { return (o - *this).normalized(); }

Vector2 Vector2::move_toward(const Vector2& to, double delta) const {
    if (!(delta > 0.0)) return *this;
    const Vector2 d = to - *this;
    const double l = d.length();
    // Here delta > 0, so a zero distance returns `to` before the division. From (0, 0) to (3, 4)
    // with delta 1, l is 5 and the result is (0.6, 0.8).
    return l <= delta ? to : *this + d * (delta / l);
}

Vector2 Vector2::limit_length(double max_length) const {
    const double l = length();
    // The l > 0 test matters for a negative max_length, where a zero vector would otherwise divide
    // by zero.
    return (l > max_length && l > 0.0) ? *this * (max_length / l) : *this;
}

double Vector2::angle() const { return std::atan2(y, x); }

double Vector2::angle_to(const Vector2& o) const {
    // Both arguments carry the same factor, the product of the two lengths, so neither vector
    // needs normalising.
    const double a = std::atan2(cross(o), dot(o));
    // atan2 gives -PI for a reversed pair reached from below; the range is (-PI, PI].
    return a == -math::PI ? math::PI : a;
}

Vector2 Vector2::rotated(double angle) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

Vector2 Vector2::abs() const { return {std::fabs(x), std::fabs(y)}; }
Vector2 Vector2::min(const Vector2& o) const { return {std::min(x, o.x), std::min(y, o.y)}; }
Vector2 Vector2::max(const Vector2& o) const { return {std::max(x, o.x), std::max(y, o.y)}; }

// Expects a unit n, as does reflect. For (3, -4) and n = (0, 1) the dot is -4: slide gives (3, 0),
// reflect (3, 4).
Vector2 Vector2::slide(const Vector2& n) const { return *this - n * dot(n); }
Vector2 Vector2::reflect(const Vector2& n) const { return *this - n * (2.0 * dot(n)); }

Vector2 Vector2::project(const Vector2& o) const {
    const double l2 = o.length_squared();
    // Dividing by the squared length lets o have any non-zero length: (3, 4) onto (2, 0) gives 6 /
    // 4 = 1.5, so (3, 0).
    return l2 == 0.0 ? Vector2() : o * (dot(o) / l2);
}

bool Vector2::is_equal_approx(const Vector2& o) const {
    return math::is_equal_approx(x, o.x) && math::is_equal_approx(y, o.y);
}

bool Vector2::is_zero_approx() const { return math::is_zero_approx(x) && math::is_zero_approx(y); }

Vector2 bezier_interpolate(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, double t) {
    return {math::bezier_interpolate(p0.x, p1.x, p2.x, p3.x, t), math::bezier_interpolate(p0.y, p1.y, p2.y, p3.y, t)};
}

}  // namespace engine
