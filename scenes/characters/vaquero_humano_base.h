#pragma once

#include <memory>

#include "scripts/game/gestor_partida_vaquero_manga.h"

class cowboy_humano_base;

namespace escenas {

inline constexpr const char* RUTA_VAQUERO_HUMANO_BASE = gestor_partida_vaquero_manga::RUTA_PERSONAJE;

// The cowboy character: node `Vaquero` of class cowboy_humano_base with the
// dressed figure and the revolver `Pistola`.
std::unique_ptr<cowboy_humano_base> construir_vaquero_humano_base();

}  // namespace escenas
