#include "engine/nav/gradient_noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Lattice coordinates are kept within +-2^52, where every double is a whole
// number anyway, so the conversion to an integer can never overflow.
constexpr double LATTICE_LIMIT = 4503599627370496.0;

uint64_t mix(uint64_t h) {
    // Finaliser of splitmix64: every input bit reaches every output bit.
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// Gradient at a lattice point, dotted with the offset (dx, dy) from it.
// Eight directions: the axes and the diagonals (the diagonals of length
// sqrt(2)), which keeps the sum within -1..1.
double gradient_dot(uint64_t seed_hash, int64_t ix, int64_t iy, double dx, double dy) {
    const uint64_t h = mix(seed_hash ^ mix(static_cast<uint64_t>(ix) * 0x9e3779b97f4a7c15ULL) ^
                           (static_cast<uint64_t>(iy) * 0xc2b2ae3d27d4eb4fULL));
    switch (h >> 61) {
        case 0: return dx;
        case 1: return -dx;
        case 2: return dy;
        case 3: return -dy;
        case 4: return dx + dy;
        case 5: return dx - dy;
        case 6: return -dx + dy;
        default: return -dx - dy;
    }
}

double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

}  // namespace

GradientNoise2D::GradientNoise2D(int64_t seed, double frequency) : seed_(seed) { set_frequency(frequency); }

void GradientNoise2D::set_frequency(double frequency) {
    if (std::isfinite(frequency)) frequency_ = frequency;
}

double GradientNoise2D::sample(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0;
    // A finite position times the frequency may still overflow to infinity;
    // the clamp takes that to the lattice limit too.
    const double sx = std::clamp(x * frequency_, -LATTICE_LIMIT, LATTICE_LIMIT);
    const double sy = std::clamp(y * frequency_, -LATTICE_LIMIT, LATTICE_LIMIT);

    const double fx = std::floor(sx);
    const double fy = std::floor(sy);
    const double dx = sx - fx;
    const double dy = sy - fy;
    const int64_t ix = static_cast<int64_t>(fx);
    const int64_t iy = static_cast<int64_t>(fy);
    const uint64_t seed_hash = mix(static_cast<uint64_t>(seed_) + 0x632be59bd9b4e019ULL);

    const double n00 = gradient_dot(seed_hash, ix, iy, dx, dy);
    const double n10 = gradient_dot(seed_hash, ix + 1, iy, dx - 1.0, dy);
    const double n01 = gradient_dot(seed_hash, ix, iy + 1, dx, dy - 1.0);
    const double n11 = gradient_dot(seed_hash, ix + 1, iy + 1, dx - 1.0, dy - 1.0);
    const double u = fade(dx);
    const double v = fade(dy);
    const double bottom = n00 + (n10 - n00) * u;
    const double top = n01 + (n11 - n01) * u;
    // Rounding could step a hair past the bound.
    return std::clamp(bottom + (top - bottom) * v, -1.0, 1.0);
}

}  // namespace engine
