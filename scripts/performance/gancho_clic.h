#pragma once

#include <functional>

namespace engine {
class Node;
class Object;
}  // namespace engine

// Gives `nodo` its click: `clic` runs when a button of any kind is pressed
// down (not on release) or a tab container changes its tab, once per control
// and receiver however often it enters the tree. The connection dies with
// `receptor`. False for any other node.
bool conectar_clic(engine::Node* nodo, const engine::Object* receptor, std::function<void()> clic);
