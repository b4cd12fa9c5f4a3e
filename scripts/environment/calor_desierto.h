#pragma once

#include "engine/core/variant.h"
#include "scripts/environment/efecto_deslizante.h"

namespace particulas_meteorologicas {
class MallaParticulas;
}

// The heat shimmer `CalorDesierto` over the ground: gone at night, damped by
// wetness, clouds, fog and sand; it ripples faster in the wind.
class calor_desierto : public efecto_deslizante {
public:
    static constexpr const char* RUTA = "scripts/environment/calor_desierto";
    static constexpr int ONDAS = 16, ONDAS_MOVIL = 8;
    static constexpr double ALTURA = 0.65;

    calor_desierto();

    double fase = 0.0;
    particulas_meteorologicas::MallaParticulas* ondas = nullptr;

    // The shown strength for a glide value and the conditions around it.
    static double fuerza(double valor, double dia, double humedad, double nubes, double niebla, double arena);

protected:
    void enter_tree() override;
    void process(double delta) override;
};
