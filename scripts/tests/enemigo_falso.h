#pragma once

#include <cstdint>

#include "engine/core/signal.h"
#include "engine/scene/node3d.h"

// A stand-in enemy for scenes that try spawning and targeting without
// combat: no health, no radius, so bullets never hit it.
class enemigo_falso : public engine::Node3D {
public:
    enemigo_falso();

    bool alive = true;
    double spawn_angle = 0.0;
    int64_t enemy_number = 0;
    engine::Signal<> murio;

    void set_selected(bool) {}
    // Dies at once.
    void recibir_dano();

protected:
    void enter_tree() override;
};
