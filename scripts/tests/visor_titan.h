/*
 * Keeps the orbit as two angles in radians and a distance from centro, with the starting values as
 * constants so that the reset key can restore them.
 */
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

// Developer viewer: a camera orbiting the siege titan's model.
class visor_titan : public engine::Node3D {
public:
    static constexpr double ANGULO = 3.69;
    static constexpr double ELEVACION = 0.38;
    static constexpr double DISTANCIA = 8.0;

    visor_titan();

    double angulo = ANGULO;
    double elevacion = ELEVACION;
    double distancia = DISTANCIA;
    engine::Vector3 centro{0.0, 1.45, 0.0};

    void colocar_camara();

protected:
    void ready() override;
    void unhandled_input(engine::InputEvent& event) override;
};
