#pragma once

#include <memory>

class continuacion_personaje;
class preparacion_partida;

namespace escenas {

// The between-phase hub and the coin-upgrade screen, each with its whole
// control tree, full-rect.
std::unique_ptr<preparacion_partida> construir_preparacion_partida();
std::unique_ptr<continuacion_personaje> construir_continuacion_personaje();

// Registers both under their scene paths.
void registrar_escenas_entre_fases();

}  // namespace escenas
