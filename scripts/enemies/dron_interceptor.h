#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "scripts/performance/piezas_dinamicas.h"
#include "scripts/tests/enemigo_esfera.h"

class altura_vuelo;
class apuntar_objetivo;
class desplazamiento_enemigo;

// The fast, fragile flyer: it zigzags toward the player, and from 2.5 m it
// winds up and rams straight through, then backs off, waits and comes again.
// Each ram that touches the player costs it the player's contact damage.
class dron_interceptor : public enemigo_esfera, public PiezasDinamicas {
public:
    enum class State { APPROACH, WINDUP, CHARGE, PASS, RETREAT, WAIT };

    static constexpr double HOLGURA = 0.4;
    static constexpr double HOLGURA_EMBESTIDA = 0.65;
    static constexpr double RADIO_IMPACTO = 0.28;
    static constexpr double ALCANCE_CONTACTO = 0.3;
    static constexpr double ALTURA_PECHO = 0.95;
    static constexpr double FRANJA_ALTURA = 0.75;
    static constexpr double ALTURA_MAXIMA_EMBESTIDA = 1.4;
    static constexpr double GIRO = 7.0;
    // A retreat that cannot reach its goal gives up after this long.
    static constexpr double TIEMPO_MAXIMO_RETIRADA = 2.0;

    dron_interceptor();
    ~dron_interceptor() override;

    // Tuning.
    double cruise_speed = 2.53;
    double max_health = 20.0;
    double attack_damage = 10.0;
    double trigger_distance = 2.5;
    double windup_seconds = 0.14;
    double charge_factor = 5.0;
    double charge_max_seconds = 1.0;
    double pass_distance = 1.33;
    double retreat_distance = 1.04;
    double wait_seconds = 0.4;
    double hover_height = 0.85;
    double zigzag_frequency = 3.4;
    double zigzag_strength = 0.7;

    // State.
    State state = State::APPROACH;
    double state_time = 0.0;
    double flight_time = 0.0;
    engine::Vector3 charge_direction{0.0, 0.0, -1.0};
    double remaining_pass = 0.0;
    engine::Vector3 retreat_goal;
    int64_t attacks_landed = 0;
    double blade_extension = 1.0;
    double bank = 0.0;
    std::vector<engine::ObjectRef<engine::Node3D>> blades, rotors, flames;

    std::shared_ptr<desplazamiento_enemigo> navigation;
    std::shared_ptr<::altura_vuelo> altura_vuelo;
    engine::ObjectRef<engine::Node3D> flight;

    void respawn() override;
    void take_damage(double damage) override;
    double get_max_health() const override { return max_health; }
    std::optional<engine::Vector3> get_aim_position() const override;
    std::optional<engine::Vector3> get_attack_contact_position() const override;
    const std::shared_ptr<desplazamiento_enemigo>* campo_navigation() const override { return &navigation; }
    int64_t get_attacks_landed() const override { return attacks_landed; }
    double* campo_escalable(std::string_view nombre) override;
    // The blades, rotors and engine plumes.
    std::vector<engine::Node*> piezas_dinamicas() const override;

    void change_state(State next);

protected:
    void enter_tree() override;
    void physics_process(double delta) override;

private:
    void face(const engine::Vector3& direction, double delta);
    bool contacto(const engine::Vector3& desde, const engine::Vector3& hasta) const;
    void begin_retreat();
    void animate(double delta, double bank_goal, bool attacking);
    void arrancar_motor();
    // One step's turn of the even and the odd rotors, for the delta it was made for.
    bool giro_rotor_valido_ = false;
    double giro_rotor_delta_ = 0.0;
    engine::Basis giro_rotor_[2];
};
