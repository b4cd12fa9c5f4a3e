#pragma once

#include <cmath>

namespace engine {

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3() = default;
    constexpr Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    // Component-wise.
    constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector3 operator/(const Vector3& o) const { return {x / o.x, y / o.y, z / o.z}; }
    constexpr Vector3& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }

    // 0 is x, 1 is y, 2 is z.
    constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr double length_squared() const { return x * x + y * y + z * z; }
    // The small ones are inline: the walk and the aim call them thousands of times a step.
    double length() const { return std::sqrt(length_squared()); }
    // Unit vector, or the zero vector for a zero vector.
    Vector3 normalized() const {
        const double l = length();
        return l == 0.0 ? Vector3() : *this / l;
    }
    bool is_normalized() const;
    double distance_to(const Vector3& o) const { return (o - *this).length(); }
    constexpr double distance_squared_to(const Vector3& o) const { return (o - *this).length_squared(); }
    Vector3 direction_to(const Vector3& o) const;

    constexpr Vector3 lerp(const Vector3& to, double t) const { return *this + (to - *this) * t; }
    // Moves by at most delta toward `to`, never past it.
    Vector3 move_toward(const Vector3& to, double delta) const;
    Vector3 limit_length(double max_length = 1.0) const;

    // Unsigned angle between the two, in [0, PI].
    double angle_to(const Vector3& o) const;
    // Angle from this to o, positive when counter-clockwise seen from the tip of axis.
    double signed_angle_to(const Vector3& o, const Vector3& axis) const;
    // Rotated by angle (right-handed) about axis; axis need not be unit, a zero axis leaves it.
    Vector3 rotated(const Vector3& axis, double angle) const;

    // Some unit vector perpendicular to this one; (1, 0, 0) for a zero vector.
    Vector3 any_perpendicular() const;

    Vector3 abs() const { return {std::fabs(x), std::fabs(y), std::fabs(z)}; }
    // As std::min and std::max, component by component.
    constexpr Vector3 min(const Vector3& o) const {
        return {o.x < x ? o.x : x, o.y < y ? o.y : y, o.z < z ? o.z : z};
    }
    constexpr Vector3 max(const Vector3& o) const {
        return {x < o.x ? o.x : x, y < o.y ? o.y : y, z < o.z ? o.z : z};
    }

    // Component along n removed (n unit).
    Vector3 slide(const Vector3& n) const;
    // Mirrored across the plane whose normal is n (n unit): this - 2n(this·n).
    Vector3 reflect(const Vector3& n) const;
    // Projection onto o; zero when o is zero.
    Vector3 project(const Vector3& o) const;

    // Inline: every ray, move and pose write checks its vectors.
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    bool is_equal_approx(const Vector3& o) const;
    bool is_zero_approx() const;
};

constexpr Vector3 operator*(double s, const Vector3& v) { return v * s; }

Vector3 bezier_interpolate(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, double t);

}  // namespace engine
