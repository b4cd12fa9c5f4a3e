#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/os/clock.h"

namespace engine {

// What the game asks of the operating system. Class-level; the only state is
// the command line given once at start-up.
class OS {
public:
    OS() = delete;

    // Clocks. unix_time() has a fraction; ticks are monotonic since start-up.
    static DateTime local_datetime();
    static DateTime utc_datetime();
    static double unix_time();
    static uint64_t ticks_msec();
    static uint64_t ticks_usec();
    static std::string utc_datetime_string(char separator = 'T');

    // A display exists when DISPLAY or WAYLAND_DISPLAY is set and non-empty,
    // or SDL_VIDEODRIVER is "offscreen" (no window, but GL and captures work).
    static bool has_display();
    // "--headless" among the engine arguments.
    static bool is_headless_requested();

    // The command line. Engine arguments are the known engine options before
    // a "--"; everything else (unknown options, and all after "--") belongs
    // to the game and is returned by get_cmdline_user_args() in order.
    static void set_cmdline_args(int argc, const char* const* argv);
    static std::vector<std::string> get_cmdline_args();  // without argv[0]
    static std::vector<std::string> get_cmdline_user_args();

    static std::string get_name();  // "Linux"
    static bool is_android();

    // Opens an http or https address, or a local web page (file:///....html),
    // in the system browser through xdg-open, without a shell. Any other
    // address is refused with false.
    static bool open_url(const std::string& url);
    static bool is_openable_url(const std::string& url);
};

}  // namespace engine
