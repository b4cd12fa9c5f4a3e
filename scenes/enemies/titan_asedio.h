#pragma once

#include <memory>

class titan_asedio;

// The siege titan scene: the behaviour, its status label, selection ring and
// the rigid-piece model.
namespace escena_titan_asedio {

inline constexpr const char* RUTA = "scenes/enemies/titan_asedio";

std::unique_ptr<titan_asedio> crear();

}  // namespace escena_titan_asedio
