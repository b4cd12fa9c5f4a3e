#pragma once

#include <cstdint>

#include "engine/math/vector3.h"

// Arena radii, in metres on the horizontal plane from the arena centre.
struct ReglasAlcance {
    static constexpr int64_t UNITS = 10;
    static constexpr double METERS_PER_UNIT = 1.0;
    static constexpr double SPAWN_EXTRA_UNITS = 4.0;
    // Derived from the base constants so that changing them moves both radii.
    // The aiming radius: the character never fires at anything farther.
    static constexpr double MAX_RADIUS = static_cast<double>(UNITS) * METERS_PER_UNIT;
    // The ring on which enemies appear.
    static constexpr double SPAWN_RADIUS = (static_cast<double>(UNITS) + SPAWN_EXTRA_UNITS) * METERS_PER_UNIT;

    // min(MAX_RADIUS, the weapon's range).
    static double alcance_efectivo(double alcance_arma);
    // Whether `objetivo` lies within the effective reach of `origen`, measured
    // on the horizontal plane, boundary included.
    static bool en_alcance(const engine::Vector3& origen, const engine::Vector3& objetivo, double alcance_arma);
    // The spawn-ring point of an enemy: (14 cos a, its radius, 14 sin a).
    static engine::Vector3 punto_aparicion(double angulo, double radio_enemigo);
};
