#pragma once

namespace engine {

// Turns elapsed time into a whole number of fixed steps. Time accumulates;
// each step consumes one step length. When more steps are owed than the
// per-frame cap, the cap runs and the surplus whole steps are dropped (only
// the fraction of a step is kept), so a stall never turns into a burst of
// catch-up frames later.
class FixedStepAccumulator {
public:
    // Both clamp to at least 1.
    void set_ticks_per_second(int ticks);
    void set_max_steps(int steps);
    int ticks_per_second() const { return ticks_; }
    int max_steps() const { return max_steps_; }

    double step() const { return 1.0 / ticks_; }
    // Time owed to the next step, always in [0, step()).
    double leftover() const { return accumulated_; }

    // Adds `elapsed` seconds (negative or non-finite counts as 0) and returns
    // how many steps to run now.
    int advance(double elapsed);
    void reset() { accumulated_ = 0.0; }

private:
    int ticks_ = 60;
    int max_steps_ = 8;
    double accumulated_ = 0.0;
};

}  // namespace engine
