#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/transform3d.h"
#include "scripts/performance/piezas_dinamicas.h"
#include "scripts/tests/enemigo_esfera.h"

class altura_vuelo;
class apuntar_objetivo;
class desplazamiento_enemigo;
class propulsion_centinela;

// The ranged enemy: a heavy hovering gun platform pushed about by short
// thruster pulses. It closes in to its orbit around the player, circles there
// reversing now and then, and fires plasma bolts from its left and right guns
// in turn whenever the active muzzle points at the player.
class centinela_plasma : public enemigo_esfera, public PiezasDinamicas {
public:
    enum class State { APPROACH, ORBIT };

    struct Canon {
        engine::ObjectRef<engine::Node3D> node;
        engine::ObjectRef<engine::Node3D> muzzle;
        engine::Transform3D rest;
        double recoil = 0.0;
        std::string side;
    };

    static constexpr double HOLGURA = 0.78;
    static constexpr double RADIO_IMPACTO = 0.38;
    static constexpr double MARGEN_ORBITA = 0.45;
    static constexpr double RETROCESO_CANON = 0.18;

    centinela_plasma();
    ~centinela_plasma() override;

    // Tuning.
    double max_health = 200.0;
    double cruise_speed = 1.47;
    double orbit_radius = 3.5;
    double shot_interval = 2.0;
    double charge_seconds = 0.6;
    double projectile_damage = 8.0;
    double projectile_speed = 7.0;
    double hover_height = 0.78;

    // State (these initial values are what respawn restores).
    State state = State::APPROACH;
    engine::Vector3 velocity;
    double vertical_velocity = 0.0;
    double roll_velocity = 0.0;
    double yaw_velocity = 0.0;
    double pitch_velocity = 0.0;
    double bottom_clock = 0.0;
    double rear_clock = 0.0;
    double steer_clock = 0.0;
    int64_t bottom_side = 0;
    int64_t rear_side = 0;
    double orbit_sign = 1.0;
    double reverse_clock = 5.0;
    double shot_clock = 1.4;
    double charge_elapsed = 0.0;
    bool charging = false;
    int next_gun = 0;
    int64_t attacks_landed = 0;
    std::vector<Canon> guns;

    std::shared_ptr<desplazamiento_enemigo> navigation;
    std::shared_ptr<::altura_vuelo> altura_vuelo;
    std::shared_ptr<propulsion_centinela> propulsion;
    engine::ObjectRef<engine::Node3D> flight;

    void respawn() override;
    std::optional<engine::Vector3> get_aim_position() const override;
    void take_damage(double damage) override;
    double get_max_health() const override { return max_health; }
    const std::shared_ptr<desplazamiento_enemigo>* campo_navigation() const override { return &navigation; }
    int64_t get_attacks_landed() const override { return attacks_landed; }
    double* campo_escalable(std::string_view nombre) override;
    // The recoiling guns.
    std::vector<engine::Node*> piezas_dinamicas() const override;
    engine::Vector3 get_orbit_goal();
    void fire(Canon& gun);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    void reiniciar_estado();
};
