#include "engine/resources/package.h"

#include <unistd.h>

#include <optional>

#include "engine/io/file_system.h"

namespace engine {

namespace {

struct PackageState {
    std::optional<std::string> override_root;
    std::optional<std::string> found_root;
};

PackageState& state() {
    static PackageState value;
    return value;
}

std::string executable_folder() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string Package::root() {
    PackageState& current = state();
    if (current.override_root) return *current.override_root;
    // The executable does not move while it runs: search once.
    if (!current.found_root) current.found_root = find_root_from(executable_folder());
    return *current.found_root;
}

void Package::set_root(std::string path) {
    state().override_root = std::move(path);
}

void Package::reset() {
    state() = PackageState{};
}

std::string Package::find_root_from(std::string_view start) {
    std::string folder(start);
    while (!folder.empty()) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        std::string candidate = folder == "/" ? "/assets" : folder + "/assets";
        if (file_system::is_folder(candidate)) return folder;
        if (folder == "/") break;
        std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos) break;
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    return {};
}

std::string Package::path(std::string_view package_path) {
    if (package_path.empty()) return {};
    return file_system::join_inside(root(), package_path);
}

}  // namespace engine
