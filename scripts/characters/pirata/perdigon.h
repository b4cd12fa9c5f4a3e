#pragma once

#include <cstdint>

#include "scripts/tests/proyectil_prueba.h"

// One pellet of a blunderbuss discharge: a small player bullet that never
// bounces and asks the enemy it hits, when that one survives, for a little
// knockback under its discharge's id.
class perdigon : public proyectil_prueba {
public:
    static constexpr double RETROCESO = 0.1;

    int64_t shot_id = -1;
    double retroceso_distancia = 0.0;
    engine::Vector3 retroceso_direccion;

protected:
    void ready() override;
    void retroceso(engine::Node* victima) override;
};
