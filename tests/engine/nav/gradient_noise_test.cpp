/*
 * Tests seeded 2D gradient noise for repeatability, range, scaling, continuity and tolerance of
 * bad input. Some tests use the desert settings, while others set the frequency to 1 so that
 * coordinates line up with lattice cells. Several sweep many points, because range and smoothness
 * cannot be shown by a few samples. Exact equality is used where the same seed and frequency must
 * reproduce the same pattern.
 */
#include "engine/nav/gradient_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// The seed and frequency the desert ground and shrubs use.
constexpr int64_t DESERT_SEED = 4016;
constexpr double DESERT_FREQUENCY = 0.11;

// Builds an 81 by 81 grid, 6561 points. The small offsets keep the middle point off the origin, a
// lattice point where the noise is zero for every seed.
std::vector<Vector2> sample_points() {
    std::vector<Vector2> points;
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) points.push_back(Vector2(i * 0.61 + 0.03, j * 0.47 - 0.02));
    return points;
}

}  // namespace

TEST(GradientNoise2D, SameSeedAndFrequencyGiveTheSameValues) {
    const GradientNoise2D a(DESERT_SEED, DESERT_FREQUENCY);
    // Built through the setters to show that they lead to the same state as the constructor. The
    // comparison below also covers both sample overloads.
    GradientNoise2D b;
    b.set_seed(DESERT_SEED);
    b.set_frequency(DESERT_FREQUENCY);
    const GradientNoise2D other(DESERT_SEED + 1, DESERT_FREQUENCY);
    int differing = 0;
    for (const Vector2 p : sample_points()) {
        EXPECT_EQ(a.sample(p), b.sample(p.x, p.y));
        if (std::abs(a.sample(p) - other.sample(p)) > 0.01) ++differing;
    }
    EXPECT_GT(differing, 3000);  // of 6561: another seed is another pattern
}

TEST(GradientNoise2D, ValuesStayWithinMinusOneToOneAndUseTheRange) {
    double low = 0.0;
    double high = 0.0;
    double sum = 0.0;
    int count = 0;
    // Zero, negative and the largest seed are included because seed mixing could go wrong at the
    // extremes.
    for (const int64_t seed : {int64_t{0}, DESERT_SEED, int64_t{-7}, std::numeric_limits<int64_t>::max()}) {
        const GradientNoise2D noise(seed, 1.0);
        for (int i = 0; i < 400; ++i) {
            for (int j = 0; j < 400; ++j) {
                const double v = noise.sample(i * 0.173 - 30.0, j * 0.131 - 20.0);
                // Fatal assertions stop at the first bad value; the sweep takes 640000 samples and
                // could otherwise flood the log.
                ASSERT_GE(v, -1.0);
                ASSERT_LE(v, 1.0);
                low = std::min(low, v);
                high = std::max(high, v);
                sum += v;
                ++count;
            }
        }
    }
    // Without these two checks, noise scaled far too small would pass the range test.
    EXPECT_LT(low, -0.6);
    EXPECT_GT(high, 0.6);
    EXPECT_NEAR(sum / count, 0.0, 0.05);
}

TEST(GradientNoise2D, FrequencyScalesThePlane) {
    const GradientNoise2D slow(DESERT_SEED, DESERT_FREQUENCY);
    const GradientNoise2D fast(DESERT_SEED, DESERT_FREQUENCY * 4.0);
    // Multiplying by 4 is exact in binary floating point, so scaling the point or the frequency
    // adds no rounding of its own.
    for (const Vector2 p : sample_points()) EXPECT_DOUBLE_EQ(slow.sample(p * 4.0), fast.sample(p));

    // Zero on the lattice, at multiples of 1 / frequency; zero everywhere at frequency 0.
    const GradientNoise2D quarter(DESERT_SEED, 0.25);
    // At frequency 0.25 the lattice spacing is 4, so these samples fall exactly on lattice points.
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) EXPECT_EQ(quarter.sample(i * 4.0, j * 4.0), 0.0);
    const GradientNoise2D flat(DESERT_SEED, 0.0);
    EXPECT_EQ(flat.sample(3.3, -1.7), 0.0);
}

TEST(GradientNoise2D, IsContinuousAcrossLatticeLines) {
    const GradientNoise2D noise(DESERT_SEED, 1.0);
    // Tiny steps change the value by little everywhere, lattice lines included.
    double worst_slope = 0.0;
    const double step = 1e-4;
    // The path runs from -10 to 10 in x and about -3 to 4.4 in y, so it crosses lattice lines of
    // both directions.
    for (int i = 0; i < 20000; ++i) {
        const double x = -10.0 + i * 0.001;
        const double y = 0.37 * i * 0.001 - 3.0;
        // Dividing by the step magnifies jumps: a break of only 0.001 would show as a slope of 10,
        // well over the limit.
        worst_slope = std::max(worst_slope, std::abs(noise.sample(x + step, y) - noise.sample(x, y)) / step);
        worst_slope = std::max(worst_slope, std::abs(noise.sample(x, y + step) - noise.sample(x, y)) / step);
    }
    EXPECT_LT(worst_slope, 4.0);
    for (int k = -3; k <= 3; ++k) {
        const double edge = static_cast<double>(k);
        // The two samples are 2e-9 apart. At a slope of 4 they could differ by 8e-9, so 1e-7
        // leaves room for rounding but not for a seam.
        EXPECT_NEAR(noise.sample(edge - 1e-9, 0.42), noise.sample(edge + 1e-9, 0.42), 1e-7);
        EXPECT_NEAR(noise.sample(0.42, edge - 1e-9), noise.sample(0.42, edge + 1e-9), 1e-7);
    }
}

TEST(GradientNoise2D, BadInputGivesZeroOrIsIgnored) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GradientNoise2D noise(DESERT_SEED, DESERT_FREQUENCY);
    EXPECT_EQ(noise.sample(nan, 1.0), 0.0);
    EXPECT_EQ(noise.sample(1.0, inf), 0.0);
    EXPECT_EQ(noise.sample(-inf, -inf), 0.0);
    // Far positions stay finite and in range.
    for (const double far : {1e17, -1e17, 1e300, -1e300, 4.5e15 + 0.5}) {
        // Scaled by the frequency, 1e300 is still far beyond the int64_t range, where a direct
        // cast to a cell index is undefined.
        const double v = noise.sample(far, 0.3);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(std::abs(v), 1.0);
    }
    const double before = noise.sample(2.5, 3.5);
    noise.set_frequency(nan);
    noise.set_frequency(inf);
    // A rejected frequency keeps the previous one, and the pattern with it.
    EXPECT_EQ(noise.frequency(), DESERT_FREQUENCY);
    EXPECT_EQ(noise.sample(2.5, 3.5), before);
    // The constructor has no previous value to keep, so it falls back to the default.
    EXPECT_EQ(GradientNoise2D(1, nan).frequency(), GradientNoise2D::DEFAULT_FREQUENCY);
}
