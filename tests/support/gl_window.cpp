// The exit-time leak check switch of test processes that opened the GL driver
// (see DriverLeakPause in gl_window.h).
#if defined(__SANITIZE_ADDRESS__)

namespace {

bool exit_leak_check_off = false;

}  // namespace

namespace test {

void skip_exit_leak_check() { exit_leak_check_off = true; }

}  // namespace test

// Read by LeakSanitizer when the process exits.
extern "C" int __lsan_is_turned_off() { return exit_leak_check_off ? 1 : 0; }

#endif
