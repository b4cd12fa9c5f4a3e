#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace juego_test {

// The `juego` executable of the build the running test belongs to.
std::string game_executable();

// A program a test started, with its standard output and error read through
// pipes. Killed and reaped if the test leaves it running.
class ChildProcess {
public:
    // Environment changes: a value sets the variable, nullopt removes it.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Environment& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads until `text` shows in the standard error, the program ends or
    // `limit` passes; whether the text showed.
    bool wait_for_error_text(std::string_view text, std::chrono::milliseconds limit);
    // The same for any condition (checked between reads, at least every 50 ms).
    bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    bool send_signal(int signal_number);
    // Waits for the end (reading everything it writes): its exit code, or
    // nullopt when it was killed by a signal or is still running after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit);

    // The CPU time (user and system, all threads) the program has used so
    // far, or in all once it has ended and been waited for. Unlike a wall
    // clock it is not inflated when other processes load the machine.
    double cpu_seconds() const;

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    // Reads what is there, waiting at most `limit_ms`: how many pipes were
    // ready (0 when none), or -1 once both are closed.
    int read_some(int limit_ms);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    bool ended_ = false;
    int status_ = 0;
    double cpu_at_end_ = 0.0;
    std::string output_;
    std::string errors_;
};

}  // namespace juego_test
