#pragma once

#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"

namespace juego_test {

// The three sound channels back to their start values.
inline void reiniciar_canales_sonido() {
    SonidoGeneral::reiniciar();
    SonidoFX::reiniciar();
    SonidoMusica::reiniciar();
}

}  // namespace juego_test
