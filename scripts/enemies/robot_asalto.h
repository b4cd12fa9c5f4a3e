#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "scripts/tests/enemigo_esfera.h"

class apuntar_objetivo;
class desplazamiento_enemigo;
class marcha_robot;
class punetazo_robot;

// The small, quick walker: it walks up to the player, throws one timed punch
// with its left arm, backs off, pauses and comes again. Each punch that lands
// costs it the player's contact damage.
class robot_asalto : public enemigo_esfera {
public:
    enum class State { APPROACH, PUNCH, RETREAT, PAUSE };

    static constexpr double BODY_SIZE = 0.5;
    static constexpr double CONTACT_DISTANCE = 1.05 * BODY_SIZE;
    static constexpr double HIT_DISTANCE = 1.4 * BODY_SIZE;
    // An approach ends within this much of the contact distance: the walk
    // stops short of it by rounding about one time in seven.
    static constexpr double TOLERANCIA_CONTACTO = 0.005;
    static constexpr double IMPACTO = 14.0 / 24.0;
    static constexpr double ALTURA_MIRA = 0.98 * BODY_SIZE;
    static constexpr double DISTANCIA_RETIRADA = 0.9;
    static constexpr double PAUSA = 0.25;
    static constexpr double GIRO = 4.0;

    robot_asalto();
    ~robot_asalto() override;

    // Tuning.
    double attack_damage = 20.0;
    double punch_duration = 1.0;
    double march_stride_min = 0.18;
    double march_stride_max = 0.48;
    double march_step_time = 0.26;
    double march_foot_lift = 0.075;
    double march_crouch = 0.1;
    double march_crouch_base = 0.055;
    double march_bob = 0.012;
    double march_sway = 0.014;
    double march_arm_swing = 0.1;
    double march_body_lean = 0.05;
    double march_toe_off = 0.3;
    double march_blend_time = 0.22;
    double march_reach_limit = 0.94;
    double march_release_time = 0.14;
    double march_recover_time = 0.18;
    std::string punch_arm = "L";
    double punch_extension = 0.96;
    double punch_blend_in = 0.14;
    double punch_blend_out = 0.18;

    // State.
    State state = State::APPROACH;
    double elapsed = 0.0;
    bool hit_applied = false;
    engine::Vector3 retreat_goal;
    int64_t attacks_landed = 0;

    std::shared_ptr<desplazamiento_enemigo> navigation;
    std::shared_ptr<marcha_robot> march;
    std::shared_ptr<punetazo_robot> punch;

    void respawn() override;
    void take_damage(double damage) override;
    std::optional<engine::Vector3> get_aim_position() const override;
    std::optional<engine::Vector3> get_attack_contact_position() const override;
    const std::shared_ptr<desplazamiento_enemigo>* campo_navigation() const override { return &navigation; }
    int64_t get_attacks_landed() const override { return attacks_landed; }
    double* campo_escalable(std::string_view nombre) override;

    void setup_march();
    void start_punch();
    void end_punch();
    void walk(double delta, double distance, const engine::Vector3& to_player);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    void cambiar(State siguiente);
};
