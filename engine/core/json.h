#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace engine {

struct JsonError {
    std::string message;
    std::size_t line = 0;    // 1-based, 0 when unknown
    std::size_t column = 0;  // 1-based, 0 when unknown
};

// Parses without exceptions. Integers stay Int, numbers with a fraction or
// exponent become Real. Objects keep the order of their keys. Returns nullopt
// (and fills `error` when given) on malformed text, which includes a NUL byte
// anywhere and anything but white space after the value.
// `max_values` bounds the values (containers included) the text may hold, and
// with them the memory the result takes: past it the text is refused.
inline constexpr std::size_t kJsonNoValueLimit = static_cast<std::size_t>(-1);
std::optional<Variant> parse_json(std::string_view text, JsonError* error = nullptr,
                                  std::size_t max_values = kJsonNoValueLimit);

enum class JsonStyle { Compact, Indented };  // Indented: two spaces per level

// Vector2/3 and Color are written as arrays of numbers. A non-finite real is
// never written: it becomes null.
std::string to_json(const Variant& value, JsonStyle style = JsonStyle::Compact);

}  // namespace engine
