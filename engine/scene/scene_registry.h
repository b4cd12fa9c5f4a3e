#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// Scene path -> builder. Filled by explicit registration calls at start-up.
class SceneRegistry {
public:
    using Builder = std::function<std::unique_ptr<Node>()>;

    SceneRegistry() = delete;

    // Replaces a builder already registered under `path`.
    static void register_scene(std::string path, Builder builder);
    static bool has(std::string_view path);
    // A fresh, detached instance; nullptr (and an error log) when the path is
    // unknown or its builder returns nothing.
    static std::unique_ptr<Node> instantiate(std::string_view path);
    static std::vector<std::string> paths();  // sorted
    static void clear();
};

}  // namespace engine
