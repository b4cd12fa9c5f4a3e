#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(double s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    // Component-wise.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2& operator/=(double s) { x /= s; y /= s; return *this; }

    // 0 is x, 1 is y.
    constexpr double& operator[](int i) { return i == 0 ? x : y; }
    constexpr double operator[](int i) const { return i == 0 ? x : y; }

    constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // z of the 3D cross product: positive when o is counter-clockwise from this.
    constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    constexpr double length_squared() const { return x * x + y * y; }
    double length() const;
    // Unit vector, or the zero vector for a zero vector.
    Vector2 normalized() const;
    bool is_normalized() const;
    double distance_to(const Vector2& o) const;
    constexpr double distance_squared_to(const Vector2& o) const { return (o - *this).length_squared(); }
    Vector2 direction_to(const Vector2& o) const;

    constexpr Vector2 lerp(const Vector2& to, double t) const { return *this + (to - *this) * t; }
    // Moves by at most delta toward `to`, never past it.
    Vector2 move_toward(const Vector2& to, double delta) const;
    Vector2 limit_length(double max_length = 1.0) const;

    // Angle from +x, counter-clockwise toward +y.
    double angle() const;
    // Signed angle from this to o, in (-PI, PI].
    double angle_to(const Vector2& o) const;
    Vector2 rotated(double angle) const;

    Vector2 abs() const;
    Vector2 min(const Vector2& o) const;
    Vector2 max(const Vector2& o) const;

    // Component along n removed (n unit).
    Vector2 slide(const Vector2& n) const;
    // Mirrored across the line whose normal is n (n unit): this - 2n(this·n).
    Vector2 reflect(const Vector2& n) const;
    // Projection onto o; zero when o is zero.
    Vector2 project(const Vector2& o) const;

    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    bool is_equal_approx(const Vector2& o) const;
    bool is_zero_approx() const;
};

constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }

Vector2 bezier_interpolate(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, double t);

}  // namespace engine
