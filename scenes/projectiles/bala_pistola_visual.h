#pragma once

#include <memory>

namespace engine {
class Node;
}

namespace escenas {

inline constexpr const char* RUTA_BALA_PISTOLA_VISUAL = "scenes/projectiles/bala_pistola_visual";

// The look of a flying bullet: a short glowing streak along -z.
std::unique_ptr<engine::Node> construir_bala_pistola_visual();

}  // namespace escenas
