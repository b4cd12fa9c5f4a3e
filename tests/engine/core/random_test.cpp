/*
 * Tests the seeded random generator and the shared global one built around the same operations.
 * Reproducibility is checked by replaying: two generators given the same seed or state must give
 * equal draws, provided the calls come in the same order. Ranges and distributions are checked by
 * drawing many values from fixed seeds, so those results repeat from run to run. Tests of the
 * global generator use a fixture that resets it afterwards.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "engine/core/json.h"
#include "engine/core/variant.h"

using engine::Array;
using engine::GlobalRandom;
using engine::RandomNumberGenerator;
using engine::Variant;

namespace {
// Takes the generator by reference, so each call advances it and a second call continues the
// sequence.
std::vector<uint32_t> draws(RandomNumberGenerator& rng, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(rng.randi());
    return out;
}
}  // namespace

TEST(RandomNumberGenerator, SameSeedSameSequence) {
    RandomNumberGenerator a(160102064), b(160102064), c(160102065);
    EXPECT_EQ(a.seed(), 160102064u);
    const auto seq = draws(a, 50);
    EXPECT_EQ(seq, draws(b, 50));
    EXPECT_NE(seq, draws(c, 50));

    // Reseeding restarts the sequence.
    a.set_seed(160102064);
    EXPECT_EQ(draws(a, 50), seq);
}

TEST(RandomNumberGenerator, SeedZeroIsUsable) {
    RandomNumberGenerator rng(0);
    const auto seq = draws(rng, 20);
    // Guards against a generator that gets stuck on a zero seed and keeps repeating a few values.
    // A handful of repeats among the 20 draws would still pass.
    EXPECT_GT(std::set<uint32_t>(seq.begin(), seq.end()).size(), 15u);
}

TEST(RandomNumberGenerator, RestoredStateGivesTheSameNextDraws) {
    RandomNumberGenerator rng(42);
    // Moves away from the freshly seeded state, so the test shows that a state saved mid-sequence
    // can be resumed.
    for (int i = 0; i < 17; ++i) rng.randf();
    const uint64_t saved = rng.state();
    const double f = rng.randf();
    const int64_t i = rng.randi_range(-5, 5);
    const double n = rng.randfn(10, 2);
    const double r = rng.randf_range(3, 4);

    // A different generator, even one seeded from entropy, replays from the state alone.
    RandomNumberGenerator other;
    other.set_state(saved);
    EXPECT_EQ(other.state(), saved);
    // The calls must follow the same order as above, because each one continues from the state the
    // previous one left.
    EXPECT_EQ(other.randf(), f);
    EXPECT_EQ(other.randi_range(-5, 5), i);
    EXPECT_EQ(other.randfn(10, 2), n);
    EXPECT_EQ(other.randf_range(3, 4), r);
    // Equal final states show that both generators also consumed the same amount of randomness,
    // not just that they returned equal values.
    EXPECT_EQ(other.state(), rng.state());
}

TEST(RandomNumberGenerator, StateSurvivesASaveAsInt64) {
    RandomNumberGenerator rng(77);
    // Find a state with the top bit set: it does not fit a signed int as a value.
    while (rng.state() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) rng.randi();
    const uint64_t state = rng.state();
    const std::string saved =
        engine::to_json(Variant(engine::Dictionary{{"estado_rng", static_cast<int64_t>(state)}}));
    auto loaded = engine::parse_json(saved);
    ASSERT_TRUE(loaded.has_value());
    RandomNumberGenerator restored(1);
    restored.set_state(static_cast<uint64_t>(loaded->as_dictionary().get_int("estado_rng")));
    EXPECT_EQ(restored.state(), state);
    EXPECT_EQ(draws(restored, 10), draws(rng, 10));
}

TEST(RandomNumberGenerator, RandomizeGivesDifferentSeeds) {
    RandomNumberGenerator a, b;
    EXPECT_NE(a.seed(), b.seed());
    const uint64_t before = a.seed();
    a.randomize();
    // Comparing with the seed taken before shows that randomize() picks a new one.
    EXPECT_NE(a.seed(), before);
}

TEST(RandomNumberGenerator, RandiRangeIsInclusiveInEitherOrder) {
    RandomNumberGenerator rng(7);
    struct Row {
        int64_t a, b;
    };
    // The ranges hold at most 5 values, so 400 draws are ample to see each of them. Reversed
    // bounds and a range of a single value are included.
    const Row rows[] = {{0, 3}, {3, 0}, {-2, 2}, {5, 5}, {-10, -8}};
    for (const Row& row : rows) {
        const int64_t lo = std::min(row.a, row.b), hi = std::max(row.a, row.b);
        std::set<int64_t> seen;
        for (int k = 0; k < 400; ++k) {
            int64_t v = rng.randi_range(row.a, row.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Together with the bounds asserted in the loop, the number of distinct values proves that
        // both ends are reachable: 0..3 must give 4.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo + 1)) << row.a << ".." << row.b;
    }
}

TEST(RandomNumberGenerator, RandiRangeHandlesTheWidestRanges) {
    RandomNumberGenerator rng(9);
    const int64_t min = std::numeric_limits<int64_t>::min(), max = std::numeric_limits<int64_t>::max();
    bool negative = false, positive = false;
    for (int k = 0; k < 200; ++k) {
        // This range has 2^64 values, a count that wraps to 0 in 64 bits, so code computing high -
        // low + 1 needs a special case for it.
        int64_t v = rng.randi_range(min, max);
        negative |= v < 0;
        positive |= v > 0;
        // 2^40 needs more than one 32-bit draw. The range after it has exactly 2^32 values, a
        // count that no longer fits in 32 bits.
        int64_t w = rng.randi_range(0, int64_t{1} << 40);
        ASSERT_GE(w, 0);
        ASSERT_LE(w, int64_t{1} << 40);
        int64_t u = rng.randi_range(0, 0xFFFFFFFFLL);
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 0xFFFFFFFFLL);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(RandomNumberGenerator, RangesOfRealDraws) {
    RandomNumberGenerator rng(11);
    // lo starts at the top of the range and hi at the bottom, so the first draw replaces both.
    double lo = 1, hi = 0, sum = 0, sum_sq = 0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
        double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        // The bounds are given in reverse on purpose; the result must still lie between -5 and 5.
        double r = rng.randf_range(5.0, -5.0);
        ASSERT_GE(r, -5.0);
        ASSERT_LE(r, 5.0);
        double g = rng.randfn(3.0, 0.5);
        ASSERT_TRUE(std::isfinite(g));
        sum += g;
        sum_sq += g * g;
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    const double mean = sum / n;
    // The deviation follows from the mean of the squares minus the square of the mean, so the
    // draws need not be stored.
    const double dev = std::sqrt(sum_sq / n - mean * mean);
    // With 20000 draws the mean has a standard error of about 0.5 / sqrt(20000) = 0.0035, well
    // inside the tolerance of 0.02.
    EXPECT_NEAR(mean, 3.0, 0.02);
    EXPECT_NEAR(dev, 0.5, 0.02);
}

TEST(RandomNumberGenerator, ShuffleIsFisherYatesOverRandiRange) {
    RandomNumberGenerator rng(5), replay(5);
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    rng.shuffle(items);

    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    // Repeats the shuffle by hand with a second generator of the same seed: from the last index
    // down to 1, each element is swapped with one at 0..i inclusive. Changing the direction or the
    // bounds in the shuffle would give a different order for the same seed, and this test would
    // fail.
    for (std::size_t i = expected.size() - 1; i >= 1; --i)
        std::swap(expected[i], expected[static_cast<std::size_t>(replay.randi_range(0, static_cast<int64_t>(i)))]);
    EXPECT_EQ(items, expected);

    // A size of 0 is worth its own check, since size - 1 would wrap around in unsigned arithmetic.
    std::vector<int> empty, one{1};
    rng.shuffle(empty);
    rng.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{1});
}

TEST(RandomNumberGenerator, ShuffleReachesEveryOrderAboutEqually) {
    RandomNumberGenerator rng(3);
    std::map<std::vector<int>, int> counts;
    for (int k = 0; k < 6000; ++k) {
        std::vector<int> v{1, 2, 3};
        rng.shuffle(v);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    // Three items have 6 orders, so 6000 shuffles should give about 1000 of each. The standard
    // deviation is about 29, which makes 120 a tolerance of roughly four deviations.
    for (const auto& [order, count] : counts) EXPECT_NEAR(count, 1000, 120);
}

class GlobalRandomTest : public ::testing::Test {
protected:
    // The generator is shared by the whole process, so without a reset a fixed seed would carry
    // over into later tests.
    void TearDown() override { GlobalRandom::reset(); }
};

TEST_F(GlobalRandomTest, SeedMakesItReproducible) {
    GlobalRandom::seed(1234);
    const double f = GlobalRandom::randf();
    const int64_t i = GlobalRandom::randi_range(1, 6);
    Array arr{1, 2, 3, 4, 5};
    GlobalRandom::shuffle(arr);
    std::vector<std::string> names{"a", "b", "c", "d"};
    GlobalRandom::shuffle(names);

    // Reseeding must make the whole series repeat, so the same calls follow in the same order.
    // Both an Array and a vector of strings are shuffled.
    GlobalRandom::seed(1234);
    EXPECT_EQ(GlobalRandom::randf(), f);
    EXPECT_EQ(GlobalRandom::randi_range(1, 6), i);
    Array arr2{1, 2, 3, 4, 5};
    GlobalRandom::shuffle(arr2);
    EXPECT_EQ(arr2, arr);
    std::vector<std::string> names2{"a", "b", "c", "d"};
    GlobalRandom::shuffle(names2);
    EXPECT_EQ(names2, names);

    // The shuffle keeps every element.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(GlobalRandomTest, PickReturnsAnElementOrNilWhenEmpty) {
    GlobalRandom::seed(99);
    // An empty array gives nil instead of an error or an out-of-range read.
    EXPECT_TRUE(GlobalRandom::pick(Array{}).is_nil());
    const Array items{"x", "y", "z"};
    std::set<std::string> seen;
    for (int k = 0; k < 100; ++k) {
        Variant v = GlobalRandom::pick(items);
        ASSERT_TRUE(v.is_string());
        seen.insert(v.as_string());
    }
    // Over 100 draws from three items, missing one is practically impossible unless pick cannot
    // reach it.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GlobalRandomTest, ResetAndRandomizeLeaveTheSeed) {
    GlobalRandom::seed(5);
    GlobalRandom::reset();
    // After a reset the generator has a seed other than the fixed 5, and randomize() then replaces
    // that one too.
    EXPECT_NE(GlobalRandom::generator().seed(), 5u);
    const uint64_t s = GlobalRandom::generator().seed();
    GlobalRandom::randomize();
    EXPECT_NE(GlobalRandom::generator().seed(), s);
}
