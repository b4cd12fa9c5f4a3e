/*
 * Runs a program as a child process and gathers what it prints while a test waits on it. The
 * constructor builds the arguments and environment, forks, and keeps the read ends of two pipes.
 * Both waiting loops go through read_some(), which moves pipe data into the stored texts, so the
 * child is not left stuck on a full pipe while a test waits. wait() is where a finished child is
 * normally reaped; from then on its process id is no longer used and its CPU time comes from a
 * saved value.
 */
#include "tests/support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace juego_test {

std::string game_executable() {
#ifdef JUEGO_EJECUTABLE
    return JUEGO_EJECUTABLE;
#else
    return {};
#endif
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment) {
    // Everything the child needs is built before the fork.
    std::vector<std::string> variables;
    // Copies the inherited variables except those the caller changes. The '=' check keeps longer
    // names apart: a change to HOME drops "HOME=/x" but keeps "HOMEPAGE=1".
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : environment)
            replaced = replaced || (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                                    entry[name.size()] == '=');
        if (!replaced) variables.emplace_back(entry);
    }
    // A name without a value was already left out above, so skipping it here removes the variable.
    for (const auto& [name, value] : environment)
        if (value) variables.push_back(name + "=" + *value);
    // These pointers refer into the strings of `variables`, which must not grow or change from
    // here until the exec.
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (::pipe(out) != 0) return;
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        // pid_ is still -1, so started() reports false.
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::close(err[0]);
        ::close(err[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's code for a command that could not be found.
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The write ends were closed just above: while the parent held one, reading would never reach
    // end of file.
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (pid_ < 0) {
        ::close(out_fd_);
        ::close(err_fd_);
        out_fd_ = err_fd_ = -1;
    }
}

ChildProcess::~ChildProcess() {
    // Only an unreaped child is signalled, because the system may give a reaped id to another
    // process.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    if (err_fd_ >= 0) ::close(err_fd_);
}

int ChildProcess::read_some(int limit_ms) {
    // poll ignores negative descriptors, so a pipe that is already closed needs no special case.
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (out_fd_ < 0 && err_fd_ < 0) return -1;
    const int ready = ::poll(fds, 2, limit_ms);
    // A timeout and an interrupted poll both count as nothing ready; the callers try again until
    // their own deadline.
    if (ready <= 0) return 0;
    int* descriptors[2] = {&out_fd_, &err_fd_};
    std::string* texts[2] = {&output_, &errors_};
    for (int i = 0; i < 2; ++i) {
        // A hang-up can arrive with data still in the pipe, so it leads to a read as well, and the
        // pipe is closed only once read returns 0 or a real error.
        if (*descriptors[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t n = ::read(*descriptors[i], buffer, sizeof buffer);
        if (n > 0) {
            texts[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(*descriptors[i]);
            *descriptors[i] = -1;
        }
    }
    return ready;
}

bool ChildProcess::wait_for_error_text(std::string_view text, std::chrono::milliseconds limit) {
    return wait_until([&] { return errors_.find(text) != std::string::npos; }, limit);
}

bool ChildProcess::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Once the program has closed its pipes, poll on nothing only waits.
        if (read_some(static_cast<int>(std::min<long long>(left.count(), 50))) < 0) ::poll(nullptr, 0, 20);
    }
    return true;
}

double ChildProcess::cpu_seconds() const {
    if (ended_ || pid_ <= 0) return cpu_at_end_;
    // utime and stime are the 14th and 15th fields, counted after the
    // command name's closing parenthesis (the name itself may hold spaces).
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Skips the parenthesis and the space after it, landing on field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Discards fields 3 to 13, so the next two reads are fields 14 and 15.
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long long user = 0, system = 0;
    fields >> user >> system;
    // The kernel counts in clock ticks: at 100 per second, 250 ticks give 2.5 s.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool ChildProcess::send_signal(int signal_number) {
    return pid_ > 0 && !ended_ && ::kill(pid_, signal_number) == 0;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ended_) {
        rusage usage{};
        // WNOHANG makes this return 0 while the child runs. When it has ended, the same call reaps
        // it and delivers its total CPU use, which /proc can no longer supply.
        if (::wait4(pid_, &status_, WNOHANG, &usage) == pid_) {
            ended_ = true;
            cpu_at_end_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // The child is left running, so wait() can be called again later.
        if (left.count() <= 0) return std::nullopt;
        // Reading keeps a chatty child from blocking on a full pipe; with
        // both pipes closed, poll on nothing just waits a little.
        if (read_some(static_cast<int>(std::min<long long>(left.count(), 50))) < 0) ::poll(nullptr, 0, 20);
    }
    // Output written just before the end may still sit in the pipes; this empties them until
    // nothing is ready or both are closed.
    while (read_some(0) > 0) {
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    return std::nullopt;
}

}  // namespace juego_test
