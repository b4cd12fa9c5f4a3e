#pragma once

namespace engine {
class Node;
}

// The world around every game scene: the sun `SolTarde`, the world
// environment `Ambiente` (sky shader and the level's base fog) and the cloud
// dome `CieloOeste` with the environment controller `HoraDesierto` and the
// weather effects (rain, storm, sand, heat, fog, wind) under it.
// The levels change only their geometry, so they share this.
namespace ambientacion_escena {

inline constexpr double RADIO_CUPULA = 95.0;

// Adds the three nodes at the end of the scene root's children. Nothing for a null root.
void construir(engine::Node* escena);

}  // namespace ambientacion_escena
