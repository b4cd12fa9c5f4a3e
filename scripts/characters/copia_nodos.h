#pragma once

#include <memory>

namespace engine {
class Node;
}

// Deep copy of a small model subtree (3D nodes and meshes with their
// transforms, visibility, materials and metadata). Meshes and materials are
// shared, as a scene copy shares its resources.
std::unique_ptr<engine::Node> copiar_nodos(const engine::Node* origen);
