/*
 * Turns a character's torso, neck and head toward a target and eases them back to rest when there
 * is none. setup finds the bones and records their rest poses; advance then runs every step,
 * working out the wanted angles in the character's own frame. The eased lean, yaw and pitch
 * persist between calls, while each bone's rotation is rebuilt from its rest.
 */
#include "scripts/characters/mirada_objetivo.h"

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

void mirada_objetivo::setup(engine::Node3D* character) {
    model = character;
    rig = nullptr;
    torso.clear();
    bones.clear();
    if (!character) return;
    engine::Skeleton3D* esq = rig_personaje::primer_esqueleto(character);
    if (!esq) return;
    rig = esq;
    auto anadir = [&](std::vector<Hueso>& lista, const char* nombre, double peso) {
        const int i = esq->find_bone(nombre);
        if (i >= 0) {
            // The pose at the time of setup becomes the rest, so call it while the character
            // stands neutral.
            const engine::Transform3D rest = esq->get_bone_pose(i);
            lista.push_back({i, rest, peso, rest.basis.get_rotation_quaternion()});
        }
    };
    // Each group's weights add up to 1, so its bones together make the whole turn; if one is
    // missing, the rest of the group turns less.
    anadir(torso, "Spine", 0.45);
    anadir(torso, "Chest", 0.55);
    anadir(bones, "Neck", 0.35);
    anadir(bones, "Head", 0.65);
}

namespace {

// The world frame of a bone's parent, from the skeleton's own (orthonormal) frame.
Basis marco_padre(const engine::Skeleton3D* esq, const Basis& esqueleto, int bone) {
    const int p = esq->get_bone_parent(bone);
    return p >= 0 ? esqueleto * esq->get_bone_global_pose(p).basis.orthonormalized() : esqueleto;
}

Vector3 en_marco(const Basis& padre, const Vector3& eje_mundo) {
    // The transpose serves as the inverse only because the parent frame is orthonormal.
    return vectores::normalizado(padre.transposed().xform(eje_mundo));
}

}  // namespace

void mirada_objetivo::advance(double delta, engine::Node* target) {
    engine::Skeleton3D* esq = rig.get();
    engine::Node3D* personaje = model.get();
    if (!esq || !personaje || bones.empty()) return;
    const Basis cuerpo = personaje->get_global_basis().orthonormalized();
    double goal_yaw = 0.0;
    double goal_pitch = 0.0;
    if (target) {
        // The last entry is the head, or the neck on a skeleton without a head bone.
        const Vector3 cabeza = esq->get_global_transform().xform(esq->get_bone_global_pose(bones.back().index).origin);
        const Vector3 d = vectores::normalizado(cuerpo.transposed().xform(objetivo_.de(target).punto_mira() - cabeza));
        if (d != Vector3()) {
            // The front is -z, so a target dead ahead gives yaw 0 and one toward +x a negative
            // yaw. Pitch is positive downward, from 30 degrees up to 40 down.
            goal_yaw = m::clamp(std::atan2(-d.x, -d.z), -m::deg_to_rad(LIMITE_YAW_GRADOS), m::deg_to_rad(LIMITE_YAW_GRADOS));
            goal_pitch = m::clamp(std::atan2(-d.y, std::hypot(d.x, d.z)), m::deg_to_rad(-30.0), m::deg_to_rad(40.0));
        }
    }
    // The torso leans only for low targets: nothing up to 12 degrees down, 11 degrees at 26, and
    // the full 22 at 40.
    const double lean_goal = m::clamp((goal_pitch - m::deg_to_rad(12.0)) / m::deg_to_rad(28.0), 0.0, 1.0) * m::deg_to_rad(22.0);
    const double f_torso = m::smoothing_factor(6.0, delta);
    inclinacion_torso += (lean_goal - inclinacion_torso) * f_torso;
    const Vector3 derecha_mundo = cuerpo.x;
    const Vector3 arriba_mundo = cuerpo.y;
    // Read once: turning the bones below does not move the skeleton.
    const Basis esqueleto = esq->get_global_basis().orthonormalized();
    // Spine goes before Chest, and both before the neck, because marco_padre reads the parent's
    // pose as already turned.
    for (const Hueso& h : torso) {
        const Quaternion giro = Quaternion::from_axis_angle(en_marco(marco_padre(esq, esqueleto, h.index), derecha_mundo),
                                                            -inclinacion_torso * h.weight);
        esq->set_bone_pose_rotation(h.index, (giro * h.rest_rotation).normalized());
        esq->set_bone_pose_position(h.index, h.rest.origin);
    }
    // The torso has done part of the work: at 40 degrees down with a full lean, 18 remain, 6.3 for
    // the neck and 11.7 for the head. Using the eased lean, not its goal, lets the head make up
    // for a torso still moving.
    goal_pitch -= inclinacion_torso;
    const double f = m::smoothing_factor(8.0, delta);
    yaw += m::angle_difference(yaw, goal_yaw) * f;
    pitch += (goal_pitch - pitch) * f;
    for (const Hueso& h : bones) {
        const Basis padre = marco_padre(esq, esqueleto, h.index);
        const Quaternion giro_y = Quaternion::from_axis_angle(en_marco(padre, arriba_mundo), yaw * h.weight);
        const Quaternion giro_x = Quaternion::from_axis_angle(en_marco(padre, derecha_mundo), -pitch * h.weight);
        // Pitch is applied first and yaw second, both about the character's axes, so the head does
        // not tilt sideways as it turns.
        esq->set_bone_pose_rotation(h.index, (giro_y * giro_x * h.rest_rotation).normalized());
        esq->set_bone_pose_position(h.index, h.rest.origin);
    }
}
