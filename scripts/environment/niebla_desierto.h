#pragma once

#include "engine/core/variant.h"
#include "engine/math/vector2.h"
#include "scripts/environment/efecto_deslizante.h"

namespace particulas_meteorologicas {
class MallaParticulas;
}

// The slow fog banks `NieblaDesierto`, thinned by the wind. The controller
// reads its strength back for the light and the fog.
class niebla_desierto : public efecto_deslizante {
public:
    static constexpr const char* RUTA = "scripts/environment/niebla_desierto";
    static constexpr int BANCOS = 24, BANCOS_MOVIL = 12;
    static constexpr double PERIODO_DESPLAZAMIENTO = 28.0;

    niebla_desierto();

    double ciclo = 0.0;
    engine::Vector2 desplazamiento;
    particulas_meteorologicas::MallaParticulas* bancos = nullptr;

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void enviar(double fuerza, double dia);
};
