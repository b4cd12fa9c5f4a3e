/*
 * Scalar helpers for wrapping, angles, smoothing and snapping. The floating-point wraps and the
 * angle functions build on fposmod, so its half-open range decides how they treat their end
 * points.
 */
#include "engine/math/math_util.h"

#include <cmath>

namespace engine::math {

double fposmod(double x, double y) {
    double r = std::fmod(x, y);
    if ((r < 0.0 && y > 0.0) || (r > 0.0 && y < 0.0)) r += y;
    // A tiny negative remainder plus y rounds to y itself, which is outside the range.
    if (r == y) r = 0.0;
    return r;
}

double wrapf(double v, double lo, double hi) {
    const double range = hi - lo;
    if (is_zero_approx(range)) return lo;
    return lo + fposmod(v - lo, range);
}

int64_t wrapi(int64_t v, int64_t lo, int64_t hi) {
    const int64_t range = hi - lo;
    if (range == 0) return lo;
    // The % operator truncates toward zero: wrapi(-1, 0, 3) gets r = -1, and adding the range
    // makes it 2.
    int64_t r = (v - lo) % range;
    if ((r < 0 && range > 0) || (r > 0 && range < 0)) r += range;
    return lo + r;
}

double angle_difference(double from, double to) {
    const double d = fposmod(to - from, TAU);
    // From 3 to -3, d is about 0.283 rather than -6; exactly PI stays positive.
    return d > PI ? d - TAU : d;
}

double lerp_angle(double from, double to, double weight) {
    return from + angle_difference(from, to) * weight;
}

double rotate_toward(double from, double to, double delta) {
    const double d = angle_difference(from, to);
    if (!(delta > 0.0)) return from;
    // Arrival returns from + d, not `to`, so the heading stays continuous and may differ from `to`
    // by whole turns.
    return std::fabs(d) <= delta ? from + d : from + sign(d) * delta;
}

double smoothing_factor(double rate, double delta) { return 1.0 - std::exp(-rate * delta); }

double heading_toward(const Vector3& d) { return std::atan2(-d.x, -d.z); }

Vector3 direction_from_heading(double heading) {
    return {-std::sin(heading), 0.0, -std::cos(heading)};
}

double snapped(double v, double step) {
    if (step == 0.0) return v;
    return std::floor(v / step + 0.5) * step;
}

}  // namespace engine::math
