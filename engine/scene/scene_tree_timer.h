#pragma once

#include "engine/core/signal.h"

namespace engine {

// One-shot timer made by SceneTree::create_timer. The tree keeps it until it
// fires; `timeout` is emitted once, in the step in which time_left reaches 0.
class SceneTreeTimer {
public:
    SceneTreeTimer(double seconds, bool process_always, bool process_in_physics, bool ignore_time_scale)
        : time_left_(seconds),
          process_always_(process_always),
          process_in_physics_(process_in_physics),
          ignore_time_scale_(ignore_time_scale) {}

    double get_time_left() const { return time_left_ > 0.0 ? time_left_ : 0.0; }
    void set_time_left(double seconds) { time_left_ = seconds; }
    bool has_fired() const { return fired_; }

    bool is_process_always() const { return process_always_; }
    bool is_process_in_physics() const { return process_in_physics_; }
    bool is_ignoring_time_scale() const { return ignore_time_scale_; }

    Signal<> timeout;

private:
    friend class SceneTree;

    double time_left_;
    bool process_always_;
    bool process_in_physics_;
    bool ignore_time_scale_;
    bool fired_ = false;
};

}  // namespace engine
