#pragma once

#include "scripts/audio/canal_sonido.h"

// The general channel: volume and switch of the "Master" bus.
class SonidoGeneral : public EstadoCanal<SonidoGeneral> {
public:
    static constexpr const char* BUS = "Master";
    static constexpr double VOLUMEN_INICIAL = 1.0;

    static void configurar();
};
