#pragma once

#include <memory>

class centinela_plasma;

// The plasma sentinel scene: the behaviour, its selection ring and the
// flying body with the model.
namespace escena_centinela_plasma {

inline constexpr const char* RUTA = "scenes/enemies/centinela_plasma";

std::unique_ptr<centinela_plasma> crear();
// Adds the scene's children to a sentinel node not yet in the tree.
void montar(centinela_plasma& centinela);

}  // namespace escena_centinela_plasma
