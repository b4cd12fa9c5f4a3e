/*
 * Launches Xvfb as a child process and points DISPLAY at it for the life of an XvfbServer.
 * launch_xvfb forks, executes the server and waits on a pipe for the display number it picked, and
 * start puts that number into DISPLAY. The pid is stored even when no number arrives, so the
 * destructor can still stop the child.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace test {

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the child, which would otherwise remain as a zombie.
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
}

int launch_xvfb(const char* path, pid_t& pid) {
    pid = -1;
    if (access(path, X_OK) != 0) return -1;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // Gone with the test, and off its output (a runner waits for the
        // output to close before it reports a crash).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // pid reveals that case.
        if (getppid() != parent) _exit(1);
        close(pipe_fds[0]);
        const int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, STDIN_FILENO);
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipe_fds[1]);
        // -displayfd: Xvfb picks a free display and writes its number back.
        execl(path, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held this end open, a server that exits early would never show up as end of
    // file on the read below.
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        return -1;
    }
    std::string number;
    pollfd wait_for{pipe_fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The number can arrive in pieces, and only the newline proves it complete: "1" followed by
    // "2\n" is display 12.
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&wait_for, 1, 200) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(pipe_fds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    if (number.find('\n') == std::string::npos) return -1;
    return std::atoi(number.c_str());
}

bool XvfbServer::start() {
    const int display = launch_xvfb("/usr/bin/Xvfb", pid_);
    if (display < 0) return false;
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    return true;
}

}  // namespace test
