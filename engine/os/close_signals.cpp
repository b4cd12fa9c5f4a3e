#include "engine/os/close_signals.h"

#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdint>

namespace engine {

namespace {

volatile sig_atomic_t pending = 0;
std::atomic<bool> installed{false};

// When each kind first arrived (monotonic ms, 0: never), so a repeat can tell
// a request sent twice at once from a second request during a stuck close.
std::atomic<std::int64_t> first_term{0};
std::atomic<std::int64_t> first_int{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

constexpr std::int64_t REPEAT_WINDOW_MS = 1000;

std::int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000 + 1;
}

extern "C" void on_close_signal(int signal_number) {
    std::atomic<std::int64_t>& first = signal_number == SIGINT ? first_int : first_term;
    const std::int64_t now = now_ms();
    std::int64_t expected = 0;
    if (first.compare_exchange_strong(expected, now) || now - expected < REPEAT_WINDOW_MS) {
        pending = 1;
        return;
    }
    // The close has not ended a second after it was asked for: end as usual.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

}  // namespace

void CloseSignals::install() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep a signal from failing a read or write in flight.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool CloseSignals::take() {
    if (!pending) return false;
    pending = 0;
    return true;
}

}  // namespace engine
