#pragma once

#include <string_view>

namespace engine {

// Case-sensitive wildcard match of the whole text: `*` matches any run of
// characters (also none), `?` exactly one.
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace engine
