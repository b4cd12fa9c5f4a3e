#pragma once

#include "engine/math/vector3.h"

// Spring follower of the first-person eye point: critically damped, at most
// 8 m/s² and 3 m/s, integrated at 120 substeps per second.
class seguimiento_primera_persona {
public:
    double rigidez = 64.0;
    double amortiguacion = 16.0;
    bool inicializado = false;
    engine::Vector3 posicion;
    engine::Vector3 velocidad_posicion;
    double yaw = 0.0;
    double pitch = 0.0;

    void reiniciar();
    void actualizar(double delta, const engine::Vector3& ojos, double yaw_destino, double pitch_destino);
    engine::Vector3 direccion() const;
};
