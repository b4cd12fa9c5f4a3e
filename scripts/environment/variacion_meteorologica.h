#pragma once

#include "engine/core/random.h"
#include "engine/core/variant.h"

// A random strength in 0..1, redrawn after a random wait while random mode is
// armed; the manual value otherwise.
class VariacionMeteorologica {
public:
    explicit VariacionMeteorologica(double intervalo_min = 60.0, double intervalo_max = 180.0);

    engine::RandomNumberGenerator rng;  // seeded from entropy
    bool activo = false;
    double objetivo = 0.0;
    double restante = 0.0;
    double intervalo_min;
    double intervalo_max;

    void configurar(bool aleatorio, double manual);
    void avanzar(double delta);
    // Target first, then the wait.
    void sortear();

    engine::Dictionary capturar() const;
    void restaurar(const engine::Dictionary& datos);
};
