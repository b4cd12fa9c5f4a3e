/*
 * Bone-writing and limb helpers shared by character rigs. Poses arrive in skeleton space or as
 * fixed local poses, and invalid skeletons or bone indices are ignored before any write. Two small
 * caches compare their input bit for bit with the last one, so the decomposition into rotation and
 * scale is repeated only on a change. The limb functions work as a pair: the clamped reach from
 * the first is what the second expects.
 */
#include "scripts/characters/rig_personaje.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"

namespace rig_personaje {

engine::Skeleton3D* primer_esqueleto(const engine::Node* personaje) {
    if (!personaje) return nullptr;
    for (engine::Node* n : personaje->find_children("*", true))
        if (auto* esqueleto = dynamic_cast<engine::Skeleton3D*>(n)) return esqueleto;
    return nullptr;
}

void poner_pose_global(engine::Skeleton3D* esqueleto, int hueso, const engine::Transform3D& global) {
    if (!esqueleto || hueso < 0 || hueso >= esqueleto->get_bone_count()) return;
    const int padre = esqueleto->get_bone_parent(hueso);
    // The parent's global pose is read as it stands now, so a chain has to be written from parent
    // to child. A root bone has nothing to undo.
    esqueleto->set_bone_pose(hueso, padre < 0 ? global : esqueleto->get_bone_global_pose(padre).affine_inverse() * global);
}

namespace {
// Comparing raw bytes is only meaningful without padding, which these sizes guarantee.
static_assert(sizeof(engine::Vector3) == 3 * sizeof(double) && sizeof(engine::Quaternion) == 4 * sizeof(double) &&
              sizeof(engine::Transform3D) == 12 * sizeof(double));
bool mismos_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
}  // namespace

void PoseFija::poner(engine::Skeleton3D* esqueleto, int hueso, const engine::Transform3D& pose) {
    if (!esqueleto || hueso < 0 || hueso >= esqueleto->get_bone_count()) return;
    if (!lista_ || !mismos_bits(&pose, &de_, sizeof(pose))) {
        // As Skeleton3D::set_bone_pose splits it.
        de_ = pose;
        posicion_ = pose.origin;
        escala_ = pose.basis.get_scale();
        rotacion_ = pose.basis.get_rotation_quaternion();
        lista_ = true;
    }
    // The bone is read back on each call, so a pose written by other code in between is noticed
    // and replaced.
    const engine::Vector3 p = esqueleto->get_bone_pose_position(hueso);
    const engine::Quaternion q = esqueleto->get_bone_pose_rotation(hueso);
    const engine::Vector3 e = esqueleto->get_bone_pose_scale(hueso);
    if (mismos_bits(&p, &posicion_, sizeof(p)) && mismos_bits(&q, &rotacion_, sizeof(q)) &&
        mismos_bits(&e, &escala_, sizeof(e)))
        return;
    esqueleto->set_bone_pose(hueso, pose);
}

// The reference points into this object, and a later call with another basis overwrites its value.
const engine::Quaternion& GiroGuardado::de(const engine::Basis& base) {
    if (!listo_ || !mismos_bits(&base, &base_, sizeof(base))) {
        base_ = base;
        giro_ = base.get_rotation_quaternion();
        listo_ = true;
    }
    return giro_;
}

double alcance_dos_huesos(double distancia, double a, double b, double margen_recto) {
    // With a = 0.30, b = 0.25 and the default margin, the reach stays within 0.051 to 0.549. The
    // lower bound also keeps articulacion_media from dividing by zero when a equals b.
    return engine::math::clamp(distancia, std::fabs(a - b) + 0.001, a + b - margen_recto);
}

engine::Vector3 articulacion_media(const engine::Vector3& raiz, const engine::Vector3& u, double alcance, double a,
                                   double b, const engine::Vector3& flexion) {
    // Law of cosines: a = 3, b = 4 and reach 5 give 1.8 along u and 2.4 across it. The max absorbs
    // a slightly negative rounding result before the root.
    const double a_lo_largo = (a * a - b * b + alcance * alcance) / (2.0 * alcance);
    return raiz + u * a_lo_largo + flexion * std::sqrt(std::max(0.0, a * a - a_lo_largo * a_lo_largo));
}

engine::Node3D* hijo3d(engine::Node* n, const char* ruta) {
    return n ? dynamic_cast<engine::Node3D*>(n->get_node_or_null(ruta)) : nullptr;
}

engine::Node3D* buscar3d(engine::Node* raiz, const char* nombre) {
    return raiz ? dynamic_cast<engine::Node3D*>(raiz->find_child(nombre, true)) : nullptr;
}

}  // namespace rig_personaje
