/*
 * Turns a package path into a parsed JSON value and remembers the outcome. Loading normalises the
 * path to a key, looks it up in a process-wide map and goes through Package and the file system
 * only on a miss. Resolving and existence checks bypass that map, so they can see a file whose
 * earlier failed load is still remembered.
 */
#include "engine/resources/resource_loader.h"

#include <unordered_map>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/resources/package.h"

namespace engine {

namespace {

constexpr std::string_view kDataExtension = ".json";

// Keyed by the package path with its extension; nullopt remembers a failure.
std::unordered_map<std::string, std::optional<Variant>>& cache() {
    static std::unordered_map<std::string, std::optional<Variant>> entries;
    return entries;
}

std::string with_extension(std::string_view path) {
    std::string full(path);
    if (full.empty()) return full;
    // The length test comes first so the subtraction cannot wrap. "a" becomes "a.json", "a.json"
    // stays, and "a.JSON" becomes "a.JSON.json" because case counts.
    if (full.size() < kDataExtension.size() ||
        full.compare(full.size() - kDataExtension.size(), kDataExtension.size(), kDataExtension) != 0)
        full += kDataExtension;
    return full;
}

std::optional<Variant> read_resource(const std::string& package_path) {
    std::string file = Package::path(package_path);
    // Empty also when no package root was found, so every load then ends here.
    if (file.empty()) {
        log_error("Resource path refused: " + package_path);
        return std::nullopt;
    }
    std::optional<std::string> text = file_system::read(file);
    if (!text) {
        log_error("Resource not found: " + package_path);
        return std::nullopt;
    }
    JsonError error;
    std::optional<Variant> value = parse_json(*text, &error);
    if (!value) {
        log_error("Malformed JSON in resource " + package_path + " (line " + std::to_string(error.line) +
                  ", column " + std::to_string(error.column) + "): " + error.message);
    }
    return value;
}

}  // namespace

std::optional<Variant> ResourceLoader::load(std::string_view path) {
    std::string key = with_extension(path);
    auto& entries = cache();
    auto found = entries.find(key);
    // Failures are stored too, which is what stops a second read and a second log line.
    if (found == entries.end()) found = entries.emplace(key, read_resource(key)).first;
    return found->second;  // a copy: the cached value stays as parsed
}

bool ResourceLoader::exists(std::string_view path) {
    std::string file = resolve(path);
    return !file.empty() && file_system::is_file(file);
}

std::string ResourceLoader::resolve(std::string_view path) {
    if (path.empty()) return {};
    return Package::path(with_extension(path));
}

void ResourceLoader::clear_cache() {
    cache().clear();
}

}  // namespace engine
