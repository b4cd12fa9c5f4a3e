#pragma once

namespace engine {
class Node3D;
}

// The red selection ring on the ground under an enemy ("Objetivo", hidden
// until the player selects the enemy).
namespace marca_objetivo {

engine::Node3D* anadir(engine::Node3D* enemigo);

}  // namespace marca_objetivo
