/*
 * Drives a four-state machine from physics_process(): a step gives way first to a running
 * knockback, then to death or a missing player, and only then advances elapsed and the current
 * state. cambiar() zeroes elapsed, so durations count from the entry into a state. The state sets
 * position and heading, while march and punch draw the body. Both controllers get their tuning and
 * setup on the first entry into the tree, and respawn() resets them for the next life.
 */
#include "scripts/enemies/robot_asalto.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/label_3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/marcha_robot.h"
#include "scripts/enemies/punetazo_robot.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
namespace m = engine::math;

namespace {
const Vector3 ARRIBA(0.0, 1.0, 0.0);
}  // namespace

robot_asalto::robot_asalto()
    : enemigo_esfera("RobotAsalto"),
      navigation(std::make_shared<desplazamiento_enemigo>()),
      march(std::make_shared<marcha_robot>()),
      punch(std::make_shared<punetazo_robot>()) {}

robot_asalto::~robot_asalto() { invalidate_handles(); }

double* robot_asalto::campo_escalable(std::string_view nombre) {
    if (nombre == "attack_damage") return &attack_damage;
    return enemigo_esfera::campo_escalable(nombre);
}

void robot_asalto::enter_tree() {
    radius = 0.4 * BODY_SIZE;
    if (auto* estado = dynamic_cast<engine::Node3D*>(get_node_or_null("Estado")))
        estado->set_position(Vector3(0.0, 1.95 * BODY_SIZE, 0.0));
    if (auto* objetivo = dynamic_cast<engine::Node3D*>(get_node_or_null("Objetivo")))
        objetivo->set_scale(Vector3(0.5, 1.0, 0.5));
    enlazar_jugador();
    navigation->setup(this, false, 0.23);
    enemigo_esfera::enter_tree();
    if (!preparado_) setup_march();
    preparado_ = true;
}

// Lengths and the step time shrink with BODY_SIZE, so a maximum stride of 0.48 becomes 0.24; arm
// swing, lean, toe-off and blend times are passed on unscaled. A maximum stride below the minimum
// is raised to it, and the blend times are kept above zero.
void robot_asalto::setup_march() {
    marcha_robot& w = *march;
    w.body_size = BODY_SIZE;
    w.stride_min = march_stride_min * BODY_SIZE;
    w.stride_max = std::max(march_stride_min, march_stride_max) * BODY_SIZE;
    w.step_time = march_step_time * BODY_SIZE;
    w.foot_lift = march_foot_lift * BODY_SIZE;
    w.crouch_margin = march_crouch * BODY_SIZE;
    w.crouch_base = march_crouch_base * BODY_SIZE;
    w.bob_height = march_bob * BODY_SIZE;
    w.sway_width = march_sway * BODY_SIZE;
    w.arm_swing = march_arm_swing;
    w.body_lean = march_body_lean;
    w.toe_off = march_toe_off;
    w.blend_time = std::max(0.01, march_blend_time);
    w.release_time = std::max(0.01, march_release_time);
    w.recover_time = std::max(0.01, march_recover_time);
    w.reach_limit = m::clamp(march_reach_limit, 0.5, 0.999);
    w.crouch_max = 0.22 * BODY_SIZE;
    w.setup(this);

    punetazo_robot& p = *punch;
    p.punch_side = punch_arm;
    p.guard_side = punch_arm == "L" ? "R" : "L";
    p.ext_max = m::clamp(punch_extension, 0.5, 0.99);
    p.blend_in = std::max(0.01, punch_blend_in);
    p.blend_out = std::max(0.01, punch_blend_out);
    p.duration = std::max(1.0 / 24.0, punch_duration);
    // The same constant times the damage in physics_process(), so the drawn blow and the damage
    // both fall at 14/24 s, about 0.583 s.
    p.impact_time = IMPACTO;
    p.body_size = BODY_SIZE;
    p.crouch_prep = 0.055 * BODY_SIZE;
    p.crouch_max = 0.22 * BODY_SIZE;
    p.shift_back = 0.035 * BODY_SIZE;
    p.shift_forward = 0.05 * BODY_SIZE;
    p.setup(this, march);
    w.reset();
}

void robot_asalto::respawn() {
    respawn_en_suelo(*navigation);
    state = State::APPROACH;
    elapsed = 0.0;
    hit_applied = false;
    punch->reset();
    march->reset();
}

void robot_asalto::take_damage(double damage) {
    // The model is captured before the base class processes a lethal blow. Damage equal to the
    // health counts as lethal; NaN, infinite, zero and negative values do not.
    if (alive && std::isfinite(damage) && damage > 0.0 && damage >= health) muerte_robot::capture(this, "Modelo");
    take_damage_base(damage);
    if (!alive) {
        punch->set_active(false);
        march->set_active(false);
    }
}

std::optional<Vector3> robot_asalto::get_aim_position() const { return get_global_position() + ARRIBA * ALTURA_MIRA; }

std::optional<Vector3> robot_asalto::get_attack_contact_position() const {
    const engine::Skeleton3D* s = punch->rig.get();
    if (!punch->ready || !s) return get_global_position() + ARRIBA * ALTURA_MIRA;
    return s->get_global_transform().xform(s->get_bone_global_pose(punch->punch_hand).origin);
}

// The gait is switched off for the punch and back on in end_punch(), so a punch that runs its
// course needs both calls.
void robot_asalto::start_punch() {
    march->set_gait(false);
    punch->start();
}

void robot_asalto::end_punch() {
    march->set_gait(true);
    punch->set_active(false);
}

void robot_asalto::cambiar(State siguiente) {
    state = siguiente;
    elapsed = 0.0;
}

void robot_asalto::walk(double delta, double distance, const Vector3& to_player) {
    march->set_active(true);
    if (distance <= CONTACT_DISTANCE) return;
    auto* jugador = static_cast<engine::Node3D*>(jugador_.get());
    if (!jugador) return;
    const Vector3 antes = get_global_position();
    const Vector3 meta = jugador->get_global_position() - to_player.normalized() * CONTACT_DISTANCE;
    set_global_position(navigation->move(antes, meta, speed * delta, delta));
    const Vector3 paso = get_global_position() - antes;
    // The heading follows the step really taken, not the goal, so the robot faces along a detour.
    // Steps of a millimetre or less leave the heading alone.
    if (paso.x * paso.x + paso.z * paso.z > 0.000001) {
        const double rumbo = std::atan2(-paso.x, -paso.z);
        girar_hacia(rumbo, GIRO, delta);
    }
}

void robot_asalto::physics_process(double delta) {
    // A knockback takes the whole step: elapsed and the punch clock stand still until it ends, and
    // the state then resumes where it was.
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        punch->set_active(false);
        punch->advance(delta);
        paso_base(delta);
        return;
    }
    auto* jugador = jugador_.get();
    if (!jugador || jugador->health <= 0.0) {
        punch->set_active(false);
        punch->advance(delta);
        march->set_active(false);
        return;
    }
    elapsed += delta;
    Vector3 hacia = jugador->get_global_position() - get_global_position();
    hacia.y = 0.0;
    // Outside the approach the robot turns to the player at once, without the GIRO limit, so it
    // also backs away face on. The approach is left out because walk() steers by movement.
    if (state != State::APPROACH && hacia.length_squared() > 0.001) {
        Vector3 r = get_rotation();
        r.y = std::atan2(-hacia.x, -hacia.z);
        set_rotation(r);
    }
    const double distancia = hacia.length();
    punch->target_position = jugador->get_global_position() + ARRIBA * ALTURA_MIRA;
    punch->has_target = true;

    switch (state) {
        case State::APPROACH:
            if (distancia <= CONTACT_DISTANCE + TOLERANCIA_CONTACTO) {
                cambiar(State::PUNCH);
                hit_applied = false;
                start_punch();
            } else {
                walk(delta, distancia, hacia);
            }
            break;
        case State::PUNCH:
            // The flag is set whether or not the blow lands, so each punch gets one check, at the
            // first step from 0.583 s on. Distance is read in that step: a player beyond 0.7 by
            // then is missed, although the punch began within 0.53.
            if (elapsed >= IMPACTO && !hit_applied) {
                hit_applied = true;
                if (distancia <= HIT_DISTANCE) {
                    jugador->receive_contact_damage(attack_damage, this, "Puñetazo del robot de asalto");
                    attacks_landed += 1;
                    take_damage(jugador->contact_damage);
                    // The player's contact damage can kill the robot; take_damage() has then
                    // switched both controllers off, and returning keeps the rest of the step from
                    // moving or animating it.
                    if (!alive) return;
                }
            }
            if (elapsed >= punch_duration) {
                cambiar(State::RETREAT);
                // Standing exactly on the player gives no direction; the zero vector then makes
                // the robot's own position the goal passed to free_goal().
                const Vector3 atras = hacia.length_squared() > 0.0 ? hacia.normalized() : Vector3();
                retreat_goal = navigation->free_goal(get_global_position() - atras * DISTANCIA_RETIRADA);
                end_punch();
            }
            break;
        case State::RETREAT: {
            march->set_active(true);
            Vector3 resta = retreat_goal - get_global_position();
            resta.y = 0.0;
            // The time limit ends a retreat that cannot reach its goal.
            if (resta.length() < 0.04 || elapsed >= TIEMPO_MAXIMO_RETIRADA) {
                cambiar(State::PAUSE);
                break;
            }
            Vector3 meta = retreat_goal;
            meta.y = get_global_position().y;
            set_global_position(navigation->move(get_global_position(), meta, speed * delta, delta));
            break;
        }
        case State::PAUSE:
            march->set_active(true);
            if (elapsed > PAUSA) cambiar(State::APPROACH);
            break;
    }
    ground_height();
    // The punch is a layer over the walk, so its clock advances before the walk is updated.
    punch->advance(delta);
    march->update(delta);
}
