/*
 * Plays a tween as a list of steps run one after another, with the tweeners inside a step side by
 * side. append() builds the list; custom_step() gives the frame's time to the current step, and
 * the time advance() reports as unused flows on into the next step or loop. Once valid_ is false,
 * custom_step() advances nothing more.
 */
#include "engine/scene/tween.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

namespace {
// Accumulated fixed deltas (1/60 summed 30 times) land a hair short of the
// duration; without this a step would end one frame late.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// Returns the part of dt left after the end. With delay 0.2, duration 0.5 and elapsed 0.6, a dt of
// 0.25 gives inside 0.65, so 0.15 is returned.
double Tweener::advance(double dt) {
    if (finished_) return dt;
    if (!started_) {
        started_ = true;
        elapsed_ = 0.0;
    }
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < delay_) return 0.0;
    if (!begun_) {
        begun_ = true;
        begin();
    }
    const double total = duration();
    const double inside = elapsed_ - delay_;
    if (inside + kTimeEpsilon >= total) {
        finished_ = true;
        update(1.0);
        // The epsilon can end it with inside just below total; the clamp keeps that from returning
        // negative time.
        return std::min(dt, std::max(0.0, inside - total));
    }
    update(total > 0.0 ? inside / total : 1.0);
    return 0.0;
}

// Runs once the delay is over, so tween defaults changed before then still count and capture_ sees
// the value of that moment.
void PropertyTweener::begin() {
    used_trans_ = trans_.value_or(tween_->trans_);
    used_ease_ = ease_.value_or(tween_->ease_);
    if (capture_) capture_();
}

void PropertyTweener::update(double progress) { apply_(ease_weight(used_trans_, used_ease_, progress)); }

void CallbackTweener::update(double) {
    if (fn_) fn_();
}

Tween& Tween::bind_node(const Node* node) {
    bound_ = node ? node->life() : nullptr;
    bound_node_ = node;
    return *this;
}

bool Tween::is_valid() const { return valid_ && bound_alive(); }

PropertyTweener& Tween::add_property(std::function<void()> capture, std::function<void(double)> apply,
                                     double duration) {
    auto t = std::unique_ptr<PropertyTweener>(
        new PropertyTweener(this, std::move(capture), std::move(apply), duration));
    return static_cast<PropertyTweener&>(append(std::move(t)));
}

IntervalTweener& Tween::tween_interval(double seconds) {
    auto t = std::unique_ptr<IntervalTweener>(new IntervalTweener(this, seconds));
    return static_cast<IntervalTweener&>(append(std::move(t)));
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
    auto t = std::unique_ptr<CallbackTweener>(new CallbackTweener(this, std::move(fn)));
    return static_cast<CallbackTweener&>(append(std::move(t)));
}

Tweener& Tween::append(std::unique_ptr<Tweener> tweener) {
    // A pending chain wins over both parallel settings, and both one-shot flags are used up by
    // this one append.
    const bool join = !steps_.empty() && !next_chain_ && (default_parallel_ || next_parallel_);
    next_parallel_ = next_chain_ = false;
    if (!join) steps_.push_back(std::make_unique<Step>());
    Tweener& ref = *tweener;
    steps_.back()->push_back(std::move(tweener));
    return ref;
}

// The liveness check comes first because the Bound case dereferences bound_node_.
bool Tween::should_process(bool tree_paused) {
    if (!bound_alive()) {
        valid_ = false;
        return false;
    }
    switch (pause_mode_) {
        case TweenPauseMode::Process: return true;
        case TweenPauseMode::Stop: return !tree_paused;
        case TweenPauseMode::Bound: return bound_ ? bound_node_->can_process() : !tree_paused;
    }
    return false;
}

bool Tween::custom_step(double delta) {
    if (!is_valid()) {
        valid_ = false;
        return false;
    }
    if (paused_) return true;
    if (steps_.empty()) {
        valid_ = false;  // nothing to do
        return false;
    }
    double remaining = delta * speed_scale_;
    double at_loop_start = remaining;
    for (;;) {
        // Index loops: callbacks may append tweeners (even to this step).
        Step& step = *steps_[current_];
        bool done = true;
        // The slowest tweener decides: 0.5 given to parallel 0.2 and 0.3 tweeners leaves 0.3 and
        // 0.2, so 0.2 goes on.
        double unused = remaining;
        for (std::size_t i = 0; i < step.size(); ++i) {
            Tweener& t = *step[i];
            if (t.is_finished()) continue;
            const double left = t.advance(remaining);
            // A callback run by advance() may have ended the tween or freed the bound node.
            if (!is_valid()) {
                valid_ = false;
                return false;
            }
            if (t.is_finished())
                unused = std::min(unused, left);
            else
                done = false;
        }
        if (!done) return true;
        remaining = unused;
        if (++current_ < steps_.size()) continue;

        ++loops_done_;
        // With loops_ at 3, loop_finished is emitted with 1 and 2, and the third pass emits only
        // finished.
        if (loops_ > 0 && loops_done_ >= loops_) {
            valid_ = false;
            finished.emit();
            return false;
        }
        current_ = 0;
        for (auto& s : steps_)
            for (auto& t : *s) t->reset();
        loop_finished.emit(loops_done_);
        if (!is_valid()) {
            valid_ = false;
            return false;
        }
        // An endless loop that took no time would spin forever: wait a frame.
        if (loops_ == 0 && remaining + kTimeEpsilon >= at_loop_start) return true;
        at_loop_start = remaining;
    }
}

}  // namespace engine
