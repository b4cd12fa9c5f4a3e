#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/scene/node3d.h"

// A loot pickup: it lies still for `espera` seconds, then flies straight to the
// player and, on arrival, credits `cantidad` of its currency to the run and
// frees itself. It counts as pending loot (group `botin_pendiente`) from its
// creation until it is collected, so the match waits for it.
class moneda_recogible : public engine::Node3D {
public:
    static constexpr const char* GRUPO = "botin_pendiente";
    static constexpr double GIRO = 2.8;              // rad/s of `Modelo` about the vertical
    static constexpr double VELOCIDAD = 9.0;         // m/s while flying
    static constexpr double ALTURA_OBJETIVO = 0.65;  // above the player's origin
    static constexpr double DISTANCIA_RECOGIDA = 0.12;

    moneda_recogible();
    ~moneda_recogible() override;

    engine::ObjectRef<engine::Node3D> jugador;
    int64_t cantidad = 1;
    std::string divisa = "monedas";
    double espera = 1.0;
    bool recogida = false;

    // Pitch of the collection sound for a currency.
    static double tono_recogida(const std::string& divisa);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    void recoger();
};
