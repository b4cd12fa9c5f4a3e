#pragma once

#include "scripts/audio/reproductor_fx.h"

// The drone's engine hum: silent while the drone arrives or once it is dead;
// loops only while the game runs, so a pause lets the current pass run out
// and the hum starts again from the beginning on resume.
class MotorDronFx : public ComportamientoFx {
public:
    void cuadro(engine::AudioPlayer& reproductor, double delta) override;
};
