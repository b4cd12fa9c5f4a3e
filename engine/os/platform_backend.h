#pragma once

#include <vector>

#include "engine/scene/input_event.h"

namespace engine {

enum class WindowMode { Windowed, Fullscreen };

// What the application loop needs from a platform: events in, frames out.
// The null backend runs without a window; a windowed backend implements the
// same calls.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    // Appends the events that arrived since the last call, oldest first, and
    // sets `close_requested` when the user asked to close the window (it is
    // left untouched otherwise).
    virtual void poll_events(std::vector<InputEvent>& out, bool& close_requested) = 0;
    // Shows the frame that has just been processed.
    virtual void present() = 0;

    virtual bool has_window() const = 0;
    virtual void set_window_mode(WindowMode mode) = 0;
    virtual WindowMode get_window_mode() const = 0;
};

}  // namespace engine
