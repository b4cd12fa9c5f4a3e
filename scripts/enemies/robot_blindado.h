#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "scripts/tests/enemigo_esfera.h"

class animacion_blindado;
class apuntar_objetivo;
class desplazamiento_enemigo;

// The slow, tough walker with four arms: it walks up to the player, winds
// up, spins its chest a full turn with the arms spread (up to four hits all
// around it), recovers, backs off, waits and comes again.
class robot_blindado : public enemigo_esfera {
public:
    enum class State { APPROACH, WINDUP, SWEEP, RECOVER, RETREAT, WAIT };

    static constexpr double ALTURA_MIRA = 0.78;
    static constexpr double TOLERANCIA_CONTACTO = 0.005;
    static constexpr double HOLGURA_BARRIDO = 0.92;
    static constexpr double ESPERA = 0.4;
    static constexpr double GIRO = 3.5;
    static constexpr double LLEGADA_RETIRADA = 0.035;

    robot_blindado();
    ~robot_blindado() override;

    // Tuning.
    double max_health = 120.0;
    double walking_speed = 1.07;
    double sweep_damage = 10.0;
    double windup_seconds = 0.35;
    double sweep_seconds = 0.56;
    double recover_seconds = 0.35;
    double retreat_distance = 0.85;
    double contact_distance = 1.05;
    double hit_distance = 1.25;

    // State.
    State state = State::APPROACH;
    double elapsed = 0.0;
    double extension = 0.0;
    double spin = 0.0;
    int hit_index = 0;
    int64_t attacks_landed = 0;
    engine::Vector3 retreat_goal;

    std::shared_ptr<animacion_blindado> motion;
    std::shared_ptr<desplazamiento_enemigo> navigation;

    void respawn() override;
    void take_damage(double damage) override;
    double get_max_health() const override { return max_health; }
    std::optional<engine::Vector3> get_aim_position() const override;
    std::optional<engine::Vector3> get_attack_contact_position() const override;
    const std::shared_ptr<desplazamiento_enemigo>* campo_navigation() const override { return &navigation; }
    int64_t get_attacks_landed() const override { return attacks_landed; }
    double* campo_escalable(std::string_view nombre) override;

    void change_state(State next);
    void face(const engine::Vector3& direction, double delta);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
};
