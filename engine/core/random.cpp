/*
 * Implements a seedable generator whose draws all come down to randi(), which advances the 64-bit
 * state by one step, and a process-wide instance behind static functions. Seeding sets that state,
 * and the same state replays the same results. Ranges reject some raw draws to stay unbiased, so
 * the number of steps per call can vary.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/variant.h"

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Fixed stream, so the state alone decides the sequence.
constexpr uint64_t kIncrement = 1442695040888963407ULL;

// Wraps modulo 2^64 by unsigned overflow, which the generator relies on.
uint64_t step(uint64_t state) { return state * kMultiplier + kIncrement; }

uint64_t entropy_seed() {
    std::random_device device;
    uint64_t s = (static_cast<uint64_t>(device()) << 32) ^ device();
    s ^= static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return s;
}

}  // namespace

RandomNumberGenerator::RandomNumberGenerator() { randomize(); }
RandomNumberGenerator::RandomNumberGenerator(uint64_t seed) { set_seed(seed); }

void RandomNumberGenerator::set_seed(uint64_t seed) {
    seed_ = seed;
    state_ = step(step(0) + seed);
}

void RandomNumberGenerator::randomize() { set_seed(entropy_seed()); }

uint32_t RandomNumberGenerator::randi() {
    // The output comes from the state before the step.
    uint64_t old = state_;
    state_ = step(old);
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The mask matters when rot is 0: a shift by 32 would be undefined, so
    // it becomes a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double RandomNumberGenerator::randf() { return randi() * (1.0 / 4294967296.0); }

double RandomNumberGenerator::randf_range(double a, double b) { return a + (b - a) * randf(); }

int64_t RandomNumberGenerator::randi_range(int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    // Unsigned arithmetic: b - a may not fit an int64 (e.g. INT64_MIN..INT64_MAX).
    const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);  // count - 1
    uint64_t offset;
    // The full 32-bit span is excluded because its count, 2^32, would wrap to 0 and the modulo
    // would divide by zero.
    if (span < 0xFFFFFFFFULL) {
        // Reject the low values that would make the modulo favour small results.
        const uint32_t count = static_cast<uint32_t>(span + 1);
        // This is 2^32 mod count. For count 6 it is 4, so draws 0 to 3 are retried and the
        // 4294967292 left split evenly into six.
        const uint32_t threshold = static_cast<uint32_t>(-count) % count;
        uint32_t r;
        do r = randi();
        while (r < threshold);
        offset = r % count;
    } else if (span == 0xFFFFFFFFULL) {
        offset = randi();
    } else {
        auto draw64 = [this] { return (static_cast<uint64_t>(randi()) << 32) | randi(); };
        if (span == UINT64_MAX) {
            offset = draw64();
        } else {
            const uint64_t count = span + 1;
            const uint64_t threshold = (0 - count) % count;
            uint64_t r;
            do r = draw64();
            while (r < threshold);
            offset = r % count;
        }
    }
    // Added as unsigned so it wraps correctly: a = -3 with offset 5 gives 2.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + offset);
}

// Uses only the cosine half of the pair and stores nothing, so the state alone still decides later
// draws.
double RandomNumberGenerator::randfn(double mean, double deviation) {
    double u1 = 1.0 - randf();  // (0, 1]: log stays finite
    double u2 = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

// ------------------------------------------------------------ GlobalRandom

RandomNumberGenerator& GlobalRandom::generator() {
    static RandomNumberGenerator instance;  // randomized on first use
    return instance;
}

double GlobalRandom::randf() { return generator().randf(); }
double GlobalRandom::randf_range(double a, double b) { return generator().randf_range(a, b); }
int64_t GlobalRandom::randi_range(int64_t a, int64_t b) { return generator().randi_range(a, b); }
uint32_t GlobalRandom::randi() { return generator().randi(); }
void GlobalRandom::shuffle(Array& items) { generator().shuffle(items); }

Variant GlobalRandom::pick(const Array& items) {
    if (items.empty()) return Variant();
    // The empty case has returned above, so the upper bound is never negative.
    return items[static_cast<std::size_t>(generator().randi_range(0, static_cast<int64_t>(items.size()) - 1))];
}

void GlobalRandom::seed(uint64_t seed) { generator().set_seed(seed); }
void GlobalRandom::randomize() { generator().randomize(); }
void GlobalRandom::reset() { generator().randomize(); }

}  // namespace engine
