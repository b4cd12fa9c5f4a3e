#pragma once

#include <string>
#include <vector>

namespace engine {

// Starts `program` (looked up in PATH) with `args` and does not wait for it;
// the child is reaped in the background. No shell is involved. False when it
// could not be started.
bool spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace engine
