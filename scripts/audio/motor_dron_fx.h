#pragma once

#include "engine/core/object.h"
#include "scripts/audio/reproductor_fx.h"

class ActorConVida;
namespace engine {
class Node;
}

// The drone's engine hum: silent while the drone arrives or once it is dead;
// loops only while the game runs, so a pause lets the current pass run out
// and the hum starts again from the beginning on resume.
class MotorDronFx : public ComportamientoFx {
public:
    void cuadro(engine::AudioPlayer& reproductor, double delta) override;

private:
    // The drone as last cast, so each frame skips the cross-cast while the
    // player stays under the same node.
    engine::ObjectRef<engine::Node> dron_;
    ActorConVida* vivo_ = nullptr;
};
