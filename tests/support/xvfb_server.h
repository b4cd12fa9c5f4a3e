#pragma once

#include <sys/types.h>

namespace test {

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
