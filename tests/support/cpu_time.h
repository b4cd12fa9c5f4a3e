#pragma once

#include <ctime>

namespace test {

// This thread's CPU time in seconds. A cost measured with it is not inflated
// by other processes on a loaded machine, so a time limit on work (not on
// waiting) holds on any machine.
inline double thread_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace test
