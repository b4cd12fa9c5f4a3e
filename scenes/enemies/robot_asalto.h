#pragma once

#include <memory>

class robot_asalto;

// The assault robot scene: the behaviour, its status label, selection ring
// and the skinned model.
namespace escena_robot_asalto {

inline constexpr const char* RUTA = "scenes/enemies/robot_asalto";

std::unique_ptr<robot_asalto> crear();

}  // namespace escena_robot_asalto
