#pragma once

namespace engine {
class Node;
}

// The cowboy's desert: the ground `Suelo` (its heights follow the terrain
// navigation's own height function, flat near the centre) with its collider,
// the decoration `Desierto/Decoracion` with the cacti `Cactus_*` and rocks
// `Roca_*` that the navigation turns into blockers and slow zones, and the
// shrubs `Arbustos`. Always the same layout.
namespace nivel_desierto {

inline constexpr double LADO_SUELO = 64.0;
inline constexpr int DIVISIONES_SUELO = 127;  // 129 x 129 vertices, 0.5 m apart
inline constexpr double LADO_COLISION = 52.0;

// Adds `Desierto` and `Arbustos` under the scene root (in that order, at the
// end of its children), ready before any sibling added after them.
void construir(engine::Node* escena);

}  // namespace nivel_desierto
