#pragma once

#include "engine/core/variant.h"
#include "engine/math/vector2.h"
#include "scripts/environment/efecto_deslizante.h"

namespace particulas_meteorologicas {
class MallaParticulas;
}

// The sand storm `ArenaDesierto`: drifting veils and grains, damped by a wet
// ground. The controller reads its strength back for the light and the fog.
class arena_desierto : public efecto_deslizante {
public:
    static constexpr const char* RUTA = "scripts/environment/arena_desierto";
    static constexpr int VELOS = 72, VELOS_MOVIL = 40;
    static constexpr int GRANOS = 256, GRANOS_MOVIL = 128;
    static constexpr double PERIODO_DESPLAZAMIENTO = 28.0;

    arena_desierto();

    double ciclo = 0.0;
    engine::Vector2 desplazamiento;
    particulas_meteorologicas::MallaParticulas* velos = nullptr;
    particulas_meteorologicas::MallaParticulas* granos = nullptr;

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void enviar(double fuerza, double dia);
};
