#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/math/basis.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/enemies/rayo_mundo.h"

class apuntar_objetivo;
class retroceso_disparo;
class desplazamiento_enemigo;

// What every robot enemy shares: health, the hit and death reaction, the
// floating damage number, the selection marker and status label, the spawn
// point on the arena ring, its own random generator and the shot knockback.
// Alone it is the practice target: it wanders, follows the ground and comes
// back 3 s after each death.
class enemigo_esfera : public engine::Node3D, public ObjetivoEnemigo {
public:
    static constexpr double VIDA_BASE = 40.0;
    static constexpr double ESPERA_REAPARICION = 3.0;
    static constexpr double DESTELLO = 0.12;
    static constexpr uint64_t SEMILLA_BASE = 160102027;
    static constexpr uint64_t SEMILLA_PASO = 37;
    // A retreat that cannot reach its goal (a slope, a blocker) gives up after
    // this long; the drone, quicker, has its own.
    static constexpr double TIEMPO_MAXIMO_RETIRADA = 2.5;

    enemigo_esfera();
    explicit enemigo_esfera(std::string nombre);
    ~enemigo_esfera() override;

    // Exported tuning (radius and alive live in ObjetivoEnemigo).
    double speed = 2.0;
    double spawn_angle = 0.4;
    int64_t enemy_number = 1;
    bool respawn_automatico = true;

    double health = VIDA_BASE;
    double factor_fase = 1.0;
    double angle = 0.4;
    engine::Vector3 destination;
    engine::RandomNumberGenerator rng;
    double respawn_remaining = 0.0;
    double hit_flash = 0.0;
    std::shared_ptr<::retroceso_disparo> retroceso_disparo;
    // The player the kinds go for, found when they enter the tree.
    engine::ObjectRef<engine::Node> player;

    engine::Signal<> murio;
    engine::Signal<double> dano_recibido;

    engine::Node* buscar_jugador() const;
    virtual void respawn();
    void update_label();
    void take_damage(double damage) override;
    bool ofrece_retroceso() const override { return true; }
    void aplicar_retroceso(int64_t shot_id, const engine::Vector3& direccion, double cantidad) override;
    void set_selected(bool selected) override;
    // The kind's max_health, or the base life for kinds without one.
    virtual double get_max_health() const { return VIDA_BASE * factor_fase; }
    void next_destination();

    // The field `navigation` of a kind: null when the kind has no such field
    // (the knockback then tests the world by ray), else the field itself,
    // which may hold no companion (no obstacle test at all).
    virtual const std::shared_ptr<desplazamiento_enemigo>* campo_navigation() const { return nullptr; }
    // A tuning field read by name (the phase scaling, the stats panel), or
    // null when the kind has no field of that name. The base offers `speed`.
    virtual double* campo_escalable(std::string_view nombre) { return nombre == "speed" ? &speed : nullptr; }
    // Attacks of the kind that reached the player (seeds the dismantle).
    virtual int64_t get_attacks_landed() const { return 0; }

protected:
    // Group, seed, angle and respawn. Kinds do their own set-up first, then call it.
    void enter_tree() override;
    void physics_process(double delta) override;
    // The bare base's step; kinds run it while dead.
    void paso_base(double delta);
    // The respawn's common part, which every kind's respawn runs first.
    void respawn_base();
    // The hit's common part, after a kind's own reaction.
    void take_damage_base(double damage);
    // The respawn of a kind that moves with `navegacion`: the common part, then
    // down onto the ground plane and onto the spot the mover lets it stand on.
    void respawn_en_suelo(desplazamiento_enemigo& navegacion);
    // Finds the player, and keeps its cast for every step.
    void enlazar_jugador();
    // Turns about y toward the heading `rumbo`, by at most `giro` radians a second.
    void girar_hacia(double rumbo, double giro, double delta);
    // Stands on the ground under it.
    void ground_height() { suelo_.ajustar(this); }

    engine::ObjectRef<apuntar_objetivo> jugador_;
    bool preparado_ = false;  // the kind's one-time set-up is done
    rayo_mundo::AlturaSuelo suelo_;

private:
    engine::Node3D* marca_objetivo();
    engine::ObjectRef<engine::Node3D> marca_;
    // The basis this node's last own turn left: while it stands, the node
    // would read its angles back from it, and only the yaw is needed.
    engine::Basis base_girada_;
    bool girada_ = false;
};
