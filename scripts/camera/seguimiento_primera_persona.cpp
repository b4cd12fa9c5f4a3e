/*
 * Pulls the eye position after its target with a damped spring; the first actualizar() after
 * reiniciar() jumps straight there, and later calls leave yaw and pitch to the caller.
 */
#include "scripts/camera/seguimiento_primera_persona.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

using engine::Vector3;

void seguimiento_primera_persona::reiniciar() {
    inicializado = false;
    velocidad_posicion = Vector3();
}

void seguimiento_primera_persona::actualizar(double delta, const Vector3& ojos, double yaw_destino,
                                             double pitch_destino) {
    if (!inicializado) {
        posicion = ojos;
        yaw = yaw_destino;
        pitch = pitch_destino;
        inicializado = true;
        return;
    }
    const double t = std::isfinite(delta) ? engine::math::clamp(delta, 0.0, 0.1) : 0.0;
    if (t == 0.0) return;
    // Steps last at most 1/120 s, so a slow frame does not upset the spring: 0.02 s gives 2.4,
    // rounded up to 3 steps.
    const int n = std::max(1, static_cast<int>(std::ceil(t * 120.0)));
    const double dt = t / n;
    for (int i = 0; i < n; ++i) {
        const Vector3 fuerza = ((ojos - posicion) * rigidez - velocidad_posicion * amortiguacion).limit_length(8.0);
        velocidad_posicion = (velocidad_posicion + fuerza * dt).limit_length(3.0);
        posicion += velocidad_posicion * dt;
    }
}

Vector3 seguimiento_primera_persona::direccion() const {
    return Vector3(-std::sin(yaw), 0.0, -std::cos(yaw)) * std::cos(pitch) + Vector3(0, -1, 0) * std::sin(pitch);
}
