#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"

class mirada_objetivo;
class pasos_giro;
class desenfundar_pistola;
class disparo_prueba;
class muerte_vaquero;

// The player character: stands in the middle of the arena and fights on its
// own. Keeps the nearest living enemy as target, turns its body and weapon arm
// toward it, asks the arm animator to draw, lets the weapon fire, takes the
// enemies' hits and hands over to the death collapse.
class apuntar_objetivo : public engine::Node3D {
public:
    static constexpr double VIDA_MAXIMA = 300.0;
    static constexpr double MAX_RADIUS = 10.0;
    static constexpr double INFINITO = std::numeric_limits<double>::infinity();
    static inline const engine::Vector3 PUNTO_AUSENTE{INFINITO, INFINITO, INFINITO};

    apuntar_objetivo();
    ~apuntar_objetivo() override;

    // Tuning.
    std::string target_path = "../EnemigoPrueba";
    double turn_speed = 4.4;
    double arm_cone_degrees = 35.0;
    double recenter_degrees = 8.0;
    double step_height = 0.025;
    double step_angle_degrees = 18.0;
    double draw_seconds = 0.55;
    bool shooting_enabled = true;

    // State.
    engine::ObjectRef<engine::Node> target;
    bool target_detected = false;
    bool body_turning = false;
    double velocidad_cuerpo = 0.0;
    double arm_yaw = 0.0;
    double max_health = VIDA_MAXIMA;
    double health = VIDA_MAXIMA;
    double contact_damage = 10.0;
    engine::RandomNumberGenerator rng_defensa;
    uint64_t id_ultimo_atacante = 0;

    std::shared_ptr<muerte_vaquero> death;
    std::shared_ptr<mirada_objetivo> gaze;
    std::shared_ptr<pasos_giro> steps;
    std::shared_ptr<desenfundar_pistola> pistol;
    std::shared_ptr<disparo_prueba> shooting;

    engine::Signal<double> dano_recibido;
    engine::Signal<engine::Node*, engine::Vector3, std::string> golpe_mortal;

    void receive_contact_damage(double damage, engine::Node* atacante = nullptr, const std::string& tipo = "Contacto",
                                uint64_t id_origen = 0, const engine::Vector3& punto_origen = PUNTO_AUSENTE,
                                const engine::Vector3& punto_impacto = PUNTO_AUSENTE);
    engine::Vector3 punto_contacto_desde(engine::Vector3 origen) const;
    double regenerar_vida(double delta);
    engine::Node* select_nearest();
    bool objetivo_a_quemarropa() const;
    virtual bool weapon_aligned(double bore_yaw) const;
    void mostrar_impacto(engine::Node* atacante, const std::string& tipo, const engine::Vector3& origen,
                         const engine::Vector3& punto);

    // Yaw of the node about the world's vertical axis.
    double yaw() const;

protected:
    void ready() override;
    void physics_process(double delta) override;
    // One fixed step of the base character (variants wrap it).
    void paso_base(double delta);

private:
    // The casts of each member of the enemy group, kept while the member
    // stays the same live node at the same place in the group.
    struct MiembroEnemigo {
        engine::ObjectRef<engine::Node> nodo;
        ObjetivoEnemigo* enemigo = nullptr;
        engine::Node3D* nodo3d = nullptr;
    };
    std::vector<MiembroEnemigo> enemigos_cercanos_;
    // The casts of the target kept from the last step.
    objetivos::Casts objetivo_;
};
