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

// Adds `Desierto` (with `Suelo`, its static collider `SueloFisico` on
// collision layer 1, and `Decoracion`) and `Arbustos` under the scene root, in
// that order and at the end of its children. Call it before adding the
// scene's `TerrenoInteractivo`, which reads them when it enters the tree.
// Nothing for a null root.
void construir(engine::Node* escena);

// Bakes the decoration's static props into a few merged meshes, as the other
// levels do with theirs; the cactus and rock nodes stay as empty markers.
// Call it once the terrain navigation has read them (the match manager does,
// when it is ready). Nothing when `escena` holds no desert built here.
// Returns the number of meshes merged.
int fusionar_decorado(engine::Node* escena);

}  // namespace nivel_desierto
