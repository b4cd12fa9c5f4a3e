/*
 * Feeds frame times to FixedStepAccumulator and checks how many fixed steps each frame yields and
 * how much time is left over. The accumulator carries its remainder from one advance call to the
 * next, so the order of the frames matters and every case starts with a fresh one. Beyond the
 * table, the tests cover display rates that do not divide evenly, clamped settings and a huge
 * elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/os/fixed_step.h"

using engine::FixedStepAccumulator;

namespace {

struct StepCase {
    const char* name;
    int ticks;
    std::vector<double> deltas;
    std::vector<int> steps;  // expected per frame
    double leftover;         // after the last frame
};

constexpr double S60 = 1.0 / 60.0;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// At 60 ticks a step is about 0.01667 s. Three frames of 0.01 reach 0.01, then 0.02, which runs
// one step and leaves 0.00333, then 0.01333. In the capped case 12.5 steps are due: 8 run, 4 are
// dropped and the half step stays.
const StepCase CASES[] = {
    {"one step per 60 Hz frame", 60, {S60, S60, S60}, {1, 1, 1}, 0.0},
    {"two half frames make one step", 60, {S60 / 2, S60 / 2}, {0, 1}, 0.0},
    {"exact multiple gives all its steps", 60, {0.05}, {3}, 0.0},
    {"fraction carries over", 60, {0.025}, {1}, S60 / 2},
    {"small frames accumulate", 60, {0.01, 0.01, 0.01}, {0, 1, 0}, 0.03 - S60},
    {"30 Hz frame at 60 ticks", 60, {1.0 / 30, 1.0 / 30}, {2, 2}, 0.0},
    {"60 Hz frame at 30 ticks", 30, {S60, S60, S60}, {0, 1, 0}, S60},
    {"a stall runs the cap and drops the surplus", 60, {1.0, S60}, {8, 1}, 0.0},
    {"after the cap only the fraction is kept", 60, {0.2 + S60 / 2}, {8}, S60 / 2},
    {"bad deltas count as nothing", 60, {-1.0, NaN, Inf, -Inf, 0.0}, {0, 0, 0, 0, 0}, 0.0},
};

}  // namespace

TEST(FixedStepAccumulator, StepsPerFrameTable) {
    for (const StepCase& c : CASES) {
        SCOPED_TRACE(c.name);
        FixedStepAccumulator acc;
        acc.set_ticks_per_second(c.ticks);
        ASSERT_EQ(c.deltas.size(), c.steps.size());
        for (size_t i = 0; i < c.deltas.size(); ++i) EXPECT_EQ(acc.advance(c.deltas[i]), c.steps[i]) << "frame " << i;
        EXPECT_NEAR(acc.leftover(), c.leftover, 1e-12);
    }
}

TEST(FixedStepAccumulator, HighRefreshFramesGiveTheTickRateOverASecond) {
    for (int hz : {75, 120, 144, 165, 240}) {
        FixedStepAccumulator acc;
        int total = 0;
        // 1.0 / hz is rounded in binary, so the sum may fall just short of a second; the sixtieth
        // step must still be counted.
        for (int i = 0; i < hz; ++i) total += acc.advance(1.0 / hz);
        EXPECT_EQ(total, 60) << hz << " Hz";
        EXPECT_LT(acc.leftover(), acc.step());
    }
}

TEST(FixedStepAccumulator, CapAndRateClampToOne) {
    FixedStepAccumulator acc;
    acc.set_max_steps(0);
    acc.set_ticks_per_second(-5);
    EXPECT_EQ(acc.max_steps(), 1);
    EXPECT_EQ(acc.ticks_per_second(), 1);
    // Ten steps are due at one tick per second; the cap lets one run and the other nine are
    // dropped.
    EXPECT_EQ(acc.advance(10.0), 1);
    EXPECT_DOUBLE_EQ(acc.leftover(), 0.0);
}

TEST(FixedStepAccumulator, HugeElapsedStaysBounded) {
    FixedStepAccumulator acc;
    // About 6e13 steps would be due, more than a 32-bit int holds, so the count has to be bounded
    // before it is returned. The 8 is the default cap.
    EXPECT_EQ(acc.advance(1e12), 8);
    EXPECT_GE(acc.leftover(), 0.0);
    EXPECT_LT(acc.leftover(), acc.step());
    EXPECT_EQ(acc.advance(acc.step()), 1);
}
