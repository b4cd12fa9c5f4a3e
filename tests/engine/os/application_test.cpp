/*
 * Drives the main loop by hand, with chosen frame times and injected events in place of a real
 * window and clock. The fixture builds an Application on a SceneTree and a NullBackend, and Probe
 * nodes in the tree record which hooks ran, in what order and with what delta. From these records
 * the tests check step counts, pausing, time scale, input stages and the ways a loop ends. Input
 * state and signal handlers belong to the whole process, so tests must clear what they leave
 * behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/os/application.h"
#include "engine/os/close_signals.h"
#include "engine/os/null_backend.h"
#include "engine/scene/input_event.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

using namespace engine;

namespace {

// Records what the loop made it do.
class Probe : public Node {
public:
    // The log is optional and not owned: it must outlive the probe. Both input hooks are switched
    // on here so that a probe sees events without further setup.
    explicit Probe(std::string name, std::vector<std::string>* log = nullptr) : Node(std::move(name)), log_(log) {
        set_process_input(true);
        set_process_unhandled_input(true);
    }

    int physics_calls = 0;
    int process_calls = 0;
    std::vector<double> physics_deltas;
    std::vector<double> process_deltas;
    bool handle_input = false;
    bool handle_unhandled = false;
    int just_pressed_in_physics = 0;

protected:
    void physics_process(double delta) override {
        ++physics_calls;
        physics_deltas.push_back(delta);
        // Counts steps and not frames, so a press visible in two steps of one frame would count
        // twice.
        if (Input::is_action_just_pressed("ui_cancel")) ++just_pressed_in_physics;
        note("physics");
    }
    void process(double delta) override {
        ++process_calls;
        process_deltas.push_back(delta);
        note("process");
    }
    void input(InputEvent& e) override {
        note("input " + get_name());
        if (handle_input) e.handled = true;
    }
    void unhandled_input(InputEvent& e) override {
        note("unhandled " + get_name());
        if (handle_unhandled) e.handled = true;
    }

private:
    void note(const std::string& what) {
        if (log_) log_->push_back(what);
    }
    std::vector<std::string>* log_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input and InputMap are static, so keys or bindings left by an earlier test would show up
        // in this one.
        Input::reset();
        InputMap::reset();
        auto b = std::make_unique<NullBackend>();
        // The pointer is taken before ownership moves to app; it is for injecting events and must
        // not be used once app is gone.
        backend = b.get();
        app = std::make_unique<Application>(tree, std::move(b));
    }
    void TearDown() override {
        // The application goes before the tree it was built on.
        app.reset();
        Input::reset();
    }

    Probe* add_probe(const std::string& name, std::vector<std::string>* log = nullptr) {
        // The tree owns the probe; the returned pointer is just for looking at it.
        return tree.get_root()->add_child(std::make_unique<Probe>(name, log));
    }

    SceneTree tree;
    NullBackend* backend = nullptr;
    std::unique_ptr<Application> app;
};

constexpr double STEP = 1.0 / 60.0;

}  // namespace

TEST_F(ApplicationTest, FrameOrderIsInputPhysicsProcessPresent) {
    std::vector<std::string> log;
    add_probe("P", &log);
    backend->inject(InputEvent::key(Key::A, true));
    app->iterate(2 * STEP);
    // Two steps' worth of time runs physics twice, but input and process once each. The event is
    // handed out before the first step, so both steps can already react to it.
    EXPECT_EQ(log, (std::vector<std::string>{"input P", "unhandled P", "physics", "physics", "process"}));
    EXPECT_EQ(backend->presented_frames(), 1u);
    EXPECT_EQ(SceneTree::running(), &tree);
}

TEST_F(ApplicationTest, FixedStepsFollowWallClockWithFixedDelta) {
    Probe* p = add_probe("P");
    // 30 Hz, 144 Hz and a stall; each step advances exactly 1/60.
    const double deltas[] = {1.0 / 30, 1.0 / 144, 1.0 / 144, 1.0 / 144, 2.0};
    // Unused time carries over to the next frame. 1/30 is exactly two steps; 1/144 is about
    // 0.0069, so three such frames are needed to pass 1/60 (0.0167) and run one step. The stall of
    // 2 s is worth 120 steps and is capped at 8.
    const int steps[] = {2, 0, 0, 1, 8};
    uint64_t total = 0;
    for (size_t i = 0; i < std::size(deltas); ++i) {
        app->iterate(deltas[i]);
        EXPECT_EQ(app->last_physics_steps(), steps[i]) << "frame " << i;
        total += static_cast<uint64_t>(steps[i]);
    }
    EXPECT_EQ(app->physics_frames(), total);
    EXPECT_EQ(tree.get_physics_frame_count(), total);
    EXPECT_EQ(p->physics_calls, static_cast<int>(total));
    for (double d : p->physics_deltas) EXPECT_DOUBLE_EQ(d, STEP);
    ASSERT_EQ(p->process_deltas.size(), std::size(deltas));
    EXPECT_DOUBLE_EQ(p->process_deltas[0], 1.0 / 30);
    // After the stall less than one step is left, so the time above the cap is dropped and not
    // caught up in later frames.
    EXPECT_LT(app->physics_leftover(), STEP);
}

TEST_F(ApplicationTest, TicksPerSecondAndCapAreSettings) {
    Probe* p = add_probe("P");
    app->set_physics_ticks_per_second(30);
    app->set_max_physics_steps_per_frame(2);
    // One second at 30 ticks is 30 steps, and the cap lets 2 through.
    app->iterate(1.0);
    EXPECT_EQ(p->physics_calls, 2);
    EXPECT_DOUBLE_EQ(p->physics_deltas.back(), 1.0 / 30);
    app->iterate(-5.0);  // a clock going backwards runs nothing extra
    EXPECT_EQ(p->physics_calls, 2);
    // The frame still reaches process, with a delta of 0 in place of the negative one.
    EXPECT_EQ(p->process_deltas.back(), 0.0);
}

TEST_F(ApplicationTest, TimeScaleShrinksDeltasNotStepCount) {
    Probe* p = add_probe("P");
    tree.set_time_scale(0.25);
    // Steps are counted in unscaled time: four frames of 1/60 still run four steps, each told that
    // 1/240 has passed.
    app->run_headless(4, STEP);
    EXPECT_EQ(p->physics_calls, 4);
    for (double d : p->physics_deltas) EXPECT_DOUBLE_EQ(d, STEP * 0.25);
    EXPECT_DOUBLE_EQ(p->process_deltas.back(), STEP * 0.25);
}

TEST_F(ApplicationTest, PauseKeepsStepsCountedButStopsPausableNodes) {
    Probe* game = add_probe("Game");
    Probe* menu = add_probe("Menu");
    // Always exempts this node from the pause, so it shows that the steps really run while the
    // other probe stands still.
    menu->set_process_mode(ProcessMode::Always);
    tree.set_paused(true);
    app->run_headless(3, STEP);
    EXPECT_EQ(app->physics_frames(), 3u);
    EXPECT_EQ(tree.get_physics_frame_count(), 3u);
    EXPECT_EQ(game->physics_calls, 0);
    EXPECT_EQ(game->process_calls, 0);
    EXPECT_EQ(menu->physics_calls, 3);
    EXPECT_EQ(menu->process_calls, 3);

    tree.set_paused(false);
    app->iterate(STEP);
    EXPECT_EQ(game->physics_calls, 1);
}

TEST_F(ApplicationTest, CloseWithoutHandlerQuitsWithZero) {
    backend->request_close();
    EXPECT_FALSE(app->iterate(STEP));
    EXPECT_TRUE(tree.is_quit_requested());
    EXPECT_EQ(tree.get_exit_code(), 0);
    // The tree is already quitting, so this returns the exit code without running any of the 100
    // frames.
    EXPECT_EQ(app->run_headless(100), 0);
    EXPECT_EQ(app->process_frames(), 1u);  // the closing frame itself completed; nothing after
}

TEST_F(ApplicationTest, CloseWithHandlerLetsTheGameDecide) {
    int requests = 0;
    app->close_requested.connect([&] { ++requests; });
    backend->request_close();
    // With a handler connected the loop does not quit by itself: all five frames run, and the one
    // request is delivered once.
    EXPECT_EQ(app->run_headless(5), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(tree.is_quit_requested());
    EXPECT_EQ(app->process_frames(), 5u);

    // A handler that saves and then quits with its own code.
    app->close_requested.disconnect_all();
    app->close_requested.connect([&] { tree.quit(3); });
    backend->request_close();
    EXPECT_EQ(app->run_headless(5), 3);
    // Five frames from before plus the one that received the request; that frame is finished
    // before the loop ends.
    EXPECT_EQ(app->process_frames(), 6u);
}

TEST_F(ApplicationTest, TerminationSignalIsACloseRequest) {
    // The handlers apply to the whole process and are not removed by this test.
    CloseSignals::install();
    int requests = 0;
    app->close_requested.connect([&] {
        ++requests;
        tree.quit(0);
    });
    EXPECT_TRUE(app->iterate(STEP));  // no signal yet
    ASSERT_EQ(::raise(SIGTERM), 0);   // handled: the process goes on
    EXPECT_FALSE(app->iterate(STEP));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(tree.get_exit_code(), 0);
    EXPECT_FALSE(CloseSignals::take());  // delivered once
    ASSERT_EQ(::raise(SIGINT), 0);       // Ctrl-C is the same request
    // Taking the request also clears it, so it cannot close the application of a later test.
    EXPECT_TRUE(CloseSignals::take());
}

// Once a close has been asked for, the same signal a second later ends a close
// that is stuck; at once it is the same request again.
TEST(CloseSignalsDeathTest, ARepeatEndsTheProcessOnlyAfterASecond) {
    // The block runs in a child process, so the fatal signal does not hit the test run. Two
    // signals in a row must leave a request to take, or the child exits with 2. The third comes
    // after 1.1 s, just past the limit, and must kill the child; reaching the last line would exit
    // with 0 and fail the test.
    EXPECT_EXIT(
        {
            CloseSignals::install();
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            if (!CloseSignals::take()) ::_exit(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            ::raise(SIGTERM);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(ApplicationTest, QuitInAStepEndsTheLoopAfterThatFrame) {
    struct Quitter : Node {
        int calls = 0;
        void physics_process(double) override {
            // At one step a frame, the third call falls in the third frame, which matches the
            // frame count below.
            if (++calls == 3) get_tree()->quit(7);
        }
    };
    auto* q = tree.get_root()->add_child(std::make_unique<Quitter>());
    EXPECT_EQ(app->run_headless(100, STEP), 7);
    EXPECT_EQ(q->calls, 3);
    EXPECT_EQ(app->process_frames(), 3u);
}

TEST_F(ApplicationTest, RunStopsAtTheFrameCapWithoutPacing) {
    app->set_max_frames(5);
    // Reaching the cap is no quit, so the exit code stays 0.
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->process_frames(), 5u);
    tree.quit(2);
    EXPECT_EQ(app->run(), 2);
    EXPECT_EQ(app->process_frames(), 5u);  // an already quitting tree runs no frame
}

TEST_F(ApplicationTest, InputStagesStopOnceHandled) {
    struct Case {
        const char* name;
        bool input_handles, gui_handles, unhandled_handles;
        std::vector<std::string> seen;
    };
    // B was added after A and is asked first, so siblings receive events in reverse order.
    // Handling at any stage cuts off the rest of the list: with B's input hook handling, neither A
    // nor the interface sees the key.
    const Case cases[] = {
        {"nobody handles", false, false, false, {"input B", "input A", "gui", "unhandled B", "unhandled A"}},
        {"input hook handles", true, false, false, {"input B"}},
        {"interface consumes", false, true, false, {"input B", "input A", "gui"}},
        {"unhandled hook handles", false, false, true, {"input B", "input A", "gui", "unhandled B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // Each case gets its own tree and application. They are declared after log, so they are
        // destroyed before it, while the probes still point to it.
        SceneTree t;
        NullBackend* b = new NullBackend;
        Application a(t, std::unique_ptr<PlatformBackend>(b));
        auto* pa = t.get_root()->add_child(std::make_unique<Probe>("A", &log));
        auto* pb = t.get_root()->add_child(std::make_unique<Probe>("B", &log));
        // The per-frame hooks are off so that the log holds input entries alone.
        pa->set_physics_process(false);
        pa->set_process(false);
        pb->set_physics_process(false);
        pb->set_process(false);
        pb->handle_input = c.input_handles;
        pb->handle_unhandled = c.unhandled_handles;
        // Returning true marks the event as consumed by the interface.
        t.set_gui_input_handler([&](InputEvent&) {
            log.push_back("gui");
            return c.gui_handles;
        });
        b->inject(InputEvent::key(Key::Escape, true));
        a.iterate(0.0);
        EXPECT_EQ(log, c.seen);
    }
}

TEST_F(ApplicationTest, HeldStateIsUpdatedBeforeTheTreeSeesTheEvent) {
    struct Watcher : Node {
        Watcher() { set_process_input(true); }
        bool held_in_hook = false;
        // Reads the shared state and not the event, which proves that the state was updated before
        // this hook ran.
        void input(InputEvent& e) override { held_in_hook = Input::is_action_pressed("ui_cancel"); }
    };
    auto* w = tree.get_root()->add_child(std::make_unique<Watcher>());
    Probe* p = add_probe("P");
    backend->inject(InputEvent::key(Key::Escape, true));
    app->iterate(2 * STEP);
    EXPECT_TRUE(w->held_in_hook);
    // The frame runs two steps, yet the press counts as new in one of them.
    EXPECT_EQ(p->just_pressed_in_physics, 1);  // only the first step of the frame
    backend->inject(InputEvent::key(Key::Escape, true, true));  // repeat
    app->iterate(STEP);
    // A key repeat is not a new press: the count stays at 1 while the action remains held.
    EXPECT_EQ(p->just_pressed_in_physics, 1);
    EXPECT_TRUE(Input::is_action_pressed("ui_cancel"));
}
