#pragma once

#include <memory>

class centinela_plasma;

// The plasma sentinel scene: the behaviour, its selection ring and the
// flying body with the model.
namespace escena_centinela_plasma {

inline constexpr const char* RUTA = "scenes/enemies/centinela_plasma";
inline constexpr const char* RUTA_EXPLORADOR = "scenes/enemies/centinela_explorador";
inline constexpr double VIDA_EXPLORADOR = 144.0;
inline constexpr double DANO_EXPLORADOR = 12.0;

std::unique_ptr<centinela_plasma> crear();
// The scout: the same sentinel with lighter tuning, for the first phase, where
// a fresh cowboy cannot yet win a duel against the full one.
std::unique_ptr<centinela_plasma> crear_explorador();
// Adds the scene's children to a sentinel node not yet in the tree.
void montar(centinela_plasma& centinela);

}  // namespace escena_centinela_plasma
