#pragma once

#include <cstdint>

#include "engine/math/vector3.h"

class enemigo_esfera;

// Per-shot knockback of one enemy: the pushes of one shot id add up to at
// most a metre, each runs as a short eased slide, and the enemy holds still a
// moment after it.
class retroceso_disparo {
public:
    static constexpr double DURACION = 0.15;
    static constexpr double RECUPERACION = 0.1;
    static constexpr double LIMITE_POR_DISPARO = 1.0;
    static constexpr double PARTE_JEFE = 0.25;

    bool activo = false;
    double elapsed = 0.0;
    engine::Vector3 origen;
    engine::Vector3 destino;
    int64_t shot_actual = -1;
    double acumulado = 0.0;

    void aplicar(enemigo_esfera* enemigo, int64_t shot_id, const engine::Vector3& direccion, double cantidad);
    // True when it moved the enemy this step; the enemy then skips its own step.
    bool avanzar(double delta, enemigo_esfera* enemigo);
};
