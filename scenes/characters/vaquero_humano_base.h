#pragma once

#include <memory>

class cowboy_humano_base;

namespace escenas {

inline constexpr const char* RUTA_VAQUERO_HUMANO_BASE = "scenes/characters/vaquero_humano_base";

// The cowboy character: node `Vaquero` of class cowboy_humano_base with the
// dressed figure and the revolver `Pistola`.
std::unique_ptr<cowboy_humano_base> construir_vaquero_humano_base();

}  // namespace escenas
