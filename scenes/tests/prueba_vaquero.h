#pragma once

#include <memory>

namespace engine {
class Node;
}

namespace escenas {

inline constexpr const char* RUTA_PRUEBA_VAQUERO = "scenes/tests/prueba_vaquero";

// Developer scene: the cowboy on flat ground (with its collider on layer 1),
// the game camera, a light and practice targets; the first target stands 4 m in front of him.
std::unique_ptr<engine::Node> construir_prueba_vaquero();

}  // namespace escenas
