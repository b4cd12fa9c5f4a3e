#pragma once

#include <string>
#include <string_view>

namespace engine {

// The game's package: the folder holding assets/ (and scenes, shaders...).
// Found once from the executable's location; tests may point it elsewhere.
class Package {
public:
    Package() = delete;

    // The override when set, else the nearest ancestor of the executable's
    // folder that holds an "assets" folder; empty when there is none.
    static std::string root();
    static void set_root(std::string path);
    // Drops the override and forgets the found root.
    static void reset();

    // Nearest folder, from `start` upwards, that holds an "assets" folder.
    static std::string find_root_from(std::string_view start);

    // Absolute path of a package path such as "assets/data/x.json"; empty
    // when the path is empty, absolute, has a ".." component or there is no root.
    static std::string path(std::string_view package_path);
};

}  // namespace engine
