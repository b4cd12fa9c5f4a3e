#pragma once

namespace engine {
class Node3D;
}

// The armoured robot's body: a broad olive-drab walker about 1.5 m tall with
// four clawed arms (two in front, two behind), hazard stripes and a red eye
// slit, rigidly skinned to its bones. It faces -z.
namespace modelo_robot_blindado {

// Adds "Modelo" (with the skeleton below it) under the robot and returns it.
engine::Node3D* construir(engine::Node3D* robot);

}  // namespace modelo_robot_blindado
