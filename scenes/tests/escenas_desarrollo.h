#pragma once

#include <memory>

namespace engine {
class Node;
}

// Scenes developers open by hand from the command line; the game's own
// screens never load them.
namespace escenas {

inline constexpr const char* RUTA_VISOR_DESIERTO = "scenes/tests/visor_isometrico";
inline constexpr const char* RUTA_COMBATE_TITAN = "scenes/tests/combate_titan";
inline constexpr const char* RUTA_VISOR_TITAN = "scenes/tests/visor_titan";

// The cowboy fighting robots in the desert under the isometric camera, with a help panel.
std::unique_ptr<engine::Node> construir_visor_desierto();
// The cowboy against one siege titan in the desert, with a status panel.
std::unique_ptr<engine::Node> construir_combate_titan();
// The titan's model on the sand under an orbiting camera.
std::unique_ptr<engine::Node> construir_visor_titan();

void registrar_escenas_desarrollo();

}  // namespace escenas
