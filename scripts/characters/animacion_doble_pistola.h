#pragma once

#include "engine/math/transform3d.h"
#include "scripts/characters/desenfundar_pistola.h"

// The cowboy with a revolver in each hand: each arm draws its own gun from its
// own holster, both aim at the target, each gun kicks on its own shot and both
// cylinders swing out during the reload. Works on the revolver animator's
// fields through `controller`; the weapon makes the left gun.
class animacion_doble_pistola : public PoseDobleRevolver {
public:
    static constexpr double RETROCESO = 0.035;
    static constexpr double GIRO_RETROCESO_GRADOS = 7.0;
    static constexpr double AJUSTE_MINIMO = 0.45;
    static constexpr int REFINAMIENTOS = 6;

    engine::Transform3D left_chamber_rest;
    bool initialized = false;

    void advance(double delta, bool detected, engine::Node* target) override;

private:
    objetivos::Casts objetivo_;  // the target's casts (aim point)
};
