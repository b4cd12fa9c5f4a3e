#pragma once

namespace engine {

// SIGINT and SIGTERM as a close request, the same as the window's close
// button: the handler only records the signal, and the application loop
// reads it each frame. A second signal of the same kind while the first is
// being handled ends the process as usual, so a stuck close can still be
// interrupted.
class CloseSignals {
public:
    CloseSignals() = delete;

    // Installs the handlers; calling it again does nothing.
    static void install();
    // Whether a signal arrived since the last call (and forgets it).
    static bool take();
};

}  // namespace engine
