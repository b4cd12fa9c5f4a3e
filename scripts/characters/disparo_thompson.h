#pragma once

#include "engine/core/random.h"
#include "scripts/characters/disparo_prueba.h"

// The gangster's Thompson: faster, weaker bullets from a bigger magazine, a
// random spread that narrows with the character's aim, and an alignment test
// that accepts anything the spread cone can reach.
class disparo_thompson : public disparo_prueba {
public:
    static constexpr double DISPERSION_MAXIMA = 12.0;  // degrees, full angle, at aim 0

    disparo_thompson();

    engine::RandomNumberGenerator dispersion_rng;

    // Full angle of the spread cone, in degrees.
    double dispersion_grados() const;
    bool muzzle_aligned(engine::Node3D* muzzle, engine::Node* target, engine::Node3D* model = nullptr) const override;
    engine::Vector3 direccion_disparo(engine::Node3D* muzzle) override;

protected:
    double cadencia_por_defecto() const override { return 8.0; }
};
