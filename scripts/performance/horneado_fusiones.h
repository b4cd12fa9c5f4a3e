#pragma once

namespace engine { class SceneTree; }

// The developer switch --hornear-fusiones: opens every playable game scene
// with the mobile profile on, spawns one enemy of every kind in it and saves
// each merged mesh to the package folder FusionMallas::DIRECTORIO, so a later
// run loads them instead of building them. Returns the exit code.
namespace horneado_fusiones {

int hornear(engine::SceneTree& arbol);

}  // namespace horneado_fusiones
