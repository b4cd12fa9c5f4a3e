#pragma once

#include "scripts/environment/terreno_interactivo.h"
#include "scripts/game/origen_apariciones.h"

// The terrain navigation of the street crossing: blockers and slow zones from
// the level's markers, and enemies drawn onto the four street arms.
class terreno_urbano : public terreno_interactivo, public OrigenApariciones {
public:
    static constexpr const char* SCRIPT = "scripts/environment/terreno_urbano";
    static constexpr double MARGEN_ACERA = 0.25;

    // Lateral offset first, then the arm, from the same generator.
    double angulo_aparicion(engine::RandomNumberGenerator& rng) override;

protected:
    void recoger_obstaculos() override;
};
