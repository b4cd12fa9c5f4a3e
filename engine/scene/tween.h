#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/tween_easing.h"

namespace engine {

class Node;
class Tween;

// Blend used by the typed tween_property overloads: a.lerp(b, w) when the type
// has it, else a + (b - a) * w.
inline double tween_lerp(double a, double b, double w) { return a + (b - a) * w; }
template <class T>
    requires requires(const T& a, const T& b, double w) { { a.lerp(b, w) } -> std::convertible_to<T>; }
T tween_lerp(const T& a, const T& b, double w) {
    return a.lerp(b, w);
}
template <class T>
    requires(!requires(const T& a, const T& b, double w) { a.lerp(b, w); }) &&
            requires(const T& a, const T& b, double w) { { a + (b - a) * w } -> std::convertible_to<T>; }
T tween_lerp(const T& a, const T& b, double w) {
    return a + (b - a) * w;
}

// One step of a tween. Owned by its Tween; references stay valid as long as it.
class Tweener {
public:
    virtual ~Tweener() = default;
    bool is_finished() const { return finished_; }

protected:
    friend class Tween;
    explicit Tweener(Tween* owner) : tween_(owner) {}

    // Advances by dt; once finished, returns the part of dt it did not use.
    double advance(double dt);
    void reset() { started_ = begun_ = finished_ = false; elapsed_ = 0.0; }

    virtual double duration() const { return 0.0; }
    virtual void begin() {}               // after the delay, before the first update
    virtual void update(double progress) {}  // linear progress 0..1

    Tween* tween_;
    double delay_ = 0.0;

private:
    double elapsed_ = 0.0;
    bool started_ = false;
    bool begun_ = false;
    bool finished_ = false;
};

class PropertyTweener : public Tweener {
public:
    PropertyTweener& set_trans(TransitionType trans) { trans_ = trans; return *this; }
    PropertyTweener& set_ease(EaseType ease) { ease_ = ease; return *this; }
    PropertyTweener& set_delay(double seconds) { delay_ = seconds; return *this; }

private:
    friend class Tween;
    PropertyTweener(Tween* owner, std::function<void()> capture, std::function<void(double)> apply, double duration)
        : Tweener(owner), capture_(std::move(capture)), apply_(std::move(apply)), duration_(duration) {}

    double duration() const override { return duration_; }
    void begin() override;
    void update(double progress) override;

    std::function<void()> capture_;  // reads the start value, when there is a getter
    std::function<void(double)> apply_;
    double duration_;
    std::optional<TransitionType> trans_;
    std::optional<EaseType> ease_;
    TransitionType used_trans_ = TransitionType::Linear;
    EaseType used_ease_ = EaseType::InOut;
};

class IntervalTweener : public Tweener {
private:
    friend class Tween;
    IntervalTweener(Tween* owner, double duration) : Tweener(owner), duration_(duration) {}
    double duration() const override { return duration_; }
    double duration_;
};

class CallbackTweener : public Tweener {
public:
    CallbackTweener& set_delay(double seconds) { delay_ = seconds; return *this; }

private:
    friend class Tween;
    CallbackTweener(Tween* owner, std::function<void()> fn) : Tweener(owner), fn_(std::move(fn)) {}
    void update(double progress) override;
    std::function<void()> fn_;
};

// Pause behaviour: Bound follows the bound node's can_process() (without a
// node it acts as Stop); Stop stands still while the tree is paused; Process
// runs while paused.
enum class TweenPauseMode : uint8_t { Bound, Stop, Process };
enum class TweenProcessMode : uint8_t { Idle, Physics };

// Steps run one after another; tweeners of one step run together. Appending
// starts a new step unless the tween is parallel or parallel() was called just
// before. Time left over when a step ends flows into the next one, so a
// sequence takes exactly the sum of its durations.
//
// A tween bound to a node (Node::create_tween or bind_node) stops silently
// when that node is freed: no further setter, callback or `finished`.
class Tween {
public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Typed property tween from `from` to `to`.
    template <class T>
    PropertyTweener& tween_property(std::type_identity_t<std::function<void(const T&)>> setter, const T& from,
                                    const std::type_identity_t<T>& to, double duration) {
        static_assert(!std::is_integral_v<T>, "tween a real value (write 1.0, not 1)");
        auto apply = [setter = std::move(setter), from, to](double w) { setter(tween_lerp(from, to, w)); };
        return add_property(nullptr, std::move(apply), duration);
    }
    // From the value `getter` reads when this tweener starts.
    template <class T>
    PropertyTweener& tween_property(std::type_identity_t<std::function<T()>> getter,
                                    std::type_identity_t<std::function<void(const T&)>> setter,
                                    const T& to, double duration) {
        static_assert(!std::is_integral_v<T>, "tween a real value (write 1.0, not 1)");
        auto from = std::make_shared<T>(to);
        auto capture = [getter = std::move(getter), from] { *from = getter(); };
        auto apply = [setter = std::move(setter), from, to](double w) { setter(tween_lerp(*from, to, w)); };
        return add_property(std::move(capture), std::move(apply), duration);
    }
    IntervalTweener& tween_interval(double seconds);
    CallbackTweener& tween_callback(std::function<void()> fn);

    Tween& set_parallel(bool parallel = true) { default_parallel_ = parallel; return *this; }
    // The next tweener joins the previous step.
    Tween& parallel() { next_parallel_ = true; return *this; }
    // The next tweener starts a new step, even when parallel.
    Tween& chain() { next_chain_ = true; return *this; }
    // Defaults for property tweeners that set none of their own.
    Tween& set_trans(TransitionType trans) { trans_ = trans; return *this; }
    Tween& set_ease(EaseType ease) { ease_ = ease; return *this; }
    // 0 loops forever.
    Tween& set_loops(int loops = 0) { loops_ = loops < 0 ? 0 : loops; return *this; }
    Tween& set_pause_mode(TweenPauseMode mode) { pause_mode_ = mode; return *this; }
    Tween& set_process_mode(TweenProcessMode mode) { process_mode_ = mode; return *this; }
    Tween& set_ignore_time_scale(bool ignore = true) { ignore_time_scale_ = ignore; return *this; }
    Tween& set_speed_scale(double scale) { speed_scale_ = scale; return *this; }
    Tween& bind_node(const Node* node);

    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    // Stops for good, without `finished`.
    void kill() { valid_ = false; }
    bool is_running() const { return valid_ && !paused_; }
    // False once finished or killed (or bound to a freed node).
    bool is_valid() const;
    int get_loops_done() const { return loops_done_; }

    // Advances by delta as the tree would (ignores pause modes); false when done.
    bool custom_step(double delta);

    Signal<> finished;
    Signal<int> loop_finished;  // loops completed so far, when more follow

private:
    friend class SceneTree;
    friend class PropertyTweener;
    using Step = std::vector<std::unique_ptr<Tweener>>;

    PropertyTweener& add_property(std::function<void()> capture, std::function<void(double)> apply, double duration);
    Tweener& append(std::unique_ptr<Tweener> tweener);
    bool bound_alive() const { return !bound_ || bound_->object != nullptr; }
    bool should_process(bool tree_paused);

    std::vector<std::unique_ptr<Step>> steps_;
    std::size_t current_ = 0;
    std::shared_ptr<detail::ObjectLife> bound_;
    const Node* bound_node_ = nullptr;  // read only while bound_ is alive
    TransitionType trans_ = TransitionType::Linear;
    EaseType ease_ = EaseType::InOut;
    TweenPauseMode pause_mode_ = TweenPauseMode::Bound;
    TweenProcessMode process_mode_ = TweenProcessMode::Idle;
    double speed_scale_ = 1.0;
    int loops_ = 1;
    int loops_done_ = 0;
    bool default_parallel_ = false;
    bool next_parallel_ = false;
    bool next_chain_ = false;
    bool ignore_time_scale_ = false;
    bool paused_ = false;
    bool valid_ = true;
};

}  // namespace engine
