/*
 * Plants both feet in world space while the hips turn over them, then swings one foot at a time to
 * its rest spot under the turned body. setup records the leg bones and where the feet stand;
 * advance then runs once per step, picks and moves a foot, lowers the hips and bends both legs
 * through solve_leg until the ankles meet the stored world positions. Once nothing moves and the
 * hips are back up, the recorded poses are put back and the solving stops.
 */
#include "scripts/characters/pasos_giro.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

// rig is assigned last, so any early return leaves it null and advance does nothing. A missing leg
// bone also empties feet, since the step rule works with exactly two.
void pasos_giro::setup(engine::Node3D* character) {
    model = character;
    rig = nullptr;
    feet.clear();
    if (!character) return;
    engine::Skeleton3D* esq = rig_personaje::primer_esqueleto(character);
    if (!esq) return;
    hips = esq->find_bone("Hips");
    if (hips < 0) return;
    hips_rest = esq->get_bone_pose(hips);
    const Transform3D esq_mundo = esq->get_global_transform();
    for (const char* lado : {"L", "R"}) {
        Pie pie;
        pie.upper = esq->find_bone(std::string("Thigh.") + lado);
        pie.knee = esq->find_bone(std::string("Shin.") + lado);
        pie.ankle = esq->find_bone(std::string("Foot.") + lado);
        if (pie.upper < 0 || pie.knee < 0 || pie.ankle < 0) {
            feet.clear();
            return;
        }
        pie.rest = esq->get_bone_global_rest(pie.ankle);
        pie.upper_rest = esq->get_bone_global_rest(pie.upper);
        pie.knee_rest = esq->get_bone_global_rest(pie.knee);
        pie.upper_pose = esq->get_bone_pose(pie.upper);
        pie.knee_pose = esq->get_bone_pose(pie.knee);
        pie.ankle_pose = esq->get_bone_pose(pie.ankle);
        const Transform3D mundo = esq_mundo * pie.rest;
        pie.position = mundo.origin;
        pie.rotation = mundo.basis.get_rotation_quaternion();
        feet.push_back(pie);
    }
    rig = esq;
}

Transform3D pasos_giro::rest_world(const Pie& foot) const {
    return rig ? rig->get_global_transform() * foot.rest : foot.rest;
}

bool pasos_giro::needs_step(int index) const {
    if (index < 0 || index >= static_cast<int>(feet.size())) return false;
    const Pie& pie = feet[index];
    const Transform3D destino = rest_world(pie);
    // The tolerances keep small drift from starting a step: a foot must be more than 0.012 away or
    // turned by more than 4 degrees.
    if (pie.position.distance_to(destino.origin) > 0.012) return true;
    return pie.rotation.angle_to(pie.destino_giro.de(destino.basis)) > m::deg_to_rad(4.0);
}

void pasos_giro::set_global_bone(int index, const Transform3D& desired) {
    rig_personaje::poner_pose_global(rig.get(), index, desired);
}

void pasos_giro::advance(double delta, double yaw_delta) { regla_de_paso(delta, yaw_delta); }

void pasos_giro::regla_de_paso(double delta, double yaw_delta) {
    engine::Skeleton3D* esq = rig.get();
    engine::Node3D* personaje = model.get();
    if (!esq || !personaje || feet.size() != 2 || !(delta > 0.0)) return;
    const double speed = yaw_delta / delta;
    const bool girando = std::fabs(speed) > 0.025;
    // Signed, so turning left and then back right cancels out. It also grows while a foot is in
    // the air, and that part counts toward the next step because the sum is cleared at the start
    // of a step, not at its end.
    accumulated_yaw += yaw_delta;
    // Whether a foot is off its spot, while no step has moved one since.
    int fuera = -1;
    if (active_foot < 0) {
        if (!girando) fuera = needs_step(0) || needs_step(1);
        const bool empezar = girando ? std::fabs(accumulated_yaw) > step_angle : fuera == 1;
        if (empezar) {
            fuera = -1;
            int pie_i = next_foot;
            // With the body still, the step was asked for by either foot; if the one next in turn
            // is already in place, the other must be the one that goes.
            if (!girando && !needs_step(pie_i)) pie_i = 1 - pie_i;
            Pie& pie = feet[pie_i];
            pie.start_position = pie.position;
            pie.start_rotation = pie.rotation;
            // Aims slightly ahead of the turn, because the body keeps rotating while the foot is
            // in the air. At 2 rad/s the lead is 0.04 rad; from 3 rad/s on it stays at 0.06.
            const double lead = m::clamp(speed * 0.02, -0.06, 0.06);
            const Transform3D destino = rest_world(pie);
            const Vector3 centro = personaje->get_global_position();
            const Basis giro = Basis::from_axis_angle(Vector3(0, 1, 0), lead);
            Vector3 rel = destino.origin - centro;
            pie.end_position = centro + giro.xform(rel);
            pie.end_rotation = (Quaternion::from_axis_angle(Vector3(0, 1, 0), lead) *
                                destino.basis.get_rotation_quaternion()).normalized();
            // Faster turns take quicker steps: 3 rad/s gives 0.12 s, and 6 rad/s or more gives
            // 0.08 s.
            duration = m::lerp(0.16, 0.08, m::clamp(std::fabs(speed) / 6.0, 0.0, 1.0));
            elapsed = 0.0;
            accumulated_yaw = 0.0;
            active_foot = pie_i;
        }
    }
    if (active_foot >= 0) {
        Pie& pie = feet[active_foot];
        elapsed += delta;
        const double t = m::clamp(elapsed / duration, 0.0, 1.0);
        const double s = t * t * (3.0 - 2.0 * t);
        pie.position = pie.start_position + (pie.end_position - pie.start_position) * s +
                       Vector3(0, std::sin(m::PI * t) * step_height, 0);
        pie.rotation = pie.start_rotation.slerp(pie.end_rotation, s);
        if (t >= 1.0) {
            next_foot = 1 - active_foot;
            active_foot = -1;
        }
    }
    // The check made above is reused when no step began. After a landing in this same call fuera
    // is still -1, so the feet are measured again at their new positions.
    const bool moviendo =
        girando || active_foot >= 0 || (fuera >= 0 ? fuera == 1 : (needs_step(0) || needs_step(1)));
    lower_body = m::move_toward(lower_body, moviendo ? 0.018 : 0.0, 0.2 * delta);
    esq->set_bone_pose_position(hips, hips_rest.origin - Vector3(0, lower_body, 0));
    // lower_body can be compared with zero exactly because move_toward ends on its target. The
    // feet are then snapped to their rest spots, which removes the drift that needs_step
    // tolerates.
    if (!moviendo && lower_body == 0.0) {
        for (Pie& pie : feet) {
            pie.upper_fija.poner(esq, pie.upper, pie.upper_pose);
            pie.knee_fija.poner(esq, pie.knee, pie.knee_pose);
            pie.ankle_fija.poner(esq, pie.ankle, pie.ankle_pose);
            const Transform3D destino = rest_world(pie);
            pie.position = destino.origin;
            pie.rotation = pie.destino_giro.de(destino.basis);
        }
        return;
    }
    for (Pie& pie : feet) solve_leg(pie);
}

// Two-bone solve in skeleton space. The hip is read from the current pose, so it already includes
// the lowering done by advance. Thigh and shin turn from their rest directions onto hip-knee and
// knee-ankle, while the foot keeps its stored world rotation.
void pasos_giro::solve_leg(Pie& foot) {
    engine::Skeleton3D* esq = rig.get();
    engine::Node3D* personaje = model.get();
    if (!esq || !personaje) return;
    const Transform3D esq_mundo = esq->get_global_transform();
    const Transform3D a_esq = esq_mundo.affine_inverse();
    const Vector3 hip = esq->get_bone_global_pose(foot.upper).origin;
    const Vector3 goal = a_esq.xform(foot.position);
    const double a = foot.upper_rest.origin.distance_to(foot.knee_rest.origin);
    const double b = foot.knee_rest.origin.distance_to(foot.rest.origin);
    const Vector3 v = goal - hip;
    const double dist = rig_personaje::alcance_dos_huesos(v.length(), a, b, 0.0001);
    Vector3 dir = vectores::normalizado(v);
    // A goal lying on the hip gives no direction, so the leg points straight down.
    if (dir == Vector3()) dir = Vector3(0, -1, 0);
    const Vector3 frente = a_esq.basis.xform(-personaje->get_global_basis().z);
    // Knees bend toward the front; straight along it the knee stays on the line.
    const Vector3 bend = vectores::normalizado(vectores::sin_componente(frente, dir));
    const Vector3 knee = rig_personaje::articulacion_media(hip, dir, dist, a, b, bend);
    const Vector3 ankle = hip + dir * dist;
    const Quaternion q_muslo = (Quaternion::from_to(foot.knee_rest.origin - foot.upper_rest.origin, knee - hip) *
                                foot.upper_rest_giro.de(foot.upper_rest.basis)).normalized();
    const Quaternion q_tibia = (Quaternion::from_to(foot.rest.origin - foot.knee_rest.origin, ankle - knee) *
                                foot.knee_rest_giro.de(foot.knee_rest.basis)).normalized();
    const Quaternion q_pie = (a_esq.basis.orthonormalized().get_rotation_quaternion() * foot.rotation).normalized();
    set_global_bone(foot.upper, Transform3D(Basis(q_muslo), hip));
    set_global_bone(foot.knee, Transform3D(Basis(q_tibia), knee));
    set_global_bone(foot.ankle, Transform3D(Basis(q_pie), ankle));
}
