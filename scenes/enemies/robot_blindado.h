#pragma once

#include <memory>

class robot_blindado;

// The armoured robot scene: the behaviour, its selection ring and the
// four-armed skinned model.
namespace escena_robot_blindado {

inline constexpr const char* RUTA = "scenes/enemies/robot_blindado";

std::unique_ptr<robot_blindado> crear();

}  // namespace escena_robot_blindado
