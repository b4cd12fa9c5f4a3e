#pragma once

#include <memory>

class ganster_humano;

namespace escenas {

inline constexpr const char* RUTA_GANSTER = "scenes/characters/ganster";

// The gangster character: node `Vaquero` of class ganster_humano with the
// suited figure and the Thompson `Pistola`.
std::unique_ptr<ganster_humano> construir_ganster();

}  // namespace escenas

// Registers the gangster's scenes: the character and his game scene.
void registrar_escenas_ganster();
