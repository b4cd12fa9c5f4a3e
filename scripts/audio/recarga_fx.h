#pragma once

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "scripts/audio/reproductor_fx.h"

// The reload sound: follows the reload of `personaje`, stretched to its
// reload time, and ends the moment the reload ends or the character dies.
class RecargaFx : public ComportamientoFx {
public:
    engine::ObjectRef<engine::Node> personaje;
    bool iniciado = false;

    void paso_fisico(engine::AudioPlayer& reproductor, double delta) override;
};
