/*
 * Reads a steady clock for ticks, which changes to the system time do not disturb, and the
 * real-time clock for dates, which can jump. Ticks are measured from the moment start_time() is
 * first called.
 */
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/os/os.h"

namespace engine {

namespace {

using Steady = std::chrono::steady_clock;

const Steady::time_point& start_time() {
    // Being local to the function, it is set on first use, even by an initialiser in another file.
    static const Steady::time_point t = Steady::now();
    return t;
}

// Fixes the start at load time, so ticks count from process start.
[[maybe_unused]] const Steady::time_point& g_start_touch = start_time();

}  // namespace

double OS::unix_time() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

uint64_t OS::ticks_usec() {
    auto d = Steady::now() - start_time();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

uint64_t OS::ticks_msec() { return ticks_usec() / 1000; }

DateTime OS::local_datetime() { return datetime_from_unix(static_cast<int64_t>(std::time(nullptr)), false); }

// Floor keeps a time before 1970 in the second it belongs to: -0.5 becomes -1, where a plain cast
// gives 0.
DateTime OS::utc_datetime() { return datetime_from_unix(static_cast<int64_t>(std::floor(unix_time())), true); }

std::string OS::utc_datetime_string(char separator) { return datetime_to_iso(utc_datetime(), separator); }

}  // namespace engine
