/*
 * Turns linear progress into an eased weight. ease_weight answers the two ends itself, then builds
 * the four eases out of one "in" curve per transition: "out" is that curve turned end for end, and
 * InOut and OutIn join two half-size copies at t = 0.5. No state is kept, so the result depends on
 * the arguments alone.
 */
#include "engine/scene/tween_easing.h"

#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

namespace {

double bounce_out(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        const double u = t - 1.5 / d;
        return n * u * u + 0.75;
    }
    if (t < 2.5 / d) {
        const double u = t - 2.25 / d;
        return n * u * u + 0.9375;
    }
    const double u = t - 2.625 / d;
    return n * u * u + 0.984375;
}

// The "in" shape of each transition; the other eases are built from it.
double ease_in(TransitionType trans, double t) {
    using math::PI;
    switch (trans) {
        case TransitionType::Linear: return t;
        case TransitionType::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case TransitionType::Quad: return t * t;
        case TransitionType::Cubic: return t * t * t;
        case TransitionType::Quart: return t * t * t * t;
        case TransitionType::Quint: return t * t * t * t * t;
        // The power alone gives 2^-10 at t = 0, so zero is answered apart; OutIn gets here with it
        // at t = 0.5.
        case TransitionType::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case TransitionType::Circ: return 1.0 - std::sqrt(1.0 - t * t);
        case TransitionType::Back: {
            constexpr double c1 = 1.70158, c3 = c1 + 1.0;
            return c3 * t * t * t - c1 * t * t;
        }
        case TransitionType::Elastic: {
            if (t <= 0.0 || t >= 1.0) return t;
            constexpr double c4 = 2.0 * PI / 3.0;
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
        }
        case TransitionType::Bounce: return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

double ease_out(TransitionType trans, double t) { return 1.0 - ease_in(trans, 1.0 - t); }

}  // namespace

double ease_weight(TransitionType trans, EaseType ease, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case EaseType::In: return ease_in(trans, t);
        case EaseType::Out: return ease_out(trans, t);
        case EaseType::InOut:
            // Quad at t = 0.25 gives 0.5 * 0.5 / 2 = 0.125, and at t = 0.75 it gives 0.5 + 0.75 /
            // 2 = 0.875.
            return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 0.5 + ease_out(trans, 2.0 * t - 1.0) / 2.0;
        case EaseType::OutIn:
            return t < 0.5 ? ease_out(trans, 2.0 * t) / 2.0 : 0.5 + ease_in(trans, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

}  // namespace engine
