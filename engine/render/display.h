#pragma once

#include <memory>
#include <string>

#include "engine/os/platform_backend.h"

namespace engine {

class Window;

struct DisplaySettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    // Keeps the window off screen: frames are still drawn and captured.
    bool hidden = false;
};

// Whether a window can be opened here: OS::has_display() and SDL's video
// starts.
bool has_display();

// Opens a window with an OpenGL 3.3 core context for `root`, gives `root`
// the GL renderer and attaches the window to it. Null (with the reason in
// *error) when there is no display or no usable GL; `root` then keeps the
// null renderer. The backend draws `root` in present().
std::unique_ptr<PlatformBackend> open_display(Window& root, const DisplaySettings& settings = {},
                                              std::string* error = nullptr);

// open_display, or the headless NullBackend (with one log line) when no
// display can be opened or "--headless" was asked: the same game runs
// either way.
std::unique_ptr<PlatformBackend> create_platform(Window& root, const DisplaySettings& settings = {});

}  // namespace engine
