#pragma once

#include <cstdint>
#include <vector>

#include "engine/os/platform_backend.h"

namespace engine {

// Headless platform: no window. Tests (or a scripted run) queue events and
// close requests, which the next poll delivers.
class NullBackend : public PlatformBackend {
public:
    void poll_events(std::vector<InputEvent>& out, bool& close_requested) override;
    void present() override { ++presented_; }
    bool has_window() const override { return false; }
    void set_window_mode(WindowMode mode) override { mode_ = mode; }
    WindowMode get_window_mode() const override { return mode_; }

    void inject(const InputEvent& e) { pending_.push_back(e); }
    void request_close() { close_pending_ = true; }
    uint64_t presented_frames() const { return presented_; }

private:
    std::vector<InputEvent> pending_;
    bool close_pending_ = false;
    uint64_t presented_ = 0;
    WindowMode mode_ = WindowMode::Windowed;
};

}  // namespace engine
