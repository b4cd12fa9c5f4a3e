#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One line each on stderr: "ERROR: ...", "WARNING: ...", "INFO: ...".
void log_error(std::string_view message);
void log_warning(std::string_view message);
void log_info(std::string_view message);

// For tests: while alive, log lines are kept here (with their prefix) instead
// of going to stderr. Captures nest; the newest one receives the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Whether any captured line contains `text`.
    bool contains(std::string_view text) const;
    void clear();

private:
    friend void write_log_line(std::string_view prefix, std::string_view message);
    LogCapture* previous_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace engine
