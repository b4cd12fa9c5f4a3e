/*
 * Steps a state machine through approach, windup, a sweep of four hits, recovery, retreat and
 * wait, with change_state() zeroing the clock at each change. The states choose position, heading
 * and spin; after the switch, extension moves towards open or closed, and both numbers go to
 * motion->update(), which animates the body. Knockback, death and a missing or dead player leave
 * the step before elapsed grows, so the state clock stands still meanwhile.
 */
#include "scripts/enemies/robot_blindado.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/animacion_blindado.h"
#include "scripts/enemies/marcha_robot.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
namespace m = engine::math;

namespace {
const Vector3 ARRIBA(0.0, 1.0, 0.0);
constexpr const char* MANOS[] = {"Hand.L", "Hand.R", "Hand.LRear", "Hand.RRear"};
}  // namespace

robot_blindado::robot_blindado()
    : enemigo_esfera("RobotBlindado"),
      motion(std::make_shared<animacion_blindado>()),
      navigation(std::make_shared<desplazamiento_enemigo>()) {}

robot_blindado::~robot_blindado() { invalidate_handles(); }

double* robot_blindado::campo_escalable(std::string_view nombre) {
    if (nombre == "max_health") return &max_health;
    if (nombre == "sweep_damage") return &sweep_damage;
    if (nombre == "walking_speed") return &walking_speed;
    return enemigo_esfera::campo_escalable(nombre);
}

void robot_blindado::enter_tree() {
    radius = 0.32;
    speed = walking_speed;
    enlazar_jugador();
    navigation->setup(this, false, 0.58);
    enemigo_esfera::enter_tree();
    if (!preparado_) motion->setup(this);
    preparado_ = true;
    motion->update(0.0, true, 0.0, 0.0);
}

void robot_blindado::respawn() {
    respawn_en_suelo(*navigation);
    health = max_health;
    state = State::APPROACH;
    elapsed = extension = spin = 0.0;
    hit_index = 0;
    // The walk can be reset only once it is ready; the zero-length update then applies the closed
    // arms and zero spin straight away.
    if (motion->march->ready) {
        motion->march->reset();
        motion->update(0.0, true, 0.0, 0.0);
    }
    update_label();
}

void robot_blindado::take_damage(double damage) {
    // Must come before take_damage_base(), because the test needs the health the hit has not yet
    // reduced: 30 damage on 30 health is lethal.
    if (alive && std::isfinite(damage) && damage > 0.0 && damage >= health) muerte_robot::capture(this, "Modelo");
    take_damage_base(damage);
}

std::optional<Vector3> robot_blindado::get_aim_position() const { return get_global_position() + ARRIBA * ALTURA_MIRA; }

std::optional<Vector3> robot_blindado::get_attack_contact_position() const {
    const Vector3 defecto = get_global_position() + ARRIBA * ALTURA_MIRA;
    const engine::Skeleton3D* s = motion->rig.get();
    auto* jugador = jugador_.get();
    if (!s) return defecto;
    const engine::Transform3D mundo = s->get_global_transform();
    std::optional<Vector3> mejor;
    double menor = 0.0;
    for (const char* nombre : MANOS) {
        const int i = s->find_bone(nombre);
        if (i < 0) continue;
        const Vector3 mano = mundo.xform(s->get_bone_global_pose(i).origin);
        const Vector3 contacto = jugador ? jugador->punto_contacto_desde(mano) : mano;
        const double d = mano.distance_squared_to(contacto);
        // Keeps the hand with the smallest gap to the player's contact point as reckoned from that
        // hand. Without a player each gap is zero, and the strict comparison keeps the first hand
        // found in MANOS.
        if (!mejor || d < menor) {
            mejor = mano;
            menor = d;
        }
    }
    return mejor ? *mejor : defecto;
}

void robot_blindado::change_state(State next) {
    state = next;
    elapsed = 0.0;
}

void robot_blindado::face(const Vector3& direction, double delta) {
    // A step of almost no length gives no usable heading, so a robot blocked in place keeps the
    // one it has.
    if (direction.x * direction.x + direction.z * direction.z <= 0.00001) return;
    const double rumbo = std::atan2(-direction.x, -direction.z);
    girar_hacia(rumbo, GIRO, delta);
}

void robot_blindado::physics_process(double delta) {
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        paso_base(delta);
        return;
    }
    auto* jugador = jugador_.get();
    if (!jugador || jugador->health <= 0.0) {
        // With nobody to attack, extension and spin are passed on unchanged, so arms caught in
        // mid-sweep stay where they were.
        motion->update(delta, false, extension, spin);
        return;
    }
    elapsed += delta;
    Vector3 hacia = jugador->get_global_position() - get_global_position();
    hacia.y = 0.0;
    const double distancia = hacia.length();
    // Guards the division: on the player's exact spot the direction is zero, and the approach and
    // retreat goals get no offset.
    const Vector3 unidad = distancia > 0.0 ? hacia / distancia : Vector3();
    bool walking = false;

    switch (state) {
        case State::APPROACH:
            walking = true;
            // Being in range is not enough: the windup also needs HOLGURA_BARRIDO clear at the
            // robot's own position. Otherwise it keeps heading for the contact distance and asks
            // again next step.
            if (distancia <= contact_distance + TOLERANCIA_CONTACTO &&
                navigation->clear(get_global_position(), get_global_position(), HOLGURA_BARRIDO)) {
                change_state(State::WINDUP);
                hit_index = 0;
                walking = false;
            } else {
                const Vector3 antes = get_global_position();
                const Vector3 meta = jugador->get_global_position() - unidad * contact_distance;
                set_global_position(navigation->move(antes, meta, speed * delta, delta));
                face(get_global_position() - antes, delta);
            }
            break;
        case State::WINDUP:
            face(hacia, delta);
            if (elapsed >= windup_seconds) change_state(State::SWEEP);
            break;
        case State::SWEEP:
            spin = m::TAU * m::clamp(elapsed / sweep_seconds, 0.0, 1.0);
            // The hits fall in the middle of each quarter of the sweep: with sweep_seconds at 0.8
            // they come at 0.1, 0.3, 0.5 and 0.7 s. The loop lets one long step deliver several. A
            // missed hit is counted too, so a player who steps in late takes only the quarters
            // still to come.
            while (hit_index < 4 && elapsed >= sweep_seconds * (0.125 + 0.25 * hit_index)) {
                hit_index += 1;
                if (distancia <= hit_distance &&
                    navigation->clear(get_global_position(), jugador->get_global_position(), 0.1)) {
                    jugador->receive_contact_damage(sweep_damage / 4.0, this, "Barrido del robot blindado");
                    attacks_landed += 1;
                }
            }
            if (elapsed >= sweep_seconds) {
                change_state(State::RECOVER);
                // A full turn is the same angle as none, so spin can stay at TAU while the arms
                // close and drop to 0 on leaving RECOVER without turning anything back.
                spin = m::TAU;
            }
            break;
        case State::RECOVER:
            if (elapsed >= recover_seconds) {
                change_state(State::RETREAT);
                spin = 0.0;
                retreat_goal = navigation->free_goal(get_global_position() - unidad * retreat_distance);
            }
            break;
        case State::RETREAT: {
            walking = true;
            face(hacia, delta);
            Vector3 meta = retreat_goal;
            meta.y = get_global_position().y;
            set_global_position(navigation->move(get_global_position(), meta, speed * delta, delta));
            // Measured on the ground plane: on a slope the goal's frozen height is never reached.
            Vector3 resta = retreat_goal - get_global_position();
            resta.y = 0.0;
            if (resta.length() <= LLEGADA_RETIRADA || elapsed >= TIEMPO_MAXIMO_RETIRADA) change_state(State::WAIT);
            break;
        }
        case State::WAIT:
            face(hacia, delta);
            if (elapsed >= ESPERA) change_state(State::APPROACH);
            break;
    }
    const bool abre = state == State::WINDUP || state == State::SWEEP;
    const double tiempo = abre ? windup_seconds : recover_seconds;
    // Worked out after the switch, so the step that enters WINDUP already opens the arms. With
    // windup_seconds at 0.5, a step of 1/60 s adds 1/30, and they are fully open after about 30
    // steps. The floor of 0.01 keeps a zero duration from dividing by zero.
    extension = m::move_toward(extension, abre ? 1.0 : 0.0, delta / std::max(0.01, tiempo));
    ground_height();
    motion->update(delta, walking, extension, spin);
}
