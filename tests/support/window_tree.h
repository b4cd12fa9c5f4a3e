#pragma once

#include <memory>

#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"

namespace test {

// A tree whose root is a window of the given size; nothing opens a display,
// so it draws through the null renderer.
inline std::unique_ptr<engine::SceneTree> window_tree(int width, int height) {
    auto window = std::make_unique<engine::Window>();
    window->set_size(engine::Vector2(width, height));
    return std::make_unique<engine::SceneTree>(std::move(window));
}

}  // namespace test
