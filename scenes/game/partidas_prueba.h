#pragma once

namespace escenas {

// The developer test matches: the test match, the two-pistol test and the
// manga cowboy test on the first phase's arena, and the behaviours of the
// four test managers (the human cowboy sandbox has no scene of its own).
void registrar_partidas_prueba();

}  // namespace escenas
