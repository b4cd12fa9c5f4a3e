#pragma once

#include <cstdint>

#include "engine/math/vector2.h"

namespace engine {

// Smooth 2D gradient noise: a pseudo-random gradient at every lattice point of
// the plane scaled by the frequency, blended with a quintic fade, so the value
// and its first two derivatives are continuous. Values lie in -1..1 and are 0
// on the lattice points. The same seed and frequency give the same values on
// every machine; the lattice is hashed, so the pattern does not repeat.
class GradientNoise2D {
public:
    static constexpr double DEFAULT_FREQUENCY = 0.01;

    GradientNoise2D() = default;
    GradientNoise2D(int64_t seed, double frequency);

    int64_t seed() const { return seed_; }
    void set_seed(int64_t seed) { seed_ = seed; }
    double frequency() const { return frequency_; }
    // A non-finite frequency is ignored; 0 gives a flat 0.
    void set_frequency(double frequency);

    // Noise at (x, y) in world units; 0 for a non-finite position.
    double sample(double x, double y) const;
    double sample(Vector2 p) const { return sample(p.x, p.y); }

private:
    int64_t seed_ = 0;
    double frequency_ = DEFAULT_FREQUENCY;
};

}  // namespace engine
