#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Case mapping for ASCII, Latin-1 and Latin Extended-A (one code point to one
// code point; ß and ŉ, whose capitals are two letters, stay as they are).
// Other code points, and bytes that are not valid UTF-8, pass through unchanged.
std::string to_upper(std::string_view utf8);
std::string to_lower(std::string_view utf8);

// Code points in the text; each byte of an invalid sequence counts as one.
std::size_t utf8_length(std::string_view utf8);
// Each byte of an invalid sequence becomes U+FFFD.
std::u32string utf8_decode(std::string_view utf8);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string utf8_encode(std::u32string_view text);

}  // namespace engine
