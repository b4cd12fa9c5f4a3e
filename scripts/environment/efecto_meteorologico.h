#pragma once

#include <memory>

#include "engine/math/vector2.h"
#include "engine/scene/node3d.h"

class VariacionMeteorologica;

// What the environment controller reads from and hands to a weather effect
// node under the cloud dome (rain, storm, sand, fog, heat, wind).
class efecto_meteorologico : public engine::Node3D {
public:
    using engine::Node3D::Node3D;

    // Strength 0..1: the effect's own result (storm, sand, fog, heat) or what
    // the controller gives it (wind, rain).
    double intensidad = 0.0;
    // Wind bearing as (world X, world Z) and wind strength, for the effects that drift.
    engine::Vector2 direccion{1.0, 0.0};
    double viento = 0.0;
    // The effect's random strength; null for the effects that have none.
    std::shared_ptr<VariacionMeteorologica> variacion;

    // Re-reads the settings (their own target), as after an options change.
    virtual void actualizar() {}
};
