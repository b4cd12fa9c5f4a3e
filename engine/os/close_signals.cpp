#include "engine/os/close_signals.h"

#include <signal.h>

#include <atomic>

namespace engine {

namespace {

volatile sig_atomic_t pending = 0;
std::atomic<bool> installed{false};

extern "C" void on_close_signal(int) { pending = 1; }

}  // namespace

void CloseSignals::install() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep a signal from failing a read or write in
    // flight; the one-shot handler lets a second signal end a stuck close.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool CloseSignals::take() {
    if (!pending) return false;
    pending = 0;
    return true;
}

}  // namespace engine
