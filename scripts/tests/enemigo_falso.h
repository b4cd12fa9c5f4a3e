#pragma once

#include <cstdint>

#include "engine/core/signal.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"

// A stand-in enemy for scenes that try spawning and targeting without
// combat: scenes aim at it and count it like any enemy, but it has no health
// and no hit sphere, so bullets do it no harm.
class enemigo_falso : public engine::Node3D, public ObjetivoEnemigo {
public:
    enemigo_falso();
    ~enemigo_falso() override;

    double spawn_angle = 0.0;
    int64_t enemy_number = 0;
    engine::Signal<> murio;

    void set_selected(bool) override {}
    // No health to lose: only recibir_dano() kills it.
    void take_damage(double) override {}
    // Dies at once.
    void recibir_dano();

protected:
    void enter_tree() override;
};
