#pragma once

#include "scripts/audio/reproductor_fx.h"

// The teleport sound: starts on its first fixed step while the game runs.
class EfectoAnimadoFx : public ComportamientoFx {
public:
    bool iniciado = false;

    void paso_fisico(engine::AudioPlayer& reproductor, double delta) override;
};
