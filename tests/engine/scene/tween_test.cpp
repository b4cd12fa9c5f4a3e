/*
 * Runs tweens on a real tree with chosen frame lengths and compares the values their setters
 * receive with ones worked out by hand. A tween plays its steps one after another unless they are
 * made parallel, and time left over from one step is spent on the next within the same frame. The
 * setters and callbacks write to locals of the test, which therefore have to outlive the frames
 * being stepped. The easing curves are checked on their own, without a tree. The remaining tests
 * cover pausing, bound nodes, loops, killing, time scale and rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Color;
using engine::EaseType;
using engine::Node;
using engine::TransitionType;
using engine::Tween;
using engine::TweenPauseMode;
using engine::Vector3;
using juego_test::watch;

namespace {
using Log = std::vector<std::string>;
constexpr double kQuarter = 0.25;  // exact in binary: no drift in the sums
}  // namespace

class Tweens : public juego_test::TreeFixture {};

TEST_F(Tweens, SequenceRunsStepsInOrderAndCarriesLeftoverTime) {
    // Starts outside the range 0 to 10, so a setter that never ran would show.
    double x = -1.0;
    Log log;
    auto t = tree().create_tween();
    t->tween_property<double>([&](double v) { x = v; }, 0.0, 10.0, 1.0);
    t->tween_callback([&] { log.push_back("after x"); });
    t->tween_interval(0.5);
    t->tween_callback([&] { log.push_back("after interval"); });
    auto done = watch(t->finished);

    step_frames(1, kQuarter);
    EXPECT_DOUBLE_EQ(x, 2.5);  // linear by default when the tween sets no trans
    step_frames(3, kQuarter);
    EXPECT_DOUBLE_EQ(x, 10.0);
    EXPECT_EQ(log, (Log{"after x"}));  // the callback follows in the same frame
    // The interval of 0.5 s needs two of these frames. After the first the log still has one
    // entry; after the second the last callback runs, the tween finishes and turns invalid.
    step_frames(1, kQuarter);
    EXPECT_EQ(log.size(), 1u);
    step_frames(1, kQuarter);
    EXPECT_EQ(log, (Log{"after x", "after interval"}));
    EXPECT_EMITTED_TIMES(done, 1);
    EXPECT_FALSE(t->is_valid());
}

TEST_F(Tweens, LeftoverOfAFrameFlowsIntoTheNextStep) {
    double a = 0.0, b = 0.0;
    auto t = tree().create_tween();
    t->tween_property<double>([&](double v) { a = v; }, 0.0, 1.0, 0.75);
    t->tween_property<double>([&](double v) { b = v; }, 0.0, 1.0, 1.0);
    step_frames(1, 1.0);  // 0.75 for a, the remaining 0.25 for b
    EXPECT_DOUBLE_EQ(a, 1.0);
    // If the leftover were dropped, b would still be 0 and long frames would stretch the sequence.
    EXPECT_DOUBLE_EQ(b, 0.25);
}

TEST_F(Tweens, ParallelAndChain) {
    Log log;
    auto t = tree().create_tween();
    t->set_parallel(true);
    // Parallel steps finish by their own delays, not in the order they were added: b is due at
    // 0.25 s and a at 0.5 s.
    t->tween_callback([&] { log.push_back("a"); }).set_delay(0.5);
    t->tween_callback([&] { log.push_back("b"); }).set_delay(0.25);
    // chain breaks the parallel run for this one step. Both c and d take no time, so they follow
    // in the very frame in which a completes the first group.
    t->chain().tween_callback([&] { log.push_back("c"); });  // after both
    t->tween_callback([&] { log.push_back("d"); });          // parallel with c again
    step_frames(1, kQuarter);
    EXPECT_EQ(log, (Log{"b"}));
    step_frames(1, kQuarter);
    EXPECT_EQ(log, (Log{"b", "a", "c", "d"}));
}

TEST_F(Tweens, ParallelForOneStep) {
    double x = 0.0, y = 0.0;
    auto t = tree().create_tween();
    t->tween_property<double>([&](double v) { x = v; }, 0.0, 1.0, 1.0);
    // Only the step made through parallel() joins the one before it; the third step waits until
    // both have ended.
    t->parallel().tween_property<double>([&](double v) { y = v; }, 0.0, 2.0, 1.0);
    t->tween_property<double>([&](double v) { x = v; }, 1.0, 0.0, 1.0);  // sequential again
    step_frames(2, kQuarter);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 1.0);
    // Five frames make 1.25 s. The first second completes x and y, and the remaining 0.25 s takes
    // x from 1 down to 0.75.
    step_frames(3, kQuarter);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_DOUBLE_EQ(x, 0.75);
}

TEST_F(Tweens, TypedValuesEasingAndGetter) {
    Vector3 pos;
    Color col;
    double from_current = 4.0;
    auto t = tree().create_tween();
    t->set_parallel();
    t->tween_property<Vector3>([&](const Vector3& v) { pos = v; }, Vector3(0, 0, 0), Vector3(2, 4, 0), 1.0);
    // The transition and ease belong to this step alone. Halfway, the quadratic curve gives 0.5 *
    // 0.5 = 0.25, while the position beside it stays linear at 4 * 0.5 = 2.
    t->tween_property<Color>([&](const Color& c) { col = c; }, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 1.0)
        .set_trans(TransitionType::Quad)
        .set_ease(EaseType::In);
    t->tween_property<double>([&] { return from_current; }, [&](double v) { from_current = v; }, 8.0, 1.0);
    step_frames(2, kQuarter);
    EXPECT_DOUBLE_EQ(pos.y, 2.0);
    EXPECT_DOUBLE_EQ(col.a, 0.25);       // quad in at 0.5
    EXPECT_DOUBLE_EQ(from_current, 6.0);  // started from the 4 read at the start
}

TEST(TweenEasing, EndpointsAndShapes) {
    const TransitionType all[] = {TransitionType::Linear, TransitionType::Sine,  TransitionType::Quad,
                                  TransitionType::Cubic,  TransitionType::Quart, TransitionType::Quint,
                                  TransitionType::Expo,   TransitionType::Circ,  TransitionType::Back,
                                  TransitionType::Elastic, TransitionType::Bounce};
    const EaseType eases[] = {EaseType::In, EaseType::Out, EaseType::InOut, EaseType::OutIn};
    for (TransitionType tr : all)
        for (EaseType e : eases) {
            // Each curve has to start at 0 and end at 1, even those that overshoot in between;
            // otherwise a finished property would rest beside its target.
            EXPECT_DOUBLE_EQ(engine::ease_weight(tr, e, 0.0), 0.0);
            EXPECT_DOUBLE_EQ(engine::ease_weight(tr, e, 1.0), 1.0);
        }
    // An in-out curve is made of two mirrored halves that meet in the middle.
    for (TransitionType tr : all) EXPECT_NEAR(engine::ease_weight(tr, EaseType::InOut, 0.5), 0.5, 1e-12);
    // Cubic out is 1 - (1 - t)^3, so 0.5 gives 1 - 0.125 = 0.875.
    EXPECT_DOUBLE_EQ(engine::ease_weight(TransitionType::Cubic, EaseType::Out, 0.5), 0.875);
    // Weights may leave the range 0 to 1, so a setter can receive values outside its two
    // endpoints.
    EXPECT_LT(engine::ease_weight(TransitionType::Back, EaseType::In, 0.2), 0.0);  // winds up first
    // Sine in is 1 - cos(t * pi / 2); at 0.5 that is 1 - cos(45 degrees), about 0.293.
    EXPECT_NEAR(engine::ease_weight(TransitionType::Sine, EaseType::In, 0.5), 1.0 - std::sqrt(0.5), 1e-12);
}

TEST_F(Tweens, PauseModes) {
    Node* pausable = add<Node>("Pausable");
    Node* always = add<Node>("Always");
    always->set_process_mode(engine::ProcessMode::Always);

    struct Row {
        std::shared_ptr<Tween> tween;
        double expected_after_paused_frame;
        double value = 0.0;
    };
    auto process_mode_tween = tree().create_tween();
    process_mode_tween->set_pause_mode(TweenPauseMode::Process);
    Row rows[] = {
        {pausable->create_tween(), 0.0},    // bound: follows its node
        {always->create_tween(), 0.25},     // bound: its node keeps running
        {tree().create_tween(), 0.0},       // bound without a node acts as stop
        {process_mode_tween, 0.25},         // runs while paused
    };
    // Each setter keeps a reference to its element of rows, so the array must neither move nor be
    // copied while the tweens run.
    for (Row& r : rows) r.tween->tween_property<double>([&r](double v) { r.value = v; }, 0.0, 1.0, 1.0);

    tree().set_paused(true);
    step_frames(1, kQuarter);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_DOUBLE_EQ(rows[i].value, rows[i].expected_after_paused_frame) << "row " << i;
    tree().set_paused(false);
    // Unpaused, all four advance by 0.25. Those that stood still reach 0.25 and those that kept
    // running reach 0.5.
    step_frames(1, kQuarter);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_DOUBLE_EQ(rows[i].value, rows[i].expected_after_paused_frame + kQuarter) << "row " << i;
}

TEST_F(Tweens, BoundNodeFreedStopsSilently) {
    Node* n = add<Node>("N");
    int setter_calls = 0, callbacks = 0;
    auto t = n->create_tween();
    t->tween_property<double>([&](double) { ++setter_calls; }, 0.0, 1.0, 1.0);
    t->tween_callback([&] { ++callbacks; });
    auto done = watch(t->finished);
    step_frames(1, kQuarter);
    EXPECT_EQ(setter_calls, 1);
    // The node lives until the end of the next frame, so its tween is updated once more and the
    // setter count goes from 1 to 2. After that the tween is dropped without running its callback
    // or emitting finished.
    n->queue_free();
    step_frames(10, kQuarter);  // freed at the end of the first of these
    EXPECT_EQ(setter_calls, 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_NOT_EMITTED(done);
    EXPECT_FALSE(t->is_valid());
}

TEST_F(Tweens, NodeOutsideTreeGetsADeadTween) {
    Node loose("Suelto");
    engine::LogCapture capture;
    auto t = loose.create_tween();
    // The result is an invalid tween and not null, so a caller can go on adding steps without a
    // check.
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->is_valid());
    bool called = false;
    t->tween_callback([&] { called = true; });  // accepted, never run
    step_frames(1);
    EXPECT_FALSE(called);
}

TEST_F(Tweens, LoopsKillAndTimeScale) {
    int calls = 0;
    auto looped = tree().create_tween();
    looped->set_loops(3);
    looped->tween_interval(kQuarter);
    looped->tween_callback([&] { ++calls; });
    auto loop_done = watch(looped->loop_finished);
    // Each pass takes one frame, so three frames do the work and the other seven change nothing.
    // loop_finished is not emitted for the final pass, hence 2 emissions for 3 loops.
    step_frames(10, kQuarter);
    EXPECT_EQ(calls, 3);
    EXPECT_EMITTED_TIMES(loop_done, 2);
    EXPECT_EQ(loop_done.last_arg(), 2);

    int endless_calls = 0;
    auto endless = tree().create_tween();
    endless->set_loops();
    endless->tween_callback([&] { ++endless_calls; });  // no time at all: once per frame, no hang
    step_frames(3);
    EXPECT_EQ(endless_calls, 3);
    // Called without a count, set_loops repeats without end, so this tween runs until it is
    // killed.
    endless->kill();
    step_frames(2);
    EXPECT_EQ(endless_calls, 3);

    double slow = 0.0, raw = 0.0;
    tree().set_time_scale(0.5);
    // The returned pointer is dropped at once, yet the tween still runs, so the tree must keep it
    // alive itself.
    tree().create_tween()->tween_property<double>([&](double v) { slow = v; }, 0.0, 1.0, 1.0);
    auto unscaled = tree().create_tween();
    unscaled->set_ignore_time_scale();
    unscaled->tween_property<double>([&](double v) { raw = v; }, 0.0, 1.0, 1.0);
    // The frame of 0.25 s counts as 0.25 * 0.5 = 0.125 for the scaled tween and in full for the
    // other.
    step_frames(1, kQuarter);
    EXPECT_DOUBLE_EQ(slow, 0.125);
    EXPECT_DOUBLE_EQ(raw, 0.25);
}

TEST_F(Tweens, KillFromOwnCallbackStopsTheRest) {
    Log log;
    auto t = tree().create_tween();
    t->tween_callback([&] {
        log.push_back("first");
        // The kill arrives while the tween is in the middle of its steps. The second callback
        // takes no time and would otherwise run in this same frame. Capturing t by reference also
        // keeps the tween from owning itself through its callback.
        t->kill();
    });
    t->tween_callback([&] { log.push_back("second"); });
    auto done = watch(t->finished);
    step_frames(2);
    EXPECT_EQ(log, (Log{"first"}));
    EXPECT_NOT_EMITTED(done);
}

TEST_F(Tweens, FixedStepsReachTheEndOnTime) {
    // 30 steps of 1/60 must finish a 0.5 s tween, not 31.
    double x = 0.0;
    auto t = tree().create_tween();
    t->tween_property<double>([&](double v) { x = v; }, 0.0, 1.0, 0.5);
    step_frames(29);
    // After 29 of 30 steps the value is about 0.967 and the tween is still valid.
    EXPECT_LT(x, 1.0);
    EXPECT_TRUE(t->is_valid());
    step_frames(1);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_FALSE(t->is_valid());
}
