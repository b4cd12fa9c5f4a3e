/*
 * Drives one scene tree, either on real time or on deltas the caller chooses. run() measures
 * elapsed time, run_headless() passes a fixed delta, and both give it to iterate(), which delivers
 * input first, then the owed physics steps, then the frame, so both kinds of processing follow the
 * input polled in that same call. The tree's quit flag ends both loops.
 */
#include "engine/os/application.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/os/close_signals.h"
#include "engine/os/null_backend.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"

namespace engine {

Application::Application(SceneTree& tree, std::unique_ptr<PlatformBackend> backend)
    : tree_(tree), backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    SceneTree::set_running(&tree_);
}

Application::~Application() {
    // Another Application may have registered its own tree meanwhile; that registration must
    // outlive this one.
    if (SceneTree::running() == &tree_) SceneTree::set_running(nullptr);
}

bool Application::iterate(double real_elapsed_seconds) {
    if (!std::isfinite(real_elapsed_seconds) || real_elapsed_seconds < 0.0) real_elapsed_seconds = 0.0;

    // poll_events() appends, so without this clear the previous frame's events would be delivered
    // again.
    events_.clear();
    bool close = false;
    backend_->poll_events(events_, close);
    if (CloseSignals::take()) close = true;
    for (InputEvent& e : events_) {
        Input::parse_event(e);
        tree_.push_input(e);
    }
    if (close) {
        // Skipping quit(0) on a tree that is already quitting leaves its exit code alone.
        if (close_requested.connection_count() > 0) close_requested.emit();
        else if (!tree_.is_quit_requested()) tree_.quit(0);
    }

    last_steps_ = steps_.advance(real_elapsed_seconds);
    const double step = steps_.step();
    for (int i = 0; i < last_steps_; ++i) {
        Input::begin_physics_step();
        tree_.physics_step(step);
        Input::end_physics_step();
        ++physics_frames_;
    }

    tree_.process_frame(real_elapsed_seconds);
    Input::end_process_frame();
    ++process_frames_;
    backend_->present();
    return !tree_.is_quit_requested();
}

int Application::exit_status() const { return tree_.is_quit_requested() ? tree_.get_exit_code() : 0; }

int Application::run() {
    using Clock = std::chrono::steady_clock;
    uint64_t frames = 0;
    auto last = Clock::now();
    auto next_frame = last;
    while (!tree_.is_quit_requested() && (max_frames_ == 0 || frames < max_frames_)) {
        auto now = Clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        ++frames;
        if (!iterate(elapsed)) break;
        if (target_fps_ > 0.0) {
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_fps_));
            // Adding to the previous deadline, not to the current time, keeps small oversleeps
            // from piling up. At 50 fps the period is 20 ms: a frame 15 ms past its deadline skips
            // the sleep and keeps the schedule, one 25 ms past it restarts from now.
            next_frame += period;
            auto after = Clock::now();
            // Far behind (a stall): start pacing afresh instead of rushing.
            if (next_frame < after - period) next_frame = after;
            else std::this_thread::sleep_until(next_frame);
        }
    }
    return exit_status();
}

int Application::run_headless(uint64_t frames, double frame_delta) {
    for (uint64_t i = 0; i < frames && !tree_.is_quit_requested(); ++i) iterate(frame_delta);
    return exit_status();
}

}  // namespace engine
