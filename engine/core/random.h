#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Variant;
using Array = std::vector<Variant>;

// PCG32 (XSH RR output, 64-bit state, fixed increment). The whole state is one
// 64-bit integer: state() read back and passed to set_state() replays exactly
// the same draws. set_seed(s) maps the seed to a state the way the reference
// PCG seeding does: state = 0, step, state += s, step.
// To keep a state in a Variant or JSON, store static_cast<int64_t>(state()) and
// restore with set_state(static_cast<uint64_t>(v.as_int())): the bits survive.
// Not thread-safe: each owner draws from its own generator.
class RandomNumberGenerator {
public:
    // Seeded unpredictably (randomize()).
    RandomNumberGenerator();
    explicit RandomNumberGenerator(uint64_t seed);

    uint64_t seed() const { return seed_; }
    void set_seed(uint64_t seed);
    uint64_t state() const { return state_; }
    void set_state(uint64_t state) { state_ = state; }
    // Seeds from std::random_device mixed with the clock.
    void randomize();

    // Uniform 32-bit value; every other draw is built from these.
    uint32_t randi();
    // Uniform in [0, 1), one draw.
    double randf();
    // a + (b - a) * randf(): uniform between a and b, either order.
    double randf_range(double a, double b);
    // Uniform integer in [min(a,b), max(a,b)], both ends included, unbiased.
    int64_t randi_range(int64_t a, int64_t b);
    // Normal distribution (Box-Muller, two draws).
    double randfn(double mean = 0.0, double deviation = 1.0);

    // Fisher-Yates: for i from the last index down to 1, j = randi_range(0, i), swap i and j.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(randi_range(0, static_cast<int64_t>(i - 1)));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

// The process-wide source, seeded unpredictably when first used. Main thread only.
class GlobalRandom {
public:
    static double randf();
    static double randf_range(double a, double b);
    static int64_t randi_range(int64_t a, int64_t b);
    static uint32_t randi();
    static void shuffle(Array& items);
    template <class T>
    static void shuffle(std::vector<T>& items) {
        generator().shuffle(items);
    }
    // A uniformly chosen element; nil when empty.
    static Variant pick(const Array& items);
    static void seed(uint64_t seed);
    static void randomize();
    // For tests: back to an unpredictable seed, as at start-up.
    static void reset();

    static RandomNumberGenerator& generator();
};

}  // namespace engine
