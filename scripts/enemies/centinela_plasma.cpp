/*
 * Runs a hovering gunner moved by timed thruster pulses. enter_tree gathers the guns and respawn
 * resets the state; physics_process then works in a fixed order: goal, aim error, pulses, root
 * motion, hover, recoil, firing. The root follows the ground and carries position and yaw, while
 * the flight node holds height, roll and pitch. The body turns to bring the muzzle of next_gun
 * onto the player, and fire passes the turn to the next gun.
 */
#include "scripts/enemies/centinela_plasma.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/effects/propulsion_centinela.h"
#include "scripts/enemies/altura_vuelo.h"
#include "scripts/enemies/proyectil_plasma.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

constexpr double ALTURA_RAYO = 4.0;
constexpr double ALTURA_PECHO = 1.0;

Vector3 adelante(const engine::Node3D* n) { return (-n->get_global_basis().z).normalized(); }


}  // namespace

centinela_plasma::centinela_plasma()
    : enemigo_esfera("CentinelaPlasma"),
      navigation(std::make_shared<desplazamiento_enemigo>()),
      altura_vuelo(std::make_shared<::altura_vuelo>()),
      propulsion(std::make_shared<propulsion_centinela>()) {}

centinela_plasma::~centinela_plasma() { invalidate_handles(); }

// Hands out pointers to the members themselves, so a write through one changes this robot
// directly. Other names go on to the base class.
double* centinela_plasma::campo_escalable(std::string_view nombre) {
    if (nombre == "max_health") return &max_health;
    if (nombre == "projectile_damage") return &projectile_damage;
    if (nombre == "cruise_speed") return &cruise_speed;
    // Not scaled, read by the stats panel.
    if (nombre == "shot_interval") return &shot_interval;
    if (nombre == "orbit_radius") return &orbit_radius;
    return enemigo_esfera::campo_escalable(nombre);
}

std::vector<engine::Node*> centinela_plasma::piezas_dinamicas() const {
    std::vector<engine::Node*> piezas;
    for (const Canon& canon : guns)
        if (engine::Node3D* n = canon.node.get()) piezas.push_back(n);
    return piezas;
}

void centinela_plasma::enter_tree() {
    radius = RADIO_IMPACTO;
    speed = cruise_speed;
    navigation->setup(this, true, HOLGURA);
    enlazar_jugador();
    flight = dynamic_cast<engine::Node3D*>(get_node_or_null("Vuelo"));
    // Rest transforms are read once: on a later entry a gun could be pushed back by recoil, and
    // that pose would become its rest.
    if (!preparado_) {
        guns.clear();
        if (engine::Node3D* vuelo = flight.get()) {
            for (const char* lado : {"L", "R"}) {
                auto* canon = dynamic_cast<engine::Node3D*>(vuelo->find_child(std::string("Canon_") + lado + "_Orientacion"));
                auto* salida = dynamic_cast<engine::Node3D*>(vuelo->find_child(std::string("SalidaPlasma_") + lado));
                // A side lacking either node is left out, so guns may hold two, one or none, and
                // next_gun is checked against its size before use.
                if (!canon || !salida) {
                    engine::log_error(engine::format("centinela_plasma: falta el cañón %s", lado));
                    continue;
                }
                guns.push_back({canon, salida, canon->get_transform(), 0.0, lado});
            }
        }
    }
    enemigo_esfera::enter_tree();
    if (!preparado_) propulsion->setup(get_node_or_null("Vuelo/Modelo"));
    preparado_ = true;
    add_to_group("centinelas_plasma");
}

// Pulse clocks at 0 let the thrusters act from the first step, while the first charge has to wait
// 1.4 s.
void centinela_plasma::reiniciar_estado() {
    state = State::APPROACH;
    velocity = Vector3();
    vertical_velocity = roll_velocity = yaw_velocity = pitch_velocity = 0.0;
    bottom_clock = rear_clock = steer_clock = 0.0;
    bottom_side = rear_side = 0;
    orbit_sign = 1.0;
    reverse_clock = 5.0;
    shot_clock = 1.4;
    charge_elapsed = 0.0;
    charging = false;
    next_gun = 0;
    attacks_landed = 0;
}

void centinela_plasma::respawn() {
    respawn_en_suelo(*navigation);
    health = max_health;
    altura_vuelo->reiniciar(hover_height, 0.65);
    reiniciar_estado();
    propulsion->stop();
    if (engine::Node3D* vuelo = flight.get()) vuelo->set_transform(engine::Transform3D(engine::Basis(), Vector3(0.0, hover_height, 0.0)));
    for (Canon& c : guns) {
        if (engine::Node3D* n = c.node.get()) n->set_transform(c.rest);
        c.recoil = 0.0;
    }
    update_label();
}

std::optional<Vector3> centinela_plasma::get_aim_position() const {
    if (const engine::Node3D* vuelo = flight.get()) return vuelo->get_global_position();
    return get_global_position();
}

void centinela_plasma::take_damage(double damage) {
    // A killing blow is recognised before the base class handles it, so the capture takes the
    // model as it was when hit.
    if (alive && std::isfinite(damage) && damage > 0.0 && damage >= health) {
        propulsion->stop();
        muerte_robot::capture(this, "Vuelo/Modelo");
    }
    take_damage_base(damage);
}

// Also sets state, so it has to run before the parts of the step that read it. Beyond 3.5 + 0.45 =
// 3.95 from the player, the goal is the nearest point of the orbit.
Vector3 centinela_plasma::get_orbit_goal() {
    engine::Node3D* jugador = jugador_.get();
    const Vector3 centro = jugador ? jugador->get_global_position() : Vector3();
    Vector3 fuera = get_global_position() - centro;
    fuera.y = 0.0;
    // Within 0.1 of the player there is no usable outward direction, so +Z is taken.
    if (fuera.length_squared() < 0.01) fuera = Vector3(0.0, 0.0, 1.0);
    if (fuera.length() > orbit_radius + MARGEN_ORBITA) {
        state = State::APPROACH;
        return centro + fuera.normalized() * orbit_radius;
    }
    state = State::ORBIT;
    // The goal runs 0.3 rad ahead on the circle: from (3.5, 0, 0) off the player with orbit_sign 1
    // it is about (3.34, 0, 1.03). Lying on the circle, it also draws the robot back out when it
    // is too close.
    const double phi = std::atan2(fuera.z, fuera.x) + orbit_sign * 0.3;
    return centro + Vector3(std::cos(phi), 0.0, std::sin(phi)) * orbit_radius;
}

void centinela_plasma::fire(Canon& gun) {
    engine::Node3D* salida = gun.muzzle.get();
    engine::Node* padre = get_parent();
    if (!salida || !padre) return;
    auto bala = std::make_unique<proyectil_plasma>();
    bala->target = jugador_.get();
    // The bolt starts along the barrel, not straight at the player, which is why physics_process
    // checks the alignment before calling fire.
    bala->direction = adelante(salida);
    bala->speed = projectile_speed;
    bala->damage = projectile_damage;
    bala->atacante = this;
    bala->id_atacante = get_instance_id();
    bala->origen_disparo = get_global_position();
    bala->tipo_ataque = "Plasma del centinela";
    // The parent owns the bolt from here, so it does not move along with this robot. Its world
    // position is set once it has a parent, and look_at needs that position.
    auto* b = padre->add_child(std::move(bala));
    b->set_global_position(salida->get_global_position());
    SonidoFX::reproducir(this, "plasma", salida->get_global_position());
    b->look_at(b->get_global_position() + b->direction);
    gun.recoil = RETROCESO_CANON;
    propulsion->fire("SalidaPlasma_" + gun.side, 0.07);
    // In turn over the guns the scene has, one of them alone included.
    next_gun = guns.empty() ? 0 : (next_gun + 1) % static_cast<int>(guns.size());
    charging = false;
    // Charging counts toward the interval: 2.0 - 0.6 = 1.4 s of waiting plus 0.6 s of charge gives
    // 2 s between shots at the soonest.
    shot_clock = std::max(0.0, shot_interval - charge_seconds);
}

void centinela_plasma::physics_process(double delta) {
    // While this returns true the rest of the step is skipped, so the clocks, thrusters and charge
    // below stand still.
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        paso_base(delta);
        return;
    }
    apuntar_objetivo* jugador = jugador_.get();
    engine::Node3D* jugador3 = jugador;
    const bool vivo = jugador ? jugador->health > 0.0 : false;
    const Vector3 aqui = get_global_position();
    const Vector3 meta = vivo ? get_orbit_goal() : aqui;
    Vector3 deseada;
    if (vivo) {
        const Vector3 d = meta - aqui;
        if (d.length_squared() > 0.0) deseada = d.normalized() * speed;
    }

    // Reversal: the clock runs on outside the orbit, so an orbit may reverse at once.
    reverse_clock -= delta;
    if (reverse_clock <= 0.0 && state == State::ORBIT) {
        orbit_sign = -orbit_sign;
        reverse_clock = rng.randf_range(5.0, 7.5);
    }

    // Aim errors of the active gun.
    double error_giro = 0.0, error_cabeceo = 0.0;
    Canon* activo = next_gun < static_cast<int>(guns.size()) ? &guns[next_gun] : nullptr;
    engine::Node3D* salida = activo ? activo->muzzle.get() : nullptr;
    if (salida && vivo && jugador3) {
        // Measured from the muzzle that fires next, so a change of gun shifts the error and the
        // body aims anew.
        const Vector3 hacia = jugador3->get_global_position() + Vector3(0, ALTURA_PECHO, 0) - salida->get_global_position();
        const Vector3 anima = adelante(salida);
        error_giro = m::angle_difference(std::atan2(-anima.x, -anima.z), std::atan2(-hacia.x, -hacia.z));
        error_cabeceo = std::atan2(hacia.y, std::hypot(hacia.x, hacia.z)) - std::asin(m::clamp(anima.y, -1.0, 1.0));
    }

    bottom_clock -= delta;
    // The loop makes up for pulses missed in a long step. From rest at the lowest height, one
    // pulse lifts the body about 0.075 (0.85 squared over 9.6) before the pull of 4.8 wins.
    while (bottom_clock <= 0.0) {
        bottom_clock += 0.34;
        const bool izquierda = bottom_side % 2 == 0;
        bottom_side += 1;
        propulsion->fire(izquierda ? "ToberaInferior_L" : "ToberaInferior_R", 0.13);
        vertical_velocity = std::min(0.9, vertical_velocity + 0.85);
        roll_velocity += izquierda ? 0.45 : -0.45;
        pitch_velocity = m::clamp(error_cabeceo * 8.0, -0.5, 0.5);
    }
    rear_clock -= delta;
    if (rear_clock <= 0.0) {
        rear_clock += 0.22;
        if (deseada.length_squared() > 0.01) {
            const bool izquierda = rear_side % 2 == 0;
            rear_side += 1;
            propulsion->fire(izquierda ? "ToberaTrasera_L" : "ToberaTrasera_R", 0.1);
            // A pulse closes 80 percent of the gap to the wanted velocity: from rest at speed 1.47
            // it gives 1.18. Drag slows the robot between pulses.
            velocity = velocity + (deseada - velocity) * 0.8;
        }
    }
    steer_clock -= delta;
    if (steer_clock <= 0.0) {
        steer_clock += 0.12;
        if (std::fabs(error_giro) > 0.008) {
            propulsion->fire(error_giro > 0.0 ? "ToberaTrasera_L" : "ToberaTrasera_R", 0.07);
            // The rate reaches its limit at 0.24 rad of error. Below that, given the decay of 5
            // per second, a pulse turns about 0.9 of the error before the next one.
            yaw_velocity = m::clamp(error_giro * 10.0, -2.4, 2.4);
        }
    }

    rotate_y(yaw_velocity * delta);
    yaw_velocity *= std::exp(-5.0 * delta);
    velocity = velocity * std::exp(-1.4 * delta);

    // Only the length of velocity is used: navigation gets the goal and the distance for this
    // step, and returns the new place.
    if (vivo) set_global_position(navigation->move(get_global_position(), meta, velocity.length() * delta, delta));

    const Vector3 raiz = get_global_position();
    // Puts the root on the ground; with no hit within 4 above or below, its height stays as it
    // was.
    if (auto golpe = rayo_mundo::lanzar(this, raiz + Vector3(0, ALTURA_RAYO, 0), raiz - Vector3(0, ALTURA_RAYO, 0))) {
        Vector3 p = raiz;
        p.y = golpe->y;
        set_global_position(p);
    }

    const double nivel = altura_vuelo->avanzar(delta);
    vertical_velocity -= 4.8 * delta;
    if (engine::Node3D* vuelo = flight.get()) {
        Vector3 p = vuelo->get_position();
        p.y = std::max(nivel, p.y + vertical_velocity * delta);
        // nivel is the floor of the hover, and max returns that very value, so the equality is
        // exact. Only downward speed is cancelled, or the next lifting pulse would be lost.
        if (p.y == nivel) vertical_velocity = std::max(0.0, vertical_velocity);
        vuelo->set_position(p);

        Vector3 giro = vuelo->get_rotation();
        const double inclinacion = (state == State::ORBIT && vivo) ? orbit_sign * 0.055 : 0.0;
        // A damped spring pulls the roll toward a 0.055 rad bank that changes side with the orbit;
        // the thruster pulses disturb it and the clamp stops it at 0.09.
        roll_velocity += ((inclinacion - giro.z) * 24.0 - roll_velocity * 7.0) * delta;
        giro.z = m::clamp(giro.z + roll_velocity * delta, -0.09, 0.09);
        giro.x = m::clamp(giro.x + pitch_velocity * delta, -0.3, 0.3);
        giro.y = 0.0;
        vuelo->set_rotation(giro);
    }
    pitch_velocity *= std::exp(-5.0 * delta);

    for (Canon& c : guns) {
        c.recoil = std::max(0.0, c.recoil - delta);
        engine::Node3D* n = c.node.get();
        if (!n) continue;
        // Starting from rest keeps the offsets of successive steps from adding up.
        n->set_transform(c.rest);
        if (!(c.recoil > 0.0)) continue;
        engine::Node3D* boca = c.muzzle.get();
        auto* padre = boca ? dynamic_cast<engine::Node3D*>(n->get_parent()) : nullptr;
        if (boca && padre) {
            // The muzzle's backward axis is brought into the parent's frame, because the gun's
            // position is set in that frame.
            const Vector3 atras = padre->get_global_basis().xform_inv(boca->get_global_basis().z.normalized()).normalized();
            // Squaring makes the gun jump back 0.045 and return quickly at first: with half the
            // time left it is only 0.011 out.
            const double k = c.recoil / RETROCESO_CANON;
            n->set_position(c.rest.origin + atras * (k * k * 0.045));
        }
    }

    propulsion->advance(delta);

    // Without a live target the charge is dropped, so the next one starts from zero; shot_clock
    // keeps its value.
    if (!vivo) {
        charging = false;
        return;
    }
    shot_clock = std::max(0.0, shot_clock - delta);
    // The clock is floored at exactly 0, so the equality can hold. Leaving the orbit or losing the
    // clear line only pauses a charge, as charging and charge_elapsed are kept.
    if (state == State::ORBIT && shot_clock == 0.0 && jugador3 &&
        navigation->clear(get_global_position(), jugador3->get_global_position(), 0.08)) {
        if (!charging) {
            charging = true;
            charge_elapsed = 0.0;
        }
        charge_elapsed += delta;
        activo = next_gun < static_cast<int>(guns.size()) ? &guns[next_gun] : nullptr;
        salida = activo ? activo->muzzle.get() : nullptr;
        if (salida && charge_elapsed >= charge_seconds) {
            const Vector3 hacia =
                (jugador3->get_global_position() + Vector3(0, ALTURA_PECHO, 0) - salida->get_global_position()).normalized();
            // 0.997 allows about 4.4 degrees of error. A full charge waits here until the barrel
            // comes round.
            if (adelante(salida).dot(hacia) > 0.997) fire(*activo);
        }
    }
}
