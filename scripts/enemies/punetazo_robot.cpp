/*
 * Layers a punch over a robot's body pose. setup() finds the bones and stores their rest poses,
 * start() and advance() drive a clock and a blend weight, and phase_values() turns the clock into
 * curves for hips, torso and arm. mix_upper() uses those curves to write blended local poses into
 * the caller's map, going from the hips outwards because each bone needs its parent's blended
 * pose, and _solve_arm() bends each arm to its wrist target. Until setup() succeeds, ready stays
 * false and the rest does nothing to the skeleton.
 */
#include "scripts/characters/rig_personaje.h"
#include "scripts/enemies/punetazo_robot.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/enemies/giro_rigido.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

// Smoothstep: flat at both ends, for x from 0 to 1 only. 0.25 gives 0.156 and 0.5 gives 0.5.
double llegar(double x) { return x * x * (3.0 - 2.0 * x); }
// Eased ramp that is 0 up to a and 1 from b on, read at c. It needs b greater than a.
double suave(double a, double b, double c) { return llegar(m::clamp((c - a) / (b - a), 0.0, 1.0)); }

// Blends a local pose toward a target by w: slerp of the rotation, lerp of
// the position, no scale.
Transform3D mezclar(const Transform3D& desde, const Transform3D& hacia, double w) {
    // Targets are built from rotations only, so at full weight they stand as they are.
    if (w >= 1.0) return hacia;
    const Quaternion q = giro_rigido::de(desde.basis).slerp(giro_rigido::de(hacia.basis), w);
    return Transform3D(Basis(q), desde.origin + (hacia.origin - desde.origin) * w);
}

// Gives 0 for exactly 0, so a shoulder on the centre line would get no inward direction in
// mix_upper().
double signo(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

}  // namespace

namespace {
// rest_de() returns a reference to this, so it has to outlive the call.
const Transform3D IDENTIDAD;
}

// Bones that setup() did not store, and indices out of range, read as identity.
const Transform3D& punetazo_robot::rest_de(int hueso) const {
    if (hueso < 0 || hueso >= static_cast<int>(con_reposo_.size()) || !con_reposo_[hueso]) return IDENTIDAD;
    return reposo_[hueso];
}

// Unlike rest_de(), this has no identity to fall back on: a bone that was not stored is asked of
// rest_global.at().
const Transform3D& punetazo_robot::rest_global_de(int hueso) const {
    if (hueso < 0 || hueso >= static_cast<int>(con_reposo_.size()) || !con_reposo_[hueso]) return rest_global.at(hueso);
    return reposo_global_[hueso];
}

void punetazo_robot::setup(engine::Node3D* character, const std::shared_ptr<marcha_robot>& march_controller) {
    model = character;
    march = march_controller;
    // Cleared first, so that each early return below leaves the punch switched off instead of
    // running on bones of a former model.
    ready = false;
    rig.reset();
    if (!character) return;
    engine::Skeleton3D* s = rig_personaje::primer_esqueleto(character);
    if (!s) return;
    auto hueso = [s](const std::string& nombre) { return s->find_bone(nombre); };
    hips = hueso("Hips");
    spine = hueso("Spine");
    chest = hueso("Chest");
    neck = hueso("Neck");
    head = hueso("Head");
    punch_upper = hueso("UpperArm." + punch_side);
    punch_fore = hueso("Forearm." + punch_side);
    punch_hand = hueso("Hand." + punch_side);
    guard_upper = hueso("UpperArm." + guard_side);
    guard_fore = hueso("Forearm." + guard_side);
    guard_hand = hueso("Hand." + guard_side);
    const int todos[] = {hips, spine, chest, neck, head, punch_upper, punch_fore, punch_hand, guard_upper, guard_fore,
                         guard_hand};
    // All eleven bones are required; a single missing one leaves the punch off.
    for (int i : todos)
        if (i < 0) return;
    rest.clear();
    rest_global.clear();
    const std::size_t huesos = static_cast<std::size_t>(s->get_bone_count());
    // Indexed directly by bone number, hence sized for the whole skeleton. con_reposo_ marks the
    // entries that were really filled.
    reposo_.assign(huesos, Transform3D());
    reposo_global_.assign(huesos, Transform3D());
    con_reposo_.assign(huesos, 0);
    for (int i : todos) {
        rest[i] = s->get_bone_rest(i);
        rest_global[i] = s->get_bone_global_rest(i);
        reposo_[i] = rest[i];
        reposo_global_[i] = rest_global[i];
        con_reposo_[i] = 1;
    }
    extra_bones = {neck, head, punch_hand, guard_hand};
    s->reset_bone_poses();
    rig = s;
    if (march_controller) {
        // weak_from_this() gives a usable pointer only if a shared_ptr already owns this object.
        // Being weak, it does not keep the punch alive.
        march_controller->upper = weak_from_this();
        march_controller->extra_bones = extra_bones;
    }
    // Must precede reset(), which skips the bone poses while ready is false.
    ready = true;
    reset();
}

// Drops the punch at once, without blending out, and puts neck, head and both hands back to rest.
void punetazo_robot::reset() {
    active = false;
    clock = 0.0;
    weight = 0.0;
    engine::Skeleton3D* s = rig.get();
    if (!ready || !s) return;
    for (int i : extra_bones) s->set_bone_pose(i, rest_de(i));
}

// weight is left as it is, so a punch begun while the last one fades carries on from the current
// blend.
void punetazo_robot::start() {
    clock = 0.0;
    active = true;
}

// Switching off leaves the clock where it stands: the pose stays at that phase while advance()
// fades the weight.
void punetazo_robot::set_active(bool value) { active = value; }

void punetazo_robot::advance(double delta) {
    if (!ready || !(delta > 0.0)) return;
    // The clock stops at duration but active stays true, so the weight only falls after
    // set_active(false) or reset().
    if (active) clock = std::min(clock + delta, duration);
    const double t = active ? blend_in : blend_out;
    // A linear fade: with a blend time of 0.2, a step of 0.05 moves the weight by 0.25. The floor
    // of 0.01 avoids dividing by zero.
    weight = m::move_toward(weight, active ? 1.0 : 0.0, delta / std::max(0.01, t));
}

punetazo_robot::Fases punetazo_robot::phase_values() const {
    Fases f;
    f.prep = suave(0.0, prep_end, clock);
    // u runs from 0 at the end of the wind-up to 1 at impact. Hips, torso and arm use staggered
    // windows of it, so the force travels outwards: at u = 0.5 they stand at about 0.93, 0.55 and
    // 0.18.
    const double u = m::clamp((clock - prep_end) / std::max(0.001, impact_time - prep_end), 0.0, 1.0);
    f.u_hips = llegar(m::clamp(u / 0.6, 0.0, 1.0));
    f.u_torso = llegar(m::clamp((u - 0.16) / 0.64, 0.0, 1.0));
    // The power above 1 makes the arm start slowly and move fastest at impact.
    f.u_arm = std::pow(m::clamp((u - 0.3) / 0.7, 0.0, 1.0), 1.35);
    f.hold = m::clamp((clock - impact_time) / std::max(0.001, hold_end - impact_time), 0.0, 1.0);
    f.rec = suave(hold_end, duration, clock);
    // Falls from 1 to 0 during recovery and scales the strike's offsets, which brings the body
    // back to neutral.
    f.drive = 1.0 - f.rec;
    return f;
}

// Brings the world target into skeleton space, where the arms are solved. Without a skeleton it
// returns the point unchanged.
Vector3 punetazo_robot::target_position_rig() const {
    const engine::Skeleton3D* s = rig.get();
    if (!s) return target_position;
    return giro_rigido::inversa(s->get_global_transform()).xform(target_position);
}

void punetazo_robot::mix_upper(MapaPoses& locals, const Transform3D& root_global) {
    engine::Skeleton3D* s = rig.get();
    engine::Node3D* n = model.get();
    if (!ready || !s || !n || weight <= 0.001) return;
    const double w = m::clamp(weight, 0.0, 1.0);
    // The transpose serves as the inverse, which holds for a pure rotation. It takes world
    // directions into skeleton space.
    const Basis a_esqueleto = s->get_global_transform().basis.transposed();
    const Vector3 f = a_esqueleto.xform(-n->get_global_basis().z).normalized();
    const Vector3 r = a_esqueleto.xform(n->get_global_basis().x).normalized();
    const Vector3 arriba = a_esqueleto.xform(Vector3(0.0, 1.0, 0.0)).normalized();
    const Vector3 eje_y(0.0, 1.0, 0.0);
    // Blends from the pose already in the map, or from rest if the bone has none.
    auto entrada = [&](int hueso) { return locals.tiene(hueso) ? locals.valor(hueso) : rest_de(hueso); };
    auto mezclar_en = [&](int hueso, const Transform3D& meta) {
        const Transform3D nuevo = mezclar(entrada(hueso), meta, w);
        locals.poner(hueso, nuevo);
        return nuevo;
    };
    const Fases fs = phase_values();

    // Back during the wind-up, forward in the strike: with prep at 1 and u_hips at 0 this is
    // -shift_back, and with u_hips and drive at 1 it is shift_forward.
    const double shift = -shift_back * fs.prep * (1.0 - fs.u_hips) + shift_forward * fs.u_hips * fs.drive;
    const double extra = crouch_prep * (fs.prep * (1.0 - fs.u_hips) + 0.8 * fs.u_hips) * fs.drive;
    auto marcha = march.lock();
    const double suelo = marcha ? marcha->crouch_floor(std::fabs(shift)) : 0.0;
    // crouch_max limits the punch's own crouch but never goes below the march's floor. With a
    // maximum of 0.08 and 0.04 extra, a floor of 0.05 gives 0.08 and a floor of 0.10 gives 0.10.
    const double agachado = std::min(suelo + extra, std::max(suelo, crouch_max));
    const double yh = yaw_hips * (-fs.prep * (1.0 - fs.u_hips) + fs.u_hips * fs.drive);
    const double ys = yaw_spine * (-fs.prep * (1.0 - fs.u_torso) + fs.u_torso * fs.drive);
    const double yc = yaw_chest * (-fs.prep * (1.0 - fs.u_torso) + fs.u_torso * fs.drive);
    const double tilt = lean * (fs.prep * (1.0 - fs.u_torso) - fs.u_torso * fs.drive);

    const Transform3D& cadera_reposo = rest_de(hips);
    const Vector3 corrida = f * shift - arriba * agachado;
    const Transform3D cadera_local = mezclar_en(
        hips, Transform3D(giro_caderas_.de(eje_y, yh) * cadera_reposo.basis, cadera_reposo.origin + corrida));
    const Transform3D cadera = root_global * cadera_local;

    // Sets one torso bone and returns its blended pose in skeleton space, to serve as parent for
    // the next. The lean axis is first taken into the parent's frame, since the goal is a local
    // pose.
    auto torso = [&](int cual, int hueso, const Transform3D& padre, double giro, double inclinacion) {
        const Transform3D& reposo = rest_de(hueso);
        const Vector3 eje_r = padre.basis.transposed().xform(r);
        const Basis meta =
            giros_torso_[cual][0].de(eje_y, giro) * giros_torso_[cual][1].de(eje_r, inclinacion) * reposo.basis;
        return padre * mezclar_en(hueso, Transform3D(meta, reposo.origin));
    };
    const Transform3D columna = torso(0, spine, cadera, ys, 0.5 * tilt);
    const Transform3D pecho = torso(1, chest, columna, yc, tilt);
    // The head turns against the summed yaw to stay on the target, half in the neck and half in
    // the head. A sum of 0.6 with head_follow at 0.5 gives -0.15 for each.
    const double yhead = -head_follow * (yh + ys + yc);
    const Transform3D cuello = torso(2, neck, pecho, yhead / 2.0, -0.3 * tilt);
    torso(3, head, cuello, yhead / 2.0, 0.0);

    // Arm targets, in skeleton space.
    const Vector3 hombro_golpe = (pecho * rest_de(punch_upper)).origin;
    const Vector3 hombro_guardia = (pecho * rest_de(guard_upper)).origin;
    const double alcance = rest_global_de(punch_upper).origin.distance_to(rest_global_de(punch_fore).origin) +
                           rest_global_de(punch_fore).origin.distance_to(rest_global_de(punch_hand).origin);
    // r points to the robot's right, and the sign of the rest shoulder's x flips it so that it
    // points towards the body on either side.
    const Vector3 dentro_golpe = r * signo(rest_global_de(punch_upper).origin.x);
    const Vector3 dentro_guardia = r * signo(rest_global_de(guard_upper).origin.x);
    Vector3 apunta = f;
    if (has_target) {
        const Vector3 hacia = target_position_rig() - hombro_golpe;
        // A target within 0.01 of the shoulder gives no usable direction, so the punch goes
        // straight ahead.
        if (hacia.length_squared() > 0.0001) apunta = hacia.normalized();
    }
    const Vector3 guardia = hombro_golpe + (f * 0.26 + dentro_golpe * 0.11 + arriba * 0.07) * body_size;
    // Only the target's direction counts, not its distance: the fist goes to ext_max of the arm's
    // length and eases back by 3% during the hold.
    const Vector3 impacto = hombro_golpe + apunta * (alcance * ext_max * (1.0 - 0.03 * fs.hold));
    const Vector3 muneca = guardia + (impacto - guardia) * (fs.u_arm * fs.drive);
    const Vector3 muneca_guardia = hombro_guardia + (f * 0.28 + dentro_guardia * 0.2 - arriba * 0.06) * body_size;

    const Vector3 abajo = -arriba;
    // The pole points down and a little outwards, which keeps the elbow from bending in through
    // the body.
    const Brazo golpe = _solve_arm(punch_upper, punch_fore, punch_hand, pecho, muneca,
                                   (abajo - dentro_golpe * 0.3).normalized(), wrist_twist * fs.u_arm * fs.drive, r);
    const Brazo defensa = _solve_arm(guard_upper, guard_fore, guard_hand, pecho, muneca_guardia,
                                     (abajo - dentro_guardia * 0.25).normalized(), wrist_twist * 0.15, r);
    mezclar_en(punch_upper, golpe.upper);
    mezclar_en(punch_fore, golpe.fore);
    // The hand stays at its rest pose relative to the forearm, so the wrist twist comes from the
    // forearm alone.
    mezclar_en(punch_hand, rest_de(punch_hand));
    mezclar_en(guard_upper, defensa.upper);
    mezclar_en(guard_fore, defensa.fore);
    mezclar_en(guard_hand, rest_de(guard_hand));
}

// Two-bone solver: places the elbow by triangle geometry, then swings each rest bone onto its new
// line. The results are local, the upper arm to chest_pose and the forearm to the upper arm.
punetazo_robot::Brazo punetazo_robot::_solve_arm(int upper, int fore, int hand, const Transform3D& chest_pose,
                                                 const Vector3& target, const Vector3& pole, double twist,
                                                 const Vector3& right) const {
    const Transform3D& ru = rest_global_de(upper);
    const Transform3D& rf = rest_global_de(fore);
    const Transform3D& rh = rest_global_de(hand);
    const double l1 = ru.origin.distance_to(rf.origin);
    const double l2 = rf.origin.distance_to(rh.origin);
    const Vector3 hombro = (chest_pose * rest_de(upper)).origin;
    const Vector3 v = target - hombro;
    const double largo = v.length();
    // Keeps the triangle solvable. A target out of reach leaves the wrist on the same line, just
    // short of full stretch.
    const double d = m::clamp(largo, std::fabs(l1 - l2) + 0.001, l1 + l2 - 0.0001);
    const Vector3 dir = largo > 0.0 ? v / largo : Vector3(0.0, -1.0, 0.0);
    // Law of cosines: how far along the line to the wrist the elbow lies. Lengths 0.3 and 0.25
    // with d = 0.4 give 0.234, and the elbow then stands 0.187 off the line.
    const double along = (l1 * l1 - l2 * l2 + d * d) / (2.0 * d);
    Vector3 doblez = pole - dir * pole.dot(dir);
    // A pole almost parallel to the arm leaves no sideways part to normalise, so a perpendicular
    // built from right takes over.
    if (doblez.length_squared() < 0.0001) doblez = -dir.cross(right);
    doblez = doblez.normalized();
    const Vector3 codo = hombro + dir * along + doblez * std::sqrt(std::max(0.0, l1 * l1 - along * along));
    const Vector3 muneca = hombro + dir * d;
    const Basis giro_brazo = Basis(Quaternion::from_to(rf.origin - ru.origin, codo - hombro)) * ru.basis;
    const Basis giro_ante =
        (Basis(Quaternion::from_to(rh.origin - rf.origin, muneca - codo)) * rf.basis).rotated_local(Vector3(0, 1, 0), twist);
    const Transform3D brazo(giro_brazo, hombro);
    const Transform3D antebrazo(giro_ante, codo);
    return {giro_rigido::inversa(chest_pose) * brazo, giro_rigido::inversa(brazo) * antebrazo};
}

// Reads the poses the skeleton holds now, so it reflects mix_upper() only once those poses have
// been applied. extended is 1 at full rest length; elbow is 0 for a straight arm and grows as it
// bends.
punetazo_robot::Medida punetazo_robot::measure_arm() const {
    const engine::Skeleton3D* s = rig.get();
    Medida r;
    if (!ready || !s) return r;
    const Vector3 a = s->get_bone_global_pose(punch_upper).origin;
    const Vector3 b = s->get_bone_global_pose(punch_fore).origin;
    const Vector3 c = s->get_bone_global_pose(punch_hand).origin;
    const double reposo = rest_global_de(punch_upper).origin.distance_to(rest_global_de(punch_fore).origin) +
                          rest_global_de(punch_fore).origin.distance_to(rest_global_de(punch_hand).origin);
    r.reach = a.distance_to(c);
    r.extended = r.reach / std::max(0.001, reposo);
    const Vector3 u = (b - a).normalized();
    const Vector3 v = (c - b).normalized();
    // Rounding can push the dot product just past 1, where acos would give NaN.
    r.elbow = std::acos(m::clamp(u.dot(v), -1.0, 1.0));
    return r;
}
