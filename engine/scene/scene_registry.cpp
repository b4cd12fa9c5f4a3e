/*
 * Maps scene paths to builder functions in one table shared by the whole program, and runs the
 * builder anew for each instance asked for.
 */
#include "engine/scene/scene_registry.h"

#include <map>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
// Created on first use, so registration also works from static initialisers. std::less<> allows
// lookup by string_view without making a std::string.
std::map<std::string, SceneRegistry::Builder, std::less<>>& builders() {
    static std::map<std::string, SceneRegistry::Builder, std::less<>> map;
    return map;
}
}  // namespace

void SceneRegistry::register_scene(std::string path, Builder builder) {
    builders().insert_or_assign(std::move(path), std::move(builder));
}

bool SceneRegistry::has(std::string_view path) { return builders().find(path) != builders().end(); }

std::unique_ptr<Node> SceneRegistry::instantiate(std::string_view path) {
    auto it = builders().find(path);
    // An empty std::function counts as unknown here, since calling it would throw; has() still
    // reports its path.
    if (it == builders().end() || !it->second) {
        log_error("No scene registered at '" + std::string(path) + "'");
        return nullptr;
    }
    std::unique_ptr<Node> scene = it->second();
    if (!scene) log_error("The builder of '" + std::string(path) + "' returned no scene");
    return scene;
}

std::vector<std::string> SceneRegistry::paths() {
    std::vector<std::string> out;
    for (const auto& [path, builder] : builders()) out.push_back(path);
    return out;
}

void SceneRegistry::clear() { builders().clear(); }

}  // namespace engine
