#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"

class apuntar_objetivo;

// The revolver: stats, magazines, cooldown and reload, muzzle flash, the second
// gun of the dual weapon, and the bullets it fires when the node allows it.
class disparo_prueba {
public:
    static constexpr int64_t CARGADOR = 8;
    static constexpr double VELOCIDAD_BASE = 45.0;
    static constexpr double CUERPO_CERCANO = 1.5;
    static constexpr double DURACION_LLAMARADA = 0.1;

    disparo_prueba();
    virtual ~disparo_prueba();

    // Stats.
    double weapon_damage = 10.0;
    double shots_per_second = 1.0;
    double reload_seconds = 3.0;
    double max_range = 10.0;
    double projectile_speed = VELOCIDAD_BASE;
    int64_t magazine_capacity = CARGADOR;
    int64_t ammunition = CARGADOR;
    int64_t left_ammunition = CARGADOR;
    std::vector<double> bounce_damage;
    std::vector<double> bounce_range;
    bool dual = false;

    // Run state.
    double cooldown = 0.0;
    double reload_remaining = 0.0;
    bool next_left = false;
    int64_t shots_fired = 0;
    engine::ObjectRef<engine::Node3D> flash;
    double flash_remaining = 0.0;
    engine::ObjectRef<engine::Node3D> left_gun;
    engine::ObjectRef<engine::Node3D> left_flash;
    double left_flash_remaining = 0.0;

    // (izquierda, municion_derecha, municion_izquierda)
    engine::Signal<bool, int64_t, int64_t> disparo_realizado;

    virtual void advance(double delta, apuntar_objetivo* model, engine::Node* target, bool ready_to_fire);
    // What the cards and panels show as the weapon's damage: one bullet here, a
    // whole discharge for a weapon of pellets.
    virtual double dano_total(double dano_personaje) const { return weapon_damage + dano_personaje; }
    bool objetivo_cerca(engine::Node3D* model, engine::Node* target) const;
    virtual bool muzzle_aligned(engine::Node3D* muzzle, engine::Node* target, engine::Node3D* model = nullptr) const;
    virtual engine::Vector3 direccion_disparo(engine::Node3D* muzzle);
    void preparar_doble(engine::Node3D* model);
    void update_flash(double delta, engine::Node3D* model);
    void add_flame(double radius, double length, const engine::Color& color, const std::string& label);

    // Values a bad save cannot turn into a locked weapon.
    int64_t capacidad_efectiva() const;
    double cadencia_efectiva() const;
    double velocidad_efectiva() const;
    // A save's bullet speed, or the base one when it could never end a flight.
    static double velocidad_valida(double velocidad);

protected:
    virtual double cadencia_por_defecto() const { return 1.0; }
    void iniciar_recarga(engine::Node3D* model);
    void rellenar();
    // The clocks of a step, before any shot: the flashes fade, the cooldown
    // runs down and a running reload goes on, refilling when it ends. True
    // while a reload ran this step (nothing fires then).
    bool correr_relojes(double delta, apuntar_objetivo* model);
    // After a shot left from `salida`: spends its round, plays `sonido`, shows
    // the flash, kicks the gun and starts the cooldown (the reload is the caller's).
    void gastar_disparo(apuntar_objetivo* model, engine::Node* target, bool izquierda, const char* sonido,
                        const engine::Vector3& salida);
    engine::Node3D* flash_parent_ = nullptr;  // where add_flame puts its cones
    // The target's casts, asked several times a step.
    mutable objetivos::Casts objetivo_;
};
