#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace engine {

// JSON data resources by package path. "assets/data/catalogo_armas" and
// "assets/data/catalogo_armas.json" name the same file. Each file is read and
// parsed once; every load hands out a copy, so callers may change what they get.
// A missing or malformed file gives nullopt and is logged once (the failure is
// remembered until clear_cache()).
class ResourceLoader {
public:
    ResourceLoader() = delete;

    static std::optional<Variant> load(std::string_view path);
    // True when the path names a file in the package.
    static bool exists(std::string_view path);
    // Absolute file path of a resource path; empty when refused.
    static std::string resolve(std::string_view path);
    static void clear_cache();
};

}  // namespace engine
