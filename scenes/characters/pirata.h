#pragma once

#include <memory>

class pirata;

namespace escenas {

inline constexpr const char* RUTA_PIRATA = "scenes/characters/pirata";

// The pirate character: node `Vaquero` of class pirata, his figure under
// `Modelo` and the blunderbuss `Pistola`.
std::unique_ptr<pirata> construir_pirata();

}  // namespace escenas
