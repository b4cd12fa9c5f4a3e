/*
 * Builds each log line from a prefix and a message, then sends it either to the newest live
 * capture or to stderr. Captures form a linked list, newest first, through previous_. One mutex
 * guards the list head, the links and the captured lines.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// A function-local static is built on first use, so logging also works during static
// initialization elsewhere.
std::mutex& log_mutex() {
    static std::mutex m;
    return m;
}
LogCapture* active_capture = nullptr;  // guarded by log_mutex()
}  // namespace

void write_log_line(std::string_view prefix, std::string_view message) {
    std::string line;
    line.reserve(prefix.size() + message.size() + 1);
    line.append(prefix).append(message);
    std::lock_guard<std::mutex> lock(log_mutex());
    // Captured lines are kept without the newline that stderr gets.
    if (active_capture) {
        active_capture->lines_.push_back(std::move(line));
        return;
    }
    line += '\n';
    // One write under the lock, so lines from different threads do not mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void log_error(std::string_view message) { write_log_line("ERROR: ", message); }
void log_warning(std::string_view message) { write_log_line("WARNING: ", message); }
void log_info(std::string_view message) { write_log_line("INFO: ", message); }

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(log_mutex());
    previous_ = active_capture;
    active_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(log_mutex());
    // Unlink this capture even if a newer one is still alive.
    if (active_capture == this) {
        active_capture = previous_;
    } else {
        // Destroyed out of order: find the newer capture that links here and make it skip this
        // one.
        for (LogCapture* c = active_capture; c; c = c->previous_) {
            if (c->previous_ == this) {
                c->previous_ = previous_;
                break;
            }
        }
    }
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(log_mutex());
    return lines_;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(log_mutex());
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(log_mutex());
    lines_.clear();
}

}  // namespace engine
