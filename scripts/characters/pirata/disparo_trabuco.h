#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/bonos_partida.h"

// The blunderbuss: every discharge sends a cone of pellets from the muzzle
// toward the target. Pellet count, cone, charges and the second gun follow
// the run state in every step; the guns take turns and reload together.
class disparo_trabuco : public disparo_prueba, public ArmaPerdigones {
public:
    static constexpr int64_t MAX_PERDIGONES = 40;
    static constexpr double RETROCESO_PERDIGON = 0.1;

    disparo_trabuco();

    // Frozen when a discharge leaves.
    int64_t _disparo_actual = 0;
    int64_t _siguiente_disparo = 0;
    int64_t _perdigones_disparo = 10;
    double _dano_disparo = 15.75;
    double _alcance_disparo = 5.0;
    double _dispersion_disparo = 20.0;
    double _velocidad_disparo = VELOCIDAD_BASE;
    engine::RandomNumberGenerator _rng;

    void advance(double delta, apuntar_objetivo* model, engine::Node* target, bool ready_to_fire) override;
    void sincronizar_mejoras();
    double dano_por_perdigon(double dano_personaje) const;
    double dano_por_descarga(double dano_personaje) const;
    double dano_total(double dano_personaje) const override { return dano_por_descarga(dano_personaje); }
    void iniciar_recarga(engine::Node3D* model);
    engine::Vector3 _direccion_cono(const engine::Vector3& base, double grados);

protected:
    double cadencia_por_defecto() const override { return 1.0; }
};
