#pragma once

#include <sys/types.h>

namespace test {

// Starts the Xvfb at `path` on a free display (1280x720x24); its pid goes to
// `pid` (-1 when none started). The server holds none of the caller's output
// and goes when the calling process dies, even by a crash, so a failed test
// never leaves it behind (nor a test runner waiting on its output). The
// display number, or -1 when it gave none within 20 s.
int launch_xvfb(const char* path, pid_t& pid);

// An Xvfb a test started for itself when it has no display; stopped (and
// DISPLAY unset) when it goes.
class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    // Starts Xvfb on a free display (1280x720x24) and points DISPLAY at it;
    // false when it cannot (no Xvfb, or no display number within 20 s).
    bool start();

private:
    pid_t pid_ = -1;
};

}  // namespace test
