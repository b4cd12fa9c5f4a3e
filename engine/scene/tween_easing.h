#pragma once

#include <cstdint>

namespace engine {

enum class TransitionType : uint8_t { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class EaseType : uint8_t { In, Out, InOut, OutIn };

// Eased weight for a linear progress t in 0..1; 0 maps to 0 and 1 to 1
// (Back and Elastic overshoot in between).
double ease_weight(TransitionType trans, EaseType ease, double t);

}  // namespace engine
