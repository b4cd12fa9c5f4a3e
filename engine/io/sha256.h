#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// SHA-256 digest as 64 lowercase hexadecimal characters.
std::string sha256_hex(std::string_view bytes);
// Digest of a file's bytes; nullopt when it cannot be read.
std::optional<std::string> sha256_file_hex(const std::string& path);

}  // namespace engine
