#pragma once

#include <memory>

class gestor_partida_ganster;

namespace escenas {

// The gangster's game scene: the desert arena of the cowboy's scene under
// the gangster's match manager, which puts the gangster in it.
std::unique_ptr<gestor_partida_ganster> construir_partida_ganster();

// Registers it under the run state's gangster game scene path.
void registrar_partida_ganster();

}  // namespace escenas
