#pragma once

#include <memory>

class tiendas;

namespace escenas {

// One crystal shop screen, full-rect: the weapon shop with neither flag,
// the character shop with `personaje`, the game shop with `juego`.
std::unique_ptr<tiendas> construir_tienda(bool personaje, bool juego);

// Registers the three shops under their scene paths.
void registrar_escenas_tiendas();

}  // namespace escenas
