#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/signal.h"
#include "engine/os/fixed_step.h"

namespace engine {

class SceneTree;
class PlatformBackend;
struct InputEvent;

// The main loop around one scene tree. Each frame: poll the platform, hand
// every event to the input state and the tree, run the fixed physics steps
// owed, process the frame, present.
//
// Time: the loop works in real time. Steps are owed at the tick rate of
// wall-clock time and each gets the fixed 1/ticks; the frame gets the real
// elapsed time. The tree applies its own time scale to those deltas, so a
// slow-down keeps 60 smooth steps per second, each advancing less.
class Application {
public:
    // A null `backend` means a NullBackend (headless). The tree becomes
    // SceneTree::running() while this application lives.
    explicit Application(SceneTree& tree, std::unique_ptr<PlatformBackend> backend = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    SceneTree& tree() { return tree_; }
    PlatformBackend& backend() { return *backend_; }

    void set_physics_ticks_per_second(int ticks) { steps_.set_ticks_per_second(ticks); }
    int get_physics_ticks_per_second() const { return steps_.ticks_per_second(); }
    void set_max_physics_steps_per_frame(int steps) { steps_.set_max_steps(steps); }
    int get_max_physics_steps_per_frame() const { return steps_.max_steps(); }
    // run() sleeps to hold this rate; 0 (default) runs unpaced (a windowed
    // backend's vsync paces it).
    void set_target_fps(double fps) { target_fps_ = fps > 0.0 ? fps : 0.0; }
    double get_target_fps() const { return target_fps_; }
    // run() stops after this many frames; 0 (default) means no cap.
    void set_max_frames(uint64_t frames) { max_frames_ = frames; }

    // One frame with `real_elapsed_seconds` of wall time since the last one.
    // Never sleeps. The frame always completes; returns false once the tree
    // has asked to quit.
    bool iterate(double real_elapsed_seconds);
    // Real-time loop until the tree quits (or the frame cap); its exit code,
    // 0 when stopped by the cap. A tree that is already quitting runs no frame.
    int run();
    // Deterministic loop: up to `frames` frames of `frame_delta` seconds each,
    // no clock, no sleep. Exit code as run().
    int run_headless(uint64_t frames, double frame_delta = 1.0 / 60.0);

    uint64_t process_frames() const { return process_frames_; }
    uint64_t physics_frames() const { return physics_frames_; }
    int last_physics_steps() const { return last_steps_; }
    double physics_leftover() const { return steps_.leftover(); }

    // The window asked to close, or SIGINT / SIGTERM arrived once
    // CloseSignals are installed. With a handler connected the game decides
    // (usually saves, then quits the tree); with none the tree quits with 0.
    Signal<> close_requested;

private:
    int exit_status() const;

    SceneTree& tree_;
    std::unique_ptr<PlatformBackend> backend_;
    FixedStepAccumulator steps_;
    std::vector<InputEvent> events_;
    double target_fps_ = 0.0;
    uint64_t max_frames_ = 0;
    uint64_t process_frames_ = 0;
    uint64_t physics_frames_ = 0;
    int last_steps_ = 0;
};

}  // namespace engine
