/*
 * Drives a pair of guns, one from each shoulder, along a shared smoothed aim direction. Each
 * update turns the target into a limited yaw and pitch, poses the torso through the carry object,
 * and then builds each gun's pose from its own shoulder, layering carry, aim, reload, kick and
 * close range in that order. Reach and torso clearance correct the result before the gun is placed
 * and its hand is solved.
 */
#include "scripts/characters/pose_doble_thompson.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/transform3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/porte_thompson.h"
#include "scripts/characters/recarga_thompson.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

// Without a target the aim returns to straight ahead. Nothing is posed unless there is a rig with
// exactly two arms, though the left gun is requested before that check.
void pose_doble_thompson::advance(apuntado_thompson& c, double delta, engine::Node* target) {
    engine::Node3D* izquierda = c.preparar_izquierda();
    engine::Skeleton3D* esq = c.rig.get();
    if (!esq || c.arms.size() != 2) return;
    const Vector3 origen(0, 1.417, 0);
    Vector3 d(0, 0, -1);
    double compacta = 0.0;
    if (target) {
        const Vector3 punto = c.punto_en_personaje(target);
        d = punto - origen;
        // Full within 0.65 of the character horizontally and gone from 1.25; at 0.95 it is 0.5.
        compacta = 1.0 - m::smoothstep(0.65, 1.25, std::hypot(punto.x, punto.z));
    }
    const double cono = m::deg_to_rad(c.cono_brazo());
    const double yaw = std::clamp(std::atan2(-d.x, -d.z), -cono, cono);
    // Lowers the pitch by the angle that an offset of 0.037 subtends at the target's distance,
    // about 0.037 rad at 1 unit. The floor of 0.038 avoids a division by zero and keeps the ratio
    // under 1 for asin.
    const double pitch = std::clamp(std::atan2(d.y, std::hypot(d.x, d.z)) -
                                        std::asin(std::clamp(0.037 / std::max(0.038, d.length()), 0.0, 0.99)),
                                    -1.5, 1.1);
    const Quaternion meta = Quaternion::from_euler(Vector3(pitch, yaw, 0.0));
    // The first update snaps to the aim, so the guns do not sweep in from a default rotation;
    // later ones ease towards it, and a zero delta holds it still.
    if (!inicializada) {
        rotacion = meta;
        inicializada = true;
    } else if (delta > 0.0) {
        rotacion = rotacion.slerp(meta, m::smoothing_factor(12.0, delta)).normalized();
    }
    const Basis apunte(rotacion);
    // Comes before the shoulder positions are read in the loop, since it moves the bones they hang
    // from.
    c.carry->stance(0.0, rotacion);
    const double mezcla = m::smootherstep(0.0, 1.0, c.progress);
    double manejo = 0.0;
    const bool recargando = c.recarga_restante() > 0.0;
    if (recargando) {
        // Phase is derived from the time left: 0.5 remaining out of 2 gives 0.75.
        c.reload_phase = std::clamp(1.0 - c.recarga_restante() / std::max(c.recarga_total(), 1e-6), 0.0, 1.0);
        manejo = recarga_thompson::presentation(c.reload_phase);
    }
    c.reload_presentation = manejo;

    const Transform3D mm = c.personaje_a_esqueleto();
    const Transform3D a_personaje = mm.affine_inverse();
    const Transform3D personaje = c.personaje_global();
    for (int i = 0; i < 2; ++i) {
        engine::Node3D* arma = i == 0 ? c.gun.get() : izquierda;
        if (!arma) continue;
        // Mirrors sideways offsets and roll, so one set of numbers serves both hands.
        const double s = i == 0 ? 1.0 : -1.0;
        const ArmChain& brazo = c.arms[i];
        const Vector3 hombro = a_personaje.xform(esq->get_bone_global_pose(brazo.upper).origin);
        const double extension = m::lerp(0.48, 0.24, c.close_amount);
        const Vector3 apuntada = hombro + apunte.xform(Vector3(0.025 * s, -0.07, -extension));
        const Vector3 reposo = hombro + Vector3(0.12 * s, -0.29, -0.25);
        const Quaternion giro = Quaternion::from_euler(Vector3(-0.55, 0, 0)).slerp(rotacion, mezcla) *
                                Quaternion::from_axis_angle(Vector3(0, 0, 1), -0.2 * s * manejo);
        const Vector3 palma = engine::bezier_interpolate(reposo, reposo + Vector3(0, 0.025, -0.035),
                                     apuntada + Vector3(0.025 * s, -0.04, 0), apuntada, mezcla) -
                              Vector3(0, 0.045 * manejo, 0);
        const Basis base(giro);
        // Puts the grip, not the gun's origin, at the palm position, whatever the rotation.
        Transform3D pose(base, palma - base.xform(c.dual_grips[i].origin));
        // Proportional to the kick time left for this gun, so each one recoils on its own; it is
        // applied in the gun's frame.
        const double k = (i == 0 ? c.recoil_remaining : c.left_kick) / apuntado_thompson::KICK_SECONDS;
        pose = pose * Transform3D(Basis::from_axis_angle(Vector3(1, 0, 0), -0.025 * k), Vector3(0, 0, 0.009 * k));
        if (compacta > 0.0) {
            const double x = 0.1 * s;
            pose = pose.interpolate_with(porte_thompson::pose_corta(c.close_point, i == 1, &x), compacta * mezcla);
        }
        const Transform3D agarre = mm * pose * c.dual_grips[i];
        const Vector3 muneca = agarre.origin - agarre.basis.xform(c.mesh_palm_offset[i]);
        const Vector3 hacia = esq->get_bone_global_pose(brazo.upper).origin - muneca;
        const double exceso = hacia.length() - (brazo.upper_length() + brazo.forearm_length() - 0.008);
        if (exceso > 0.0) pose.origin += a_personaje.basis.xform(hacia.normalized() * exceso);
        // Last correction, so clearing the body wins over arm reach. The sample points were taken
        // from the first gun and stand for the left one too.
        pose = c.carry->clear_torso(pose, c.carry->torso_frame());
        // Placed before the calls below because the hand target is read back from the gun's global
        // transform.
        arma->set_global_transform(personaje * pose);
        c.magazine_pose(arma, manejo);
        if (recargando) c._quizas_soltar_cargador(arma, static_cast<int>(s), c.reload_phase);
        c.hand_pose(i, arma->get_global_transform() * c.dual_grips[i]);
    }
}
