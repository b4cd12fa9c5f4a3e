#pragma once

#include <cstring>
#include <string>
#include <utility>

namespace engine {

// Outcome of a file operation. Marked nodiscard so a failed write cannot be
// silently taken for a success.
struct [[nodiscard]] IoResult {
    bool ok = false;
    int code = 0;  // errno of the failing system call; 0 on success or a non-system failure
    std::string error;  // human-readable reason, empty on success

    explicit operator bool() const { return ok; }

    // The system's words for the failure ("No space left on device"), or the
    // whole reason when no system call failed.
    std::string cause() const { return code != 0 ? std::string(std::strerror(code)) : error; }

    static IoResult success() { return IoResult{true, 0, {}}; }
    static IoResult failure(std::string reason, int code = 0) {
        return IoResult{false, code, std::move(reason)};
    }
};

}  // namespace engine
