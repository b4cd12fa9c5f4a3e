#pragma once

#include "engine/math/vector3.h"

namespace engine {

// Rotation as a unit quaternion (x, y, z imaginary, w real). Products apply right to left.
struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    constexpr Quaternion() = default;
    constexpr Quaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    // Right-handed rotation by angle about axis (normalised here); identity for a zero axis.
    static Quaternion from_axis_angle(const Vector3& axis, double angle);
    // Euler (x, y, z) composed as Ry(y)·Rx(x)·Rz(z).
    static Quaternion from_euler(const Vector3& euler);
    // Shortest-arc rotation turning the direction of a onto that of b. Opposite vectors turn PI
    // about some perpendicular axis; a zero vector gives identity.
    static Quaternion from_to(const Vector3& a, const Vector3& b);

    // Euler (x, y, z) with R = Ry(y)·Rx(x)·Rz(z); x in [-PI/2, PI/2].
    Vector3 get_euler() const;
    Vector3 get_axis() const;
    double get_angle() const;

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Quaternion& operator*=(const Quaternion& q) { return *this = *this * q; }
    constexpr Quaternion operator+(const Quaternion& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    constexpr Quaternion operator-(const Quaternion& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    constexpr Quaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr Quaternion operator*(double s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Quaternion&) const = default;

    // Rotates v (the quaternion is taken as unit).
    Vector3 xform(const Vector3& v) const;
    Vector3 operator*(const Vector3& v) const { return xform(v); }

    constexpr double dot(const Quaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    constexpr double length_squared() const { return dot(*this); }
    double length() const { return std::sqrt(length_squared()); }
    // Unit quaternion; identity for a zero quaternion.
    Quaternion normalized() const {
        const double l = length();
        if (l == 0.0) return {};
        return *this * (1.0 / l);
    }
    bool is_normalized() const;
    // Inverse rotation (the conjugate; the quaternion is taken as unit).
    constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }

    // Spherical blend along the shorter arc; falls back to a normalised lerp when nearly equal.
    Quaternion slerp(const Quaternion& to, double weight) const;
    // Angle of the rotation taking this to q, in [0, PI].
    double angle_to(const Quaternion& q) const;

    bool is_finite() const;
    // Component-wise; q and -q (the same rotation) are not approximately equal.
    bool is_equal_approx(const Quaternion& q) const;
    // True when both describe the same rotation (either sign).
    bool is_same_rotation(const Quaternion& q) const;
};

}  // namespace engine
