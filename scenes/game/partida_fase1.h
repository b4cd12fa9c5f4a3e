#pragma once

#include <memory>

class gestor_partida;

namespace escenas {

inline constexpr const char* RUTA_PARTIDA_FASE1 = "scenes/game/partida_fase1";
inline constexpr const char* RUTA_OLEADAS_FASE1 = "assets/data/oleadas_fase1";

// The cowboy's game scene: the desert arena and its terrain service, the
// cowboy, the enemy container, the wave manager, experience, bonuses, the
// afternoon sun, the world environment, the game camera and the interface
// layer, under the match manager.
std::unique_ptr<gestor_partida> construir_partida_fase1();
// The same content under a given root: the per-character scenes and the
// test matches (variants of the match manager) reuse it.
void montar_partida_desierto(gestor_partida* raiz);

// Registers the game scenes under their paths.
void registrar_escenas_partida();

}  // namespace escenas
