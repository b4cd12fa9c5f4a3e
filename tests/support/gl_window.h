#pragma once

// Capture tests open a real GL window: on the run's display, else on an Xvfb
// of their own, else through SDL's offscreen EGL driver. Header-only, so only
// the suites that link the render layer pull it in.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/io/file_system.h"
#include "engine/os/platform_backend.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/xvfb_server.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test {

// The GL driver keeps allocations it never frees (and is unloaded before the
// leak check can name it): hold one of these for the whole capture test so
// the rest of the suite keeps the leak check. Holding one also turns off the
// exit-time leak check of this process: with the driver's threads winding
// down, LeakSanitizer's tracer crashes there after the test has passed (ctest
// runs each test in its own process, so the other tests keep that check).
#if defined(__SANITIZE_ADDRESS__)
void skip_exit_leak_check();
struct DriverLeakPause {
    DriverLeakPause() { skip_exit_leak_check(); }
    __lsan::ScopedDisabler disabler;
};
#else
struct DriverLeakPause {
    // User-provided, so a held pause is not an unused variable.
    DriverLeakPause() {}
    ~DriverLeakPause() {}
};
#endif

// A hidden window of the given size for the tree's root (an engine::Window),
// or null with the reason in `error` when no GL display can be had.
inline std::unique_ptr<engine::PlatformBackend> open_test_window(engine::SceneTree& tree, int width, int height,
                                                                 std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (!(display && *display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto* root = static_cast<engine::Window*>(tree.get_root());
    engine::DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    auto platform = engine::open_display(*root, settings, &error);
    if (platform) root->set_size(engine::Vector2(width, height));
    return platform;
}

// A capture test's GL start-up, made first in the test (before the tree, so
// it goes last): the driver's leak pause, an Xvfb of its own when the run has
// no display (nor a chosen SDL driver), then open() for the window:
//
//     test::CaptureDisplay gl;
//     engine::SceneTree arbol(std::make_unique<engine::Window>());
//     auto plataforma = gl.open(arbol, kAncho, kAlto);
//     if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();
class CaptureDisplay {
public:
    CaptureDisplay() {
        const char* display = std::getenv("DISPLAY");
        // Without Xvfb, open_test_window falls back to the offscreen driver.
        if (!(display && *display) && !std::getenv("SDL_VIDEODRIVER")) (void)server_.start();
    }
    CaptureDisplay(const CaptureDisplay&) = delete;
    CaptureDisplay& operator=(const CaptureDisplay&) = delete;

    // A hidden window of the given size for the tree's root, or null with
    // the reason in error().
    std::unique_ptr<engine::PlatformBackend> open(engine::SceneTree& tree, int width, int height) {
        return open_test_window(tree, width, height, error_);
    }
    const std::string& error() const { return error_; }

private:
    DriverLeakPause leak_pause_;
    XvfbServer server_;
    std::string error_;
};

// Where capture tests keep their PNGs: artefacts under the build folder.
inline std::string capture_dir() {
    const char* t = std::getenv("JUEGO_TEST_TMP");
    const std::string dir = std::string(t ? t : "/tmp") + "/capturas";
    (void)engine::file_system::make_folders(dir);
    return dir;
}

}  // namespace test
