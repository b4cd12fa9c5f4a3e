#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

class apuntar_objetivo;

// An enemy plasma bolt: flies straight through everything and can hit only
// its target, a sphere about the player's chest.
class proyectil_plasma : public engine::Node3D {
public:
    static constexpr double RADIO_CONTACTO = 0.38;
    static constexpr double ALTURA_CONTACTO = 1.0;
    static constexpr double INFINITO = std::numeric_limits<double>::infinity();

    proyectil_plasma();
    ~proyectil_plasma() override;

    engine::ObjectRef<apuntar_objetivo> target;
    engine::Vector3 direction{0.0, 0.0, -1.0};
    double speed = 7.0;
    double damage = 60.0;
    double remaining = 12.0;
    engine::ObjectRef<engine::Node> atacante;
    uint64_t id_atacante = 0;
    engine::Vector3 origen_disparo{INFINITO, INFINITO, INFINITO};
    std::string tipo_ataque = "Proyectil de plasma";
    bool finished = false;

    // Contact of a move against a sphere: the fraction of the move at which
    // it touches (0 when it starts inside), or -1 when it does not within it.
    static double contacto(const engine::Vector3& posicion, const engine::Vector3& movimiento,
                           const engine::Vector3& centro, double radio);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    void terminar();
    bool visual_hecho_ = false;
};
