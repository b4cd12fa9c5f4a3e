#pragma once

#include "engine/core/random.h"

// Hover height of a flying enemy: drifts between the lower and the upper half
// of its band every few seconds, and sinks or rises quickly to the attack
// height while attacking.
class altura_vuelo {
public:
    static constexpr double ALTURA_ATAQUE = 0.98;

    engine::RandomNumberGenerator rng;
    double minimo = 0.7;
    double maximo = 1.7;
    double altura = 0.85;
    double velocidad = 0.0;
    double destino = 0.85;
    double restante = 0.0;

    void reiniciar(double base, double amplitud);
    double avanzar(double delta, bool ataque = false);
};
