#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's package: the folders holding assets/ and shaders/. A package
// path such as "assets/data/x.json" is looked up in each root in order.
//
// An executable inside the folder it was built in uses the roots that build
// recorded: the build's own package folder (generated sounds, pictures, the
// build stamp) before the source tree (checked-in data). Any other executable
// (an installed or moved copy) takes the first folder holding assets/data
// among: its own folder, ../share/juego beside it, the configured install
// folder. Tests may point the package elsewhere: in-process with set_root(),
// and a run of the build's executable through an environment variable (its
// name given by the build) naming a stand-in for the build's own package folder.
class Package {
public:
    Package() = delete;

    // Where a build records its data (empty fields when none is recorded).
    struct Record {
        std::string build_folder;              // the executable must lie inside it
        std::vector<std::string> build_roots;  // searched in this order
        std::string installed_root;            // <prefix>/share/juego
    };

    // The roots searched, first match wins; empty when no package was found.
    static const std::vector<std::string>& roots();
    // The first root, or empty.
    static std::string root();
    static bool found() { return !roots().empty(); }
    // The folders that were tried, for the error when none holds the data.
    static std::vector<std::string> searched();

    // Overrides: one root, or several in order.
    static void set_root(std::string path);
    static void set_roots(std::vector<std::string> paths);
    // Drops the override and forgets the found roots.
    static void reset();

    // The search itself, for an executable at `executable_path` and a record.
    // `tried` receives the candidate folders in the order looked at.
    static std::vector<std::string> find_roots(const std::string& executable_path, const Record& record,
                                               std::vector<std::string>* tried = nullptr);
    // The record compiled into this build, its generated root replaced by the
    // environment's stand-in when one is set.
    static Record build_record();

    // Absolute path of a package path: the file in the first root that holds
    // it, else where it would be in the first root. Empty when the path is
    // empty, absolute, has a ".." component or there is no root.
    static std::string path(std::string_view package_path);
};

}  // namespace engine
