#pragma once

#include "scripts/audio/canal_sonido.h"

// The music channel: volume and switch of the "Musica" bus, which stands
// GANANCIA_DB below the channel's volume.
class SonidoMusica : public EstadoCanal<SonidoMusica> {
public:
    static constexpr const char* BUS = "Musica";
    static constexpr double GANANCIA_DB = -12.0;
    static constexpr double VOLUMEN_INICIAL = 1.0;

    // Creates the bus when missing, then sets its volume and mute.
    static void configurar();
};
