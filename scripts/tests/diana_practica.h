#pragma once

#include <cstdint>

#include "engine/core/signal.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"

// A practice target for the developer scenes: a still "enemy" that offers what
// real enemies offer the player (group, life, hit sphere, aim point, marker).
class diana_practica : public engine::Node3D, public ObjetivoEnemigo {
public:
    diana_practica();
    ~diana_practica() override;

    double health = 100000.0;
    // Height of the aim point above the origin.
    double altura_mira = 1.0;
    int64_t impactos = 0;
    bool seleccionada = false;
    // With `con_modelo`, ready() builds the visible post and marker.
    bool con_modelo = true;

    engine::Signal<double> dano_recibido;
    engine::Signal<> murio;

    void set_selected(bool selected) override;
    std::optional<engine::Vector3> get_aim_position() const override;
    void take_damage(double damage) override;

protected:
    void ready() override;
};
