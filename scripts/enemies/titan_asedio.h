#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/transform3d.h"
#include "scripts/tests/enemigo_esfera.h"

namespace engine {
class MeshInstance3D;
}
class animacion_titan;
class desplazamiento_enemigo;

// The boss walker: it closes in to a personal radius around the player,
// circles there, and between laps either fires a plasma bolt from its right
// arm's cannon or crouches, leaps next to the player, punches with its left
// fist and jumps back.
class titan_asedio : public enemigo_esfera {
public:
    // In this order: the duel scene names them by number.
    enum class State { APPROACH, ORBIT, CHARGE, JUMP, PUNCH, RETURN, RECOVER, WINDUP, PUSHBACK, LAND };

    static constexpr double RADIO_IMPACTO = 0.9;
    static constexpr double RADIO_CUERPO = 1.25;
    static constexpr double GIRO = 3.0;
    static constexpr double ALTURA_MIRA = 1.9;
    static constexpr double ALCANCE_PUNETAZO = 2.1;
    static constexpr double DISTANCIA_ATERRIZAJE = 1.35;
    // The landed punch shoves the player this far, eased over the first part of the recoil.
    static constexpr double EMPUJE_JUGADOR = 0.9;
    static constexpr double DURACION_EMPUJE = 0.2;
    // The shoved player's body against the blockers, and how far above him the ground is looked for.
    static constexpr double RADIO_JUGADOR = 0.3;
    static constexpr double ALTO_SONDA_JUGADOR = 1.5;

    struct Parte {
        engine::ObjectRef<engine::MeshInstance3D> node;
        engine::Transform3D rest;
    };
    struct Extremidad {
        engine::Vector3 pivot;
        std::vector<Parte> parts;
    };

    titan_asedio();
    ~titan_asedio() override;

    // Tuning; the phase scaling multiplies health, damage and the speeds.
    double max_health = 800.0;
    double ranged_damage = 6.0;
    double punch_damage = 12.0;
    double orbit_radius = 4.4;
    double approach_speed = 1.6;
    double orbit_speed = 1.5;
    double orbit_angular_speed = 0.25;

    // State.
    State state = State::APPROACH;
    double elapsed = 0.0;
    engine::RandomNumberGenerator decision_rng;
    double personal_radius = 4.4;
    double orbit_direction = 1.0;
    double direction_wait = 0.0;
    std::optional<engine::Vector3> orbit_goal;
    double orbit_goal_wait = 0.0;
    double orbit_wait = 0.0;
    double action_pace = 1.0;
    double shot_delay = 0.65;
    double charge_duration = 1.25;
    engine::Vector3 origin;
    engine::Vector3 landing;
    bool punch_applied = false;
    bool shot_applied = false;
    std::string last_attack;
    int64_t repeated_attacks = 0;
    double stalled_seconds = 0.0;
    int64_t attacks_landed = 0;
    int64_t shots_fired = 0;

    std::shared_ptr<desplazamiento_enemigo> movement;
    engine::ObjectRef<engine::Node3D> model;
    std::map<std::string, Extremidad> limbs;
    engine::ObjectRef<engine::Node3D> muzzle;
    std::shared_ptr<animacion_titan> motion;

    void respawn() override;
    void take_damage(double damage) override;
    std::optional<engine::Vector3> get_aim_position() const override;
    std::optional<engine::Vector3> get_attack_contact_position() const override;
    double get_max_health() const override { return max_health; }
    int64_t get_attacks_landed() const override { return attacks_landed; }
    double* campo_escalable(std::string_view nombre) override;

    // Puts the titan on the ground below it: a ray 6 m up and down, else the
    // desert's own height where there is no physics world.
    void suelo();
    // Speed while circling: min(orbit_speed, personal radius × |angular speed|).
    double velocidad_orbita() const;
    void fire();
    // The action's name for the duel's status panel.
    static const char* nombre_accion(State s);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    struct Pose {
        double crouch = 0.045, lean = 0.0, arm = 0.0;
        bool airborne = false;
        double lift = 0.0, stance = 0.0, twist = 0.0;
    };

    void cambiar(State siguiente);
    void caminar_hacia(const engine::Vector3& punto, double velocidad, double delta);
    void elegir_meta_orbita(const engine::Vector3& centro);
    void elegir_ataque(const engine::Vector3& centro);
    void registrar_ataque(const std::string& tipo);
    void barrer_hacia(const engine::Vector3& punto);
    void construir_extremidades();
    void empujar_jugador(double delta);

    engine::Vector3 empuje_direccion_;
    double empuje_hecho_ = 0.0;
};
