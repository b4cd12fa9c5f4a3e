/*
 * Makes a two-legged skeleton walk from the motion of its root, without stored animation: feet
 * stay planted in the world while the body passes over them, then swing ahead to a new spot. setup
 * binds the bones and measures the legs, and until it succeeds the other calls leave the skeleton
 * alone. Each update measures the root's movement, poses the body, steps the feet and last solves
 * the legs. That order matters because stepping and leg solving both read the hips_global left by
 * the body pose. control fades the result against the pose already on the bones, and unchanged
 * poses are not written again.
 */
#include "scripts/characters/rig_personaje.h"
#include "scripts/enemies/marcha_robot.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/enemies/giro_rigido.h"
#include "scripts/enemies/rayo_mundo.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector2;
using engine::Vector3;
namespace m = engine::math;

namespace {

const Vector3 ARRIBA(0.0, 1.0, 0.0);

double acercar(double desde, double hacia, double paso) { return m::move_toward(desde, hacia, paso); }

constexpr auto plano = rig_personaje::horizontal;

}  // namespace

void MapaPoses::preparar(int huesos) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, huesos));
    if (valores_.size() != n) valores_.resize(n);
    // Only the presence marks are cleared; old values stay in their slots and mean nothing until
    // they are put again.
    presente_.assign(n, 0);
}

bool MapaPoses::operator==(const MapaPoses& otro) const {
    if (presente_ != otro.presente_) return false;
    // Values are compared only where a bone is present, since an absent slot may hold leftovers
    // from an earlier pose.
    for (std::size_t i = 0; i < presente_.size(); ++i)
        if (presente_[i] && !(valores_[i] == otro.valores_[i])) return false;
    return true;
}

// --- binding ---------------------------------------------------------------

Transform3D marcha_robot::_read_rig_world() const {
    const engine::Skeleton3D* s = rig.get();
    return s ? s->get_global_transform() : Transform3D();
}

Vector3 marcha_robot::_read_root_position() const {
    const engine::Node3D* n = model.get();
    return n ? n->get_global_position() : Vector3();
}

Vector3 marcha_robot::_read_model_forward() const {
    // Forward is the model's -Z axis, normalised so that a scaled model still gives a unit
    // direction.
    const engine::Node3D* n = model.get();
    return n ? (-n->get_global_basis().z).normalized() : Vector3(0.0, 0.0, -1.0);
}

Vector3 marcha_robot::_read_model_right() const {
    const engine::Node3D* n = model.get();
    return n ? n->get_global_basis().x.normalized() : Vector3(1.0, 0.0, 0.0);
}

Vector3 marcha_robot::_robot_local_rest(int index) const {
    const engine::Skeleton3D* s = rig.get();
    const engine::Node3D* n = model.get();
    if (!s || !n) return Vector3();
    const Vector3 mundo = rig_world().xform(s->get_bone_global_rest(index).origin);
    // Takes the rest point from world space into the model's own frame. The inverse is a
    // transpose, so this holds only for a model without scale.
    return giro_rigido::inversa(n->get_global_transform()).xform(mundo);
}

void marcha_robot::setup(engine::Node3D* character) {
    model = character;
    // ready stays false until every bone is found and measured. A failed setup therefore leaves an
    // object whose other methods return early.
    ready = false;
    olvidar_poses();
    rig.reset();
    legs.clear();
    arms.clear();
    if (!character) return;
    engine::Skeleton3D* s = rig_personaje::primer_esqueleto(character);
    if (!s) return;
    hips = s->find_bone("Hips");
    spine = s->find_bone("Spine");
    chest = s->find_bone("Chest");
    if (hips < 0 || spine < 0 || chest < 0) return;
    hips_rest = s->get_bone_rest(hips);
    spine_rest = s->get_bone_rest(spine);
    chest_rest = s->get_bone_rest(chest);
    // Must be set before the loops below, because _robot_local_rest reads the skeleton through rig
    // and would return zero without it.
    rig = s;
    for (const char* lado : {"L", "R"}) {
        Pierna p;
        p.index = static_cast<int>(legs.size());
        p.thigh = s->find_bone(std::string("Thigh.") + lado);
        p.knee = s->find_bone(std::string("Shin.") + lado);
        p.ankle = s->find_bone(std::string("Foot.") + lado);
        // Legs are all or nothing: one missing bone drops the leg already bound as well, as later
        // code expects a full pair.
        if (p.thigh < 0 || p.knee < 0 || p.ankle < 0) {
            legs.clear();
            rig.reset();
            return;
        }
        p.thigh_rest = s->get_bone_global_rest(p.thigh);
        p.knee_rest = s->get_bone_global_rest(p.knee);
        p.ankle_rest = s->get_bone_global_rest(p.ankle);
        p.hip_offset = giro_rigido::inversa(hips_rest) * p.thigh_rest;
        p.length_up = p.thigh_rest.origin.distance_to(p.knee_rest.origin);
        p.length_low = p.knee_rest.origin.distance_to(p.ankle_rest.origin);
        const Vector3 tobillo = _robot_local_rest(p.ankle);
        const Vector3 muslo = _robot_local_rest(p.thigh);
        p.ankle_height = tobillo.y;
        // Signed: the landing spot, the sway and the pairing of arms with legs all depend on which
        // side of zero it falls.
        p.side = tobillo.x;
        p.lateral = std::fabs(tobillo.x - muslo.x);
        legs.push_back(p);
    }
    for (const char* lado : {"L", "R"}) {
        Brazo b;
        b.upper = s->find_bone(std::string("UpperArm.") + lado);
        b.lower = s->find_bone(std::string("Forearm.") + lado);
        if (b.upper < 0 || b.lower < 0) {
            arms.clear();
            legs.clear();
            rig.reset();
            return;
        }
        b.upper_rest = s->get_bone_rest(b.upper);
        b.lower_rest = s->get_bone_rest(b.lower);
        b.side = _robot_local_rest(b.upper).x;
        arms.push_back(b);
    }
    // Stride reach of a leg whose hip dropped by the deepest crouch.
    const Pierna& izquierda = legs[0];
    const double r = izquierda.length_up + izquierda.length_low;
    const double l = r * reach_limit;
    const double v = std::max(0.001, r - crouch_max);
    const double lado = izquierda.lateral + sway_width;
    // Half the stride is the horizontal leg of a right triangle whose long side is the usable leg
    // length and whose height is the leg at its deepest crouch, less the sideways offset. With l =
    // 1.0, v = 0.8 and an offset of 0.1 that is 0.6 - 0.1 = 0.5, a stride of 1.0 before the
    // limits.
    const double mitad = std::sqrt(std::max(0.0, l * l - v * v)) - lado;
    stride_reach = m::clamp(2.0 * mitad, stride_min, std::max(stride_min, stride_max));
    // Comes before reset, which does nothing while ready is false.
    ready = true;
    reset();
}

// Starts the walk afresh at the present place: both feet planted where the rest pose puts them,
// distances and clocks at zero, and the body posed at once.
void marcha_robot::reset() {
    engine::Skeleton3D* s = rig.get();
    if (!ready || !s) return;
    olvidar_poses();
    last_position = root_position();
    travelled = cycle_distance = idle_time = real_speed = motion_blend = air_time = 0.0;
    steps_since_start = 0;
    swing_index = -1;
    supporting = yielded = false;
    auto capa = upper.lock();
    control_target = (walking || (capa && capa->active)) ? 1.0 : 0.0;
    // Control jumps straight to its target here, so a reset never fades in.
    control = control_target;
    Vector3 f = plano(model_forward());
    move_dir = f.length_squared() < 0.0001 ? Vector3(0.0, 0.0, -1.0) : f.normalized();
    support_side = 1.0;
    const Transform3D mundo = rig_world();
    for (Pierna& p : legs) {
        const Transform3D t = mundo * p.ankle_rest;
        p.position = t.origin;
        p.rotation = giro_rigido::de(t.basis);
        p.base = p.start_base = Vector2(p.position.x, p.position.z);
        p.swing = false;
        p.t = 0.0;
    }
    for (Brazo& b : arms) b.phase = 0.0;
    pose(0.0);
}

// Switching off hands the skeleton over: control fades to zero and a foot in the air is dropped
// from its swing. Switching on fades back in.
void marcha_robot::set_active(bool value) {
    if (value == walking) return;
    walking = value;
    if (!ready) return;
    if (value) {
        // After yielding, the stored foot positions no longer match the skeleton, so they are read
        // from it again. The flag has to be tested before it is cleared.
        if (yielded) resync();
        yielded = false;
        control_target = 1.0;
    } else {
        yielded = true;
        control_target = 0.0;
        swing_index = -1;
        for (Pierna& p : legs) {
            p.swing = false;
            p.t = 0.0;
        }
    }
}

// Unlike set_active, stopping here keeps control at full: the legs go on being posed, and update
// lowers a foot still in the air by time.
void marcha_robot::set_gait(bool value) {
    if (value == walking) return;
    walking = value;
    if (!ready) return;
    if (!value) {
        yielded = false;
        control_target = 1.0;
    }
}

void marcha_robot::resync() {
    engine::Skeleton3D* s = rig.get();
    if (!ready || !s) return;
    olvidar_poses();
    const Transform3D mundo = rig_world();
    for (Pierna& p : legs) {
        // Takes the ankle from the current pose, where reset uses the rest pose, so the feet take
        // over from wherever the skeleton stands now.
        const Transform3D t = mundo * s->get_bone_global_pose(p.ankle);
        p.position = t.origin;
        p.rotation = giro_rigido::de(t.basis);
        p.base = p.start_base = Vector2(p.position.x, p.position.z);
        p.swing = false;
        p.t = 0.0;
    }
    swing_index = -1;
    travelled = cycle_distance = 0.0;
    steps_since_start = 0;
    last_position = root_position();
    for (Brazo& b : arms) b.phase = 0.0;
}

// --- stepping --------------------------------------------------------------

void marcha_robot::update(double delta) {
    // Written as a negation so that a NaN delta is rejected along with zero and negative ones.
    if (!ready || !rig.get() || !(delta > 0.0)) return;
    const Transform3D mundo = rig_world();
    const Marcos marcos{mundo, giro_rigido::inversa(mundo), model_forward(), model_right(), root_position()};
    // marcos_ points at a local holding this step's transforms. The destructor clears the pointer
    // on every way out, early returns included, so it never outlives them.
    struct Fijar {
        const Marcos*& destino;
        ~Fijar() { destino = nullptr; }
    } fijar{marcos_ = &marcos};
    const Vector3 raiz = root_position();
    const Vector3 desplazamiento = plano(raiz - last_position);
    const double moved = desplazamiento.length();
    // A jump this long is a relocation, not a stride; stepping through it would leave the feet
    // stretched out behind.
    if (moved > teleport_distance) {
        reset();
        return;
    }
    const double medida = moved / delta;
    // The speed rises at once and falls gradually. From 0 a measured 2 gives 2; if the next step
    // of 1/60 s measures 0, a third is lost and about 1.33 remains.
    real_speed = std::max(m::lerp(real_speed, medida, std::min(1.0, 20.0 * delta)), medida);
    if (moved > 0.0004) {
        const Vector3 d = desplazamiento / moved;
        // On a reversal the direction is taken over directly, since blending two opposed vectors
        // passes close to zero length. Smaller turns are blended.
        if (move_dir.dot(d) < 0.0) {
            move_dir = d;
        } else {
            const Vector3 mezcla = move_dir + (d - move_dir) * std::min(1.0, 8.0 * delta);
            move_dir = mezcla.length_squared() < 0.0001 ? d : mezcla.normalized();
        }
    }
    supporting = moved > 0.0004;
    if (supporting) {
        travelled += moved;
        cycle_distance += moved;
        idle_time = 0.0;
    } else {
        idle_time += delta;
    }
    // After a long enough rest with both feet down, the next move counts as a first step again and
    // lifts a foot early.
    if (idle_time > settle_time && swing_index < 0) {
        travelled = 0.0;
        steps_since_start = 0;
    }
    const double tiempo = control_target > 0.5 ? recover_time : release_time;
    // A full change of control takes tiempo seconds, with a separate time for gaining and for
    // giving it up.
    control = acercar(control, control_target, delta / std::max(0.01, tiempo));
    last_delta = delta;
    const double mezcla = delta / std::max(0.01, blend_time);
    if (walking) {
        stride = std::min(m::clamp(real_speed * step_time, stride_min, stride_max), stride_reach);
        motion_blend = acercar(motion_blend, supporting ? 1.0 : 0.0, mezcla);
    } else {
        motion_blend = acercar(motion_blend, 0.0, mezcla);
    }
    // Runs before the stepping because _overstretch measures from the hips this call places.
    if (control > 0.001) pose_body(delta);

    if (walking) {
        if (swing_index < 0 && supporting) {
            // The first step comes after a short distance, not a whole stride: with a stride of
            // 0.5 it is the smaller of 0.075 and 0.06.
            const bool primero = steps_since_start == 0 && travelled > std::min(0.15 * stride, 0.06);
            // A planted leg already past its reach is lifted first, whatever distance has been
            // travelled.
            const int estirada = _stretched_leg();
            if (estirada >= 0)
                _begin_swing(estirada);
            else if (primero || travelled >= stride)
                _begin_swing(_leg_to_lift());
        }
        // Tested separately from the block above, so a swing begun in this step also advances in
        // it.
        if (swing_index >= 0) {
            air_time += delta;
            const double exceso = _planted_reach_excess();
            // The swing speeds up while the supporting leg is overstretched: an excess of 0.04
            // gives a factor of 3, and the limit is 7.
            const double prisa = exceso > 0.0 ? 1.0 + std::min(6.0, exceso / 0.02) : 1.0;
            // Progress follows distance covered, not time, which ties the foot to the body's
            // speed. If the root stops in mid-swing, air_time still grows and brings the foot
            // down.
            _advance_swing((moved / std::max(swing_span, 0.001)) * prisa);
        }
        _reground_planted();
    } else if (swing_index >= 0) {
        air_time += delta;
        _advance_swing(delta / std::max(0.05, attack_land_time));
        _reground_planted();
    }
    if (control <= 0.001) {
        last_position = raiz;
        return;
    }
    pose_legs();
    last_position = raiz;
}

void marcha_robot::_advance_swing(double progress) {
    if (swing_index < 0 || swing_index >= static_cast<int>(legs.size())) return;
    Pierna& p = legs[swing_index];
    p.t = m::clamp(p.t + progress, 0.0, 1.0);
    // A foot held up too long lands on this step, even if the body has hardly moved.
    if (walking && air_time >= air_time_max) p.t = 1.0;
    if (p.t >= 1.0) {
        _plant(p);
        // While the body keeps moving, the landing of one foot starts the swing of another, so the
        // walk does not wait for a further stride.
        if (walking && supporting) {
            const int estirada = _stretched_leg();
            _begin_swing(estirada >= 0 ? estirada : _leg_to_lift());
        }
        return;
    }
    // The landing spot is worked out again each step because it moves with the root, while
    // start_base stays fixed.
    const Vector2 llegada = _landing_base(p);
    const Vector2 punto = p.start_base + (llegada - p.start_base) * p.t;
    const Suelo suelo = _ground_base(p, punto);
    // The sine arc lifts nothing at either end and the full foot_lift at t = 0.5, on top of the
    // ground found under that point.
    p.position = suelo.point + ARRIBA * (std::sin(m::PI * p.t) * foot_lift);
    p.rotation = _swing_rotation(p, suelo.normal);
}

void marcha_robot::_reground_planted() {
    for (Pierna& p : legs) {
        if (p.swing) continue;
        p.position = _planted_ground(p).point;
    }
}

marcha_robot::Suelo marcha_robot::_planted_ground(const Pierna& leg) {
    // One stored probe for each of the two legs. A hit stands until the foot gets a new base,
    // which spares a ray per step for a foot that stays put.
    Sondeo& s = sondeos_[leg.index & 1];
    // Without a hit the answer follows the root's height, so it is kept only
    // while that height stays.
    const double raiz = root_position().y;
    if (!s.valido || !(s.ground == leg.base) || (!s.suelo.impacto && s.root_y != raiz)) {
        s.suelo = _ground_base(leg, leg.base);
        s.ground = leg.base;
        s.root_y = raiz;
        s.valido = true;
    }
    return s.suelo;
}

marcha_robot::Suelo marcha_robot::_ground_base(const Pierna& leg, const Vector2& ground) const {
    const engine::Node3D* n = model.get();
    if (n) {
        // The ray runs between world heights probe_height and -probe_height, so only ground
        // between them is found. The ankle is then raised along the normal, which suits slopes as
        // well.
        if (auto golpe = rayo_mundo::lanzar_con_normal(n, Vector3(ground.x, probe_height, ground.y),
                                                       Vector3(ground.x, -probe_height, ground.y)))
            return {golpe->position + golpe->normal * leg.ankle_height, golpe->normal, true};
    }
    // With no ground found, the foot rests flat at the root's height and the result is marked as
    // no hit, which _planted_ground checks.
    return {Vector3(ground.x, root_position().y + leg.ankle_height, ground.y), ARRIBA, false};
}

Quaternion marcha_robot::_foot_base_rotation(const Pierna& leg) const {
    return giro_rigido::de(rig_world().basis * leg.ankle_rest.basis);
}

Quaternion marcha_robot::_flat_rotation(const Pierna& leg, const Vector3& normal) const {
    return (Quaternion::from_to(ARRIBA, normal) * _foot_base_rotation(leg)).normalized();
}

Quaternion marcha_robot::_swing_rotation(const Pierna& leg, const Vector3& normal) const {
    // A smoothstep takes the toe-off pitch away: the whole -toe_off at t = 0, half at 0.5 and none
    // at 1, where the foot matches the flat rotation it is planted with.
    const double s = leg.t * leg.t * (3.0 - 2.0 * leg.t);
    const double cabeceo = -toe_off * (1.0 - s);
    const Quaternion giro = Quaternion::from_axis_angle(model_right(), cabeceo);
    return (Quaternion::from_to(ARRIBA, normal) * giro * _foot_base_rotation(leg)).normalized();
}

// The origin of hips_global * hip_offset, without its unused basis.
Vector3 marcha_robot::_hip_point(const Pierna& leg) const { return hips_global.xform(leg.hip_offset.origin); }

double marcha_robot::_overstretch(const Pierna& leg) const {
    const Vector3 pie = _rig_inverse().xform(leg.position);
    // Positive when the foot is beyond the usable reach. With bones adding up to 0.8 and a limit
    // of 0.95, a foot 0.80 from the hip gives 0.80 - 0.76 = 0.04.
    return _hip_point(leg).distance_to(pie) - reach_limit * (leg.length_up + leg.length_low);
}

int marcha_robot::_stretched_leg() const {
    int mejor = -1;
    double mayor = 0.0;
    for (const Pierna& p : legs) {
        if (p.swing) continue;
        const double e = _overstretch(p);
        // Starting from zero means that a leg within reach is never chosen; the result is then -1.
        if (e > mayor) {
            mayor = e;
            mejor = p.index;
        }
    }
    return mejor;
}

double marcha_robot::_planted_reach_excess() const {
    double mayor = 0.0;
    for (const Pierna& p : legs)
        if (!p.swing) mayor = std::max(mayor, _overstretch(p));
    return mayor;
}

int marcha_robot::_leg_to_lift() const {
    const Vector3 raiz = root_position();
    int mejor = -1;
    double mayor = -1.0e300;
    for (const Pierna& p : legs) {
        if (p.swing) continue;
        // Measures how far the foot trails the root along the walk. A foot 0.2 behind scores 0.2
        // and one 0.1 ahead scores -0.1, so the rear one is lifted.
        const double atras = -plano(p.position - raiz).dot(move_dir);
        if (atras > mayor) {
            mayor = atras;
            mejor = p.index;
        }
    }
    return mejor;
}

Vector2 marcha_robot::_landing_base(const Pierna& leg) const {
    // Half a stride ahead of the root, so that the body passes over the foot midway through its
    // support. The signed side keeps each foot on its own track.
    const Vector3 p = root_position() + move_dir * (stride / 2.0) + model_right() * leg.side;
    return Vector2(p.x, p.z);
}

void marcha_robot::_begin_swing(int index) {
    if (index < 0 || index >= static_cast<int>(legs.size())) return;
    Pierna& p = legs[index];
    p.swing = true;
    p.t = 0.0;
    p.start_base = p.base;
    swing_index = index;
    double tramo = stride;
    const Transform3D mundo = rig_world();
    // Keeps back a little more than one step's travel, because reach is checked once per step and
    // the body could otherwise run past the limit in between.
    const double reserva = std::max(0.015, real_speed * last_delta * 1.2);
    for (const Pierna& otra : legs) {
        if (otra.index == index || otra.swing) continue;
        const Vector3 h = mundo.xform(_hip_point(otra));
        const Vector3 d = otra.position - h;
        const double l = reach_limit * (otra.length_up + otra.length_low);
        const double a = d.dot(move_dir);
        // Finds how far the hip can advance before this planted leg reaches its limit. For a foot
        // 0.2 ahead and 0.7 below with l = 0.75, disc is 0.0725, which gives about 0.47 before the
        // reserve. A negative disc means no advance keeps it in reach.
        const double disc = a * a - d.length_squared() + l * l;
        const double limite = disc <= 0.0 ? 0.0 : std::max(0.0, a + std::sqrt(disc) - reserva);
        tramo = std::min(tramo, limite);
    }
    // The swing has to finish within this distance. The lower bound leaves some travel even when
    // the planted leg has none left.
    swing_span = m::clamp(tramo, std::min(stride_min, 0.12 * body_size), stride_max);
    air_time = 0.0;
    travelled = 0.0;
    // The body's cycle restarts with the first step, so the bob and the twist begin at phase zero.
    if (steps_since_start == 0) cycle_distance = 0.0;
    steps_since_start += 1;
}

void marcha_robot::_plant(Pierna& leg) {
    leg.swing = false;
    leg.t = 0.0;
    // The base is settled first, since both the ground probe and the final position are taken from
    // it.
    leg.base = _landing_base(leg);
    const Suelo suelo = _ground_base(leg, leg.base);
    leg.position = suelo.point;
    leg.rotation = _flat_rotation(leg, suelo.normal);
    swing_index = -1;
    // The foot just planted now bears the weight, and pose_body shifts the hips toward this side.
    support_side = std::fabs(leg.side) <= 0.001 ? 1.0 : (leg.side > 0.0 ? 1.0 : -1.0);
}

// --- posing ----------------------------------------------------------------

void marcha_robot::_write_bone(int index, const Transform3D& desired) {
    engine::Skeleton3D* s = rig.get();
    if (!s || index < 0) return;
    const Quaternion deseada = giro_rigido::de(desired.basis);
    const Vector3 uno(1.0, 1.0, 1.0);
    // At full control the pose replaces whatever the bone holds. Below that it is mixed from the
    // bone's present pose, so another animation can show through during a fade.
    if (control >= 0.999) {
        s->set_bone_pose_parts(index, desired.origin, deseada, uno);
        return;
    }
    const Vector3 p = s->get_bone_pose_position(index);
    const Quaternion q = s->get_bone_pose_rotation(index);
    s->set_bone_pose_position(index, p + (desired.origin - p) * control);
    s->set_bone_pose_rotation(index, q.slerp(deseada, control));
    if (!(s->get_bone_pose_scale(index) == uno)) s->set_bone_pose_scale(index, uno);
}

void marcha_robot::_set_bone_global(int index, const Transform3D& parent_global, const Transform3D& desired) {
    // Bones store poses relative to their parent, so the wanted pose is brought into the parent's
    // frame first.
    _write_bone(index, giro_rigido::inversa(parent_global) * desired);
}

double marcha_robot::_crouch_for(double h) const {
    if (legs.empty()) return 0.0;
    const double r = legs[0].length_up + legs[0].length_low;
    // The drop that lets a leg of length r reach h sideways: with r = 1 and h = 0.6 it is 1 - 0.8
    // = 0.2. The inner floor covers an h longer than the leg.
    return m::clamp(r - std::sqrt(std::max(0.0001, r * r - h * h)), 0.0, crouch_max);
}

double marcha_robot::crouch_floor(double extra_horizontal) const {
    if (!ready) return 0.0;
    const Vector3 raiz = root_position();
    double abertura = 0.0;
    for (const Pierna& p : legs) abertura = std::max(abertura, plano(p.position - raiz).length());
    // Uses the wider of the coming half stride and the present spread of the feet, so the hips are
    // low enough for both.
    const double necesita = std::max(stride / 2.0, abertura) + extra_horizontal;
    return m::clamp(crouch_base + _crouch_for(necesita) + crouch_margin * 0.5 * motion_blend, 0.0, crouch_max);
}

void marcha_robot::pose(double delta) {
    if (!ready || control <= 0.001) return;
    pose_body(delta);
    pose_legs();
}

void marcha_robot::pose_body(double delta) {
    engine::Skeleton3D* s = rig.get();
    if (!ready || !s || control <= 0.001) return;
    const Transform3D mundo = rig_world();
    // The transpose serves as the inverse because the rig's basis is taken to be a pure rotation.
    const Basis a_esqueleto = mundo.basis.transposed();
    // A cycle is two strides, one for each leg; fase below keeps only its fraction, from 0 up to
    // 1.
    const double ciclo = cycle_distance / std::max(0.001, 2.0 * stride);
    const double fase = ciclo - std::floor(ciclo);
    const double agachado = crouch_floor();
    // The cosine runs twice per cycle, once per step, and is shifted to lie between 0 and 1, so
    // the bob only ever lowers the hips.
    const double bote = bob_height * (0.5 + 0.5 * std::cos(4.0 * m::PI * fase)) * motion_blend;
    const double vaiven = sway_width * support_side * motion_blend;
    const Vector3 derecha_esq = a_esqueleto.xform(model_right()).normalized();

    locals_.preparar(s->get_bone_count());
    const Vector3 hundir = a_esqueleto.xform(-ARRIBA * (agachado + bote) + model_right() * vaiven);
    locals_.poner(hips, Transform3D(hips_rest.basis, hips_rest.origin + hundir));
    const int padre = s->get_bone_parent(hips);
    root_global = padre >= 0 ? s->get_bone_global_pose(padre) : Transform3D();

    // Lean about the model's right axis, in the spine's parent (hips) frame.
    const Transform3D cadera = root_global * locals_.valor(hips);
    const Vector3 eje_lean = cadera.basis.transposed().xform(derecha_esq);
    locals_.poner(spine, Transform3D(lean_.de(eje_lean, -body_lean * motion_blend) * spine_rest.basis, spine_rest.origin));
    auto capa = upper.lock();
    const bool con_capa = capa && capa->weight > 0.001;
    auto propio = [this](int hueso) {
        return std::find(huesos_ajenos.begin(), huesos_ajenos.end(), hueso) == huesos_ajenos.end();
    };
    // A bone another companion poses is neither written here nor read by an
    // overlay when there is none: its pose is not built.
    auto hace_falta = [&](int hueso) { return con_capa || propio(hueso); };
    const double torsion = std::sin(2.0 * m::PI * fase) * 0.03 * motion_blend;
    if (hace_falta(chest))
        locals_.poner(chest, Transform3D(torsion_.de(ARRIBA, torsion) * chest_rest.basis, chest_rest.origin));

    for (Brazo& b : arms) {
        double meta = 0.0;
        for (const Pierna& p : legs) {
            // Matches an arm with the leg on its own side; an arm or leg exactly in the middle
            // pairs with none and the arm's goal stays zero.
            if ((p.side > 0.0) != (b.side > 0.0) || p.side == 0.0 || b.side == 0.0) continue;
            meta = p.swing ? arm_swing : -arm_swing;
            break;
        }
        meta *= motion_blend;
        // With a delta of zero, as in reset, the phase does not move.
        b.phase = m::lerp(b.phase, meta, std::min(1.0, 6.0 * delta));
        // The easing would only creep toward zero. Snapping the remainder lets a standing robot
        // produce exactly the same pose each step, which the comparison further down needs in
        // order to skip the writes.
        if (std::fabs(b.phase) < 0.005 && motion_blend < 0.05) b.phase = 0.0;
        if (hace_falta(b.upper))
            locals_.poner(b.upper, Transform3D(b.swing.de(Vector3(1.0, 0.0, 0.0), b.phase) * b.upper_rest.basis,
                                               b.upper_rest.origin));
        if (hace_falta(b.lower)) locals_.poner(b.lower, b.lower_rest);
    }

    // The overlay works on the collected local poses before any of them is written, so the
    // skeleton receives the mixed result only.
    if (con_capa) capa->mix_upper(locals_, root_global);

    // The overlay may have moved the hips; without it they stand where the lean read them.
    hips_global = con_capa ? root_global * locals_.valor(hips) : cadera;
    const bool completo = control >= 0.999;
    // Skipping is allowed only at full control, because a partial one mixes with a bone pose that
    // may have changed. hips_global is already set above, as the legs need it even when nothing is
    // written.
    if (completo && escrito_valido_ && locals_ == escrito_) return;
    _write_bone(hips, locals_.valor(hips));
    _write_bone(spine, locals_.valor(spine));
    if (propio(chest)) _write_bone(chest, locals_.valor(chest));
    for (const Brazo& b : arms) {
        if (propio(b.upper)) _write_bone(b.upper, locals_.valor(b.upper));
        if (propio(b.lower)) _write_bone(b.lower, locals_.valor(b.lower));
    }
    // These bones are written only if something put a pose for them in this step.
    for (int hueso : extra_bones)
        if (locals_.tiene(hueso)) _write_bone(hueso, locals_.valor(hueso));
    // Kept by trading places (the next step rebuilds `locals_` from scratch).
    if (completo) escrito_.intercambiar(locals_);
    escrito_valido_ = completo;
}

void marcha_robot::pose_legs() {
    if (!ready || !rig.get() || control <= 0.001) return;
    // The signature gathers what the leg solution depends on: rig, model, hips and both feet. If
    // it matches the last one, the bones already hold the answer.
    if (control >= 0.999 && legs.size() == 2) {
        FirmaPiernas f;
        f.mundo = rig_world();
        if (const engine::Node3D* n = model.get()) f.modelo = n->get_global_transform();
        f.caderas = hips_global;
        for (int i = 0; i < 2; ++i) {
            f.pos[i] = legs[i].position;
            f.rot[i] = legs[i].rotation;
        }
        if (piernas_validas_ && f == piernas_) return;
        piernas_ = f;
        piernas_validas_ = true;
    } else {
        // A faded write leaves the bones between two poses, so the next step at full control must
        // solve again.
        piernas_validas_ = false;
    }
    for (const Pierna& p : legs) _solve_leg(p);
}

void marcha_robot::_solve_leg(const Pierna& leg) {
    const Transform3D a_esqueleto = _rig_inverse();
    const Vector3 cadera = _hip_point(leg);
    const Vector3 objetivo = a_esqueleto.xform(leg.position);
    const Vector3 v = objetivo - cadera;
    const double lu = leg.length_up, ll = leg.length_low;
    const double largo = v.length();
    // Keeps the hip, knee and ankle a possible triangle: two bones of 0.4 allow 0.001 to 0.7999.
    // This also keeps the division below away from zero.
    const double distancia = m::clamp(largo, std::fabs(lu - ll) + 0.001, lu + ll - 0.0001);
    const Vector3 direccion = largo > 0.0 ? v / largo : Vector3(0.0, -1.0, 0.0);
    // The law of cosines gives how far along the hip-to-ankle line the knee lies. With both bones
    // 0.5 and a distance of 0.8 it is 0.4, and the knee stands 0.3 off the line.
    const double along = (lu * lu - ll * ll + distancia * distancia) / (2.0 * distancia);
    auto quitar = [&](Vector3 eje) { return eje - direccion * eje.dot(direccion); };
    // The knee bends toward the model's front, using only the part of that direction square to the
    // leg. A leg pointing straight forward leaves nothing, and the model's right is used instead.
    Vector3 doblez = quitar(a_esqueleto.basis.xform(model_forward()).normalized());
    if (doblez.length_squared() < 0.0001) doblez = quitar(a_esqueleto.basis.xform(model_right()).normalized());
    doblez = doblez.normalized();
    const Vector3 rodilla = cadera + direccion * along + doblez * std::sqrt(std::max(0.0, lu * lu - along * along));
    // Built from the limited distance, so a foot out of reach falls short of its target and the
    // bones keep their lengths.
    const Vector3 tobillo = cadera + direccion * distancia;

    const Vector3 muslo_reposo = leg.knee_rest.origin - leg.thigh_rest.origin;
    const Vector3 canilla_reposo = leg.ankle_rest.origin - leg.knee_rest.origin;
    // The shortest turn from the bone's rest direction to the solved one is applied over its rest
    // basis, which keeps the bone's own twist.
    const Basis muslo_giro = Basis(Quaternion::from_to(muslo_reposo, rodilla - cadera)) * leg.thigh_rest.basis;
    const Basis canilla_giro = Basis(Quaternion::from_to(canilla_reposo, tobillo - rodilla)) * leg.knee_rest.basis;
    const Transform3D muslo(muslo_giro, cadera);
    const Transform3D canilla(canilla_giro, rodilla);
    // The foot takes its rotation from the world, not from the shin, so the sole keeps to the
    // ground while the leg turns above it.
    const Basis pie = a_esqueleto.basis * Basis(leg.rotation);
    // Each bone is placed against the solved pose of its parent, not one read back from the
    // skeleton, so the chain agrees with itself even while control is fading.
    _set_bone_global(leg.thigh, hips_global, muslo);
    _set_bone_global(leg.knee, muslo, canilla);
    _set_bone_global(leg.ankle, canilla, Transform3D(pie, tobillo));
}
