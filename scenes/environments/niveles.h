#pragma once

namespace escenas {

// Registers the level scenes (street crossing, pirate port and its lighter
// layout) and the scripts of their builders and terrain variants.
void registrar_escenas_niveles();

}  // namespace escenas
