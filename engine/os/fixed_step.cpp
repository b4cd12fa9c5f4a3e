#include "engine/os/fixed_step.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Tolerance for rounding: frames of exactly k steps must give k steps even
// when the sum of the deltas lands a hair below k * step.
constexpr double EPSILON = 1e-9;
}  // namespace

void FixedStepAccumulator::set_ticks_per_second(int ticks) { ticks_ = std::max(1, ticks); }

void FixedStepAccumulator::set_max_steps(int steps) { max_steps_ = std::max(1, steps); }

int FixedStepAccumulator::advance(double elapsed) {
    if (!std::isfinite(elapsed) || elapsed < 0.0) elapsed = 0.0;
    const double s = step();
    accumulated_ += elapsed;
    const double owed = std::floor((accumulated_ + EPSILON) / s);
    accumulated_ = std::max(0.0, accumulated_ - owed * s);
    if (accumulated_ + EPSILON >= s) accumulated_ = 0.0;
    return owed >= max_steps_ ? max_steps_ : static_cast<int>(owed);
}

}  // namespace engine
