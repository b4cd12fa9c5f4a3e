#pragma once

namespace engine {

// SIGINT and SIGTERM as a close request, the same as the window's close
// button: the handler only records the signal, and the application loop
// reads it each frame. The same kind again within a second is the same
// request (sent to the process and to its group at once); later, while the
// close is still going, it ends the process as usual, so a stuck close can
// still be interrupted.
class CloseSignals {
public:
    CloseSignals() = delete;

    // Installs the handlers; calling it again does nothing.
    static void install();
    // Whether a signal arrived since the last call (and forgets it).
    static bool take();
};

}  // namespace engine
