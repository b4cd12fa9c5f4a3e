#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/vector3.h"

namespace engine::math {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TAU = 6.28318530717958647692;
// Tolerance of the approximate comparisons (relative, with this absolute floor).
inline constexpr double CMP_EPSILON = 0.00001;

// sin(a) and cos(a); a zero angle (of either sign) skips the library call,
// whose answer there is exact anyway: sin(±0) = ±0, cos(±0) = 1.
inline void sin_cos(double a, double& s, double& c) {
    if (a == 0.0) {
        s = a;
        c = 1.0;
        return;
    }
    s = std::sin(a);
    c = std::cos(a);
}

constexpr double deg_to_rad(double degrees) { return degrees * (PI / 180.0); }
constexpr double rad_to_deg(double radians) { return radians * (180.0 / PI); }

namespace detail {
constexpr double absolute(double v) { return v < 0.0 ? -v : v; }
}  // namespace detail

constexpr double sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }
constexpr double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int64_t clampi(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// a + (b - a) * t, t not clamped.
constexpr double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Weight of v between a and b; 0 when a == b (instead of a division by zero).
constexpr double inverse_lerp(double a, double b, double v) { return a == b ? 0.0 : (v - a) / (b - a); }
constexpr double remap(double v, double in_a, double in_b, double out_a, double out_b) {
    return lerp(out_a, out_b, inverse_lerp(in_a, in_b, v));
}

// Moves by at most |delta| toward `to`, never past it; a negative delta does not move.
constexpr double move_toward(double from, double to, double delta) {
    if (!(delta > 0.0)) return from;
    const double d = to - from;
    return detail::absolute(d) <= delta ? to : from + sign(d) * delta;
}

// Hermite u²(3 - 2u), u = (x - a) / (b - a) clamped to 0..1; a step at a when a == b.
constexpr double smoothstep(double a, double b, double x) {
    if (a == b) return x < a ? 0.0 : 1.0;
    const double u = clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}
// Quintic u³(u(6u - 15) + 10) with the same u.
constexpr double smootherstep(double a, double b, double x) {
    if (a == b) return x < a ? 0.0 : 1.0;
    const double u = clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * u * (u * (6.0 * u - 15.0) + 10.0);
}

// Remainder in [0, |y|) with the sign of y (so negative x wraps upward).
double fposmod(double x, double y);
// Wraps v into [lo, hi); lo when the range is empty.
double wrapf(double v, double lo, double hi);
int64_t wrapi(int64_t v, int64_t lo, int64_t hi);

// Signed shortest angle from `from` to `to`, in (-PI, PI].
double angle_difference(double from, double to);
// Blend of angles along the shorter arc.
double lerp_angle(double from, double to, double weight);
// Turns `from` toward `to` along the shorter arc by at most delta (never past it).
double rotate_toward(double from, double to, double delta);

// Frame-rate independent smoothing weight: 1 - exp(-rate * delta).
double smoothing_factor(double rate, double delta);

// Heading (yaw about +y) that turns a model facing -z toward d: atan2(-d.x, -d.z).
double heading_toward(const Vector3& d);
// Unit horizontal direction a model with this heading faces: (-sin, 0, -cos).
Vector3 direction_from_heading(double heading);

// |a - b| < 0.00001 * |a|, and at least < 0.00001.
constexpr bool is_equal_approx(double a, double b) {
    if (a == b) return true;
    double tolerance = CMP_EPSILON * detail::absolute(a);
    if (tolerance < CMP_EPSILON) tolerance = CMP_EPSILON;
    return detail::absolute(a - b) < tolerance;
}
constexpr bool is_zero_approx(double v) { return detail::absolute(v) < CMP_EPSILON; }

// Nearest multiple of step (halves rounded upward); v itself when step is 0.
double snapped(double v, double step);

// Cubic Bezier at t with end points p0, p3 and control points p1, p2.
constexpr double bezier_interpolate(double p0, double p1, double p2, double p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace engine::math
