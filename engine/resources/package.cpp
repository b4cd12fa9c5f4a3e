#include "engine/resources/package.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/io/file_system.h"

// The build's record, given by CMake for this file only.
#ifndef ENGINE_PACKAGE_BUILD_FOLDER
#define ENGINE_PACKAGE_BUILD_FOLDER ""
#endif
#ifndef ENGINE_PACKAGE_GENERATED_ROOT
#define ENGINE_PACKAGE_GENERATED_ROOT ""
#endif
// The environment variable that may name a stand-in for the generated root.
#ifndef ENGINE_PACKAGE_GENERATED_ROOT_VARIABLE
#define ENGINE_PACKAGE_GENERATED_ROOT_VARIABLE ""
#endif
#ifndef ENGINE_PACKAGE_SOURCE_ROOT
#define ENGINE_PACKAGE_SOURCE_ROOT ""
#endif
#ifndef ENGINE_PACKAGE_INSTALLED_ROOT
#define ENGINE_PACKAGE_INSTALLED_ROOT ""
#endif
// Where an installed executable finds its data, from its own folder.
#ifndef ENGINE_PACKAGE_BESIDE_BINARY
#define ENGINE_PACKAGE_BESIDE_BINARY "../share/juego"
#endif

namespace engine {

namespace {

struct PackageState {
    std::optional<std::vector<std::string>> override_roots;
    std::optional<std::vector<std::string>> found_roots;
    std::vector<std::string> tried;
};

PackageState& state() {
    static PackageState value;
    return value;
}

std::string executable_path() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string parent_folder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder with symbolic links and "." / ".." resolved; empty when it does not exist.
std::string real_folder(const std::string& path) {
    if (path.empty()) return {};
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool holds_data(const std::string& folder) {
    return !folder.empty() && file_system::is_folder(file_system::join_inside(folder, "assets/data"));
}

bool is_inside(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

std::vector<std::string> Package::find_roots(const std::string& executable, const Record& record,
                                             std::vector<std::string>* tried) {
    auto note = [&](const std::string& folder) {
        if (tried && !folder.empty()) tried->push_back(folder);
    };

    std::string folder = parent_folder(executable);
    if (std::string real = real_folder(folder); !real.empty()) folder = real;

    // A build-tree executable belongs to its build: never mix in another package.
    const std::string build = real_folder(record.build_folder);
    if (!record.build_roots.empty() && (folder == build || is_inside(folder, build))) {
        bool any = false;
        for (const std::string& r : record.build_roots) {
            note(r);
            any = any || holds_data(r);
        }
        if (any) return record.build_roots;
        return {};
    }

    std::vector<std::string> candidates;
    if (!folder.empty()) {
        candidates.push_back(folder);
        const std::string beside = folder + "/" + ENGINE_PACKAGE_BESIDE_BINARY;
        const std::string real = real_folder(beside);
        // A folder that does not exist is still named plainly in the error.
        candidates.push_back(real.empty() ? std::filesystem::path(beside).lexically_normal().string() : real);
    }
    if (!record.installed_root.empty()) candidates.push_back(record.installed_root);
    for (const std::string& c : candidates) {
        note(c);
        if (holds_data(c)) return {c};
    }
    return {};
}

Package::Record Package::build_record() {
    Record record;
    record.build_folder = ENGINE_PACKAGE_BUILD_FOLDER;
    // Tests that run the build's executable point it at a scratch copy of
    // the generated root, so that what it bakes or captures stays out of the
    // build. Only an absolute path counts, and only the build's own record
    // changes: an installed copy never searches these roots.
    std::string generated = ENGINE_PACKAGE_GENERATED_ROOT;
    const char* variable = ENGINE_PACKAGE_GENERATED_ROOT_VARIABLE;
    const char* stand_in = *variable && !generated.empty() ? std::getenv(variable) : nullptr;
    if (stand_in && stand_in[0] == '/') generated = stand_in;
    for (const std::string& r : {generated, std::string(ENGINE_PACKAGE_SOURCE_ROOT)})
        if (!r.empty()) record.build_roots.push_back(r);
    record.installed_root = ENGINE_PACKAGE_INSTALLED_ROOT;
    return record;
}

const std::vector<std::string>& Package::roots() {
    PackageState& current = state();
    if (current.override_roots) return *current.override_roots;
    // The executable does not move while it runs: search once.
    if (!current.found_roots) {
        current.tried.clear();
        current.found_roots = find_roots(executable_path(), build_record(), &current.tried);
    }
    return *current.found_roots;
}

std::string Package::root() {
    const std::vector<std::string>& all = roots();
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> Package::searched() {
    roots();
    return state().override_roots ? *state().override_roots : state().tried;
}

void Package::set_root(std::string path) {
    state().override_roots = std::vector<std::string>{std::move(path)};
}

void Package::set_roots(std::vector<std::string> paths) {
    state().override_roots = std::move(paths);
}

void Package::reset() {
    state() = PackageState{};
}

std::string Package::path(std::string_view package_path) {
    if (package_path.empty()) return {};
    std::string first;
    for (const std::string& r : roots()) {
        std::string candidate = file_system::join_inside(r, package_path);
        if (candidate.empty()) return {};  // refused: the same for every root
        if (file_system::exists(candidate)) return candidate;
        if (first.empty()) first = std::move(candidate);
    }
    return first;
}

}  // namespace engine
