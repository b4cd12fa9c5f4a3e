#pragma once

namespace engine {
class Node3D;
}

// The assault robot's body: a small red-orange walker about a metre tall with
// a yellow visor, rigidly skinned to the walk's bones. It faces -z.
namespace modelo_robot_asalto {

// Adds "Modelo" (with the skeleton below it) under the robot and returns it.
engine::Node3D* construir(engine::Node3D* robot);

}  // namespace modelo_robot_asalto
