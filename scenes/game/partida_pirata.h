#pragma once

#include <memory>

class gestor_partida_pirata;

namespace escenas {

// The pirate's game scene: the desert arena of the cowboy's scene under the
// pirate's match manager, which puts the pirate in it (and his port, once
// that level exists).
std::unique_ptr<gestor_partida_pirata> construir_partida_pirata();

// Registers the pirate's character scene and his game scene under the paths
// the run state names.
void registrar_escenas_pirata();

}  // namespace escenas
