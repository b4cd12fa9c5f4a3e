#pragma once

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

namespace engine {
class Node;
class Node3D;
class Skeleton3D;
}  // namespace engine

// What the code-driven rigs of the characters (and the walking robots) share:
// finding the skeleton, writing a bone by its skeleton-space pose, the
// analytic two-bone limb and a few small turns and look-ups.
namespace rig_personaje {

inline const engine::Vector3 EJE_X(1, 0, 0);
inline const engine::Vector3 EJE_Y(0, 1, 0);
inline const engine::Vector3 EJE_Z(0, 0, 1);

// The first skeleton below the character (depth first), or null.
engine::Skeleton3D* primer_esqueleto(const engine::Node* personaje);

// Poses `hueso` so that its skeleton-space pose becomes `global` (its parent's
// global pose undone); nothing for a missing skeleton or bone.
void poner_pose_global(engine::Skeleton3D* esqueleto, int hueso, const engine::Transform3D& global);

// A fixed local pose written to a bone step after step (a rest pose held
// while nothing moves): split once as the skeleton splits it, and written
// only when the bone holds something else, bit for bit.
class PoseFija {
public:
    void poner(engine::Skeleton3D* esqueleto, int hueso, const engine::Transform3D& pose);

private:
    bool lista_ = false;
    engine::Transform3D de_;
    engine::Vector3 posicion_, escala_;
    engine::Quaternion rotacion_;
};

// The rotation of a basis (get_rotation_quaternion), kept while the basis
// stays bit for bit: a character standing still asks for the same one again.
class GiroGuardado {
public:
    const engine::Quaternion& de(const engine::Basis& base);

private:
    bool listo_ = false;
    engine::Basis base_;
    engine::Quaternion giro_;
};

// The reach of a two-bone limb of lengths a and b toward a target `distancia`
// away: kept off the folded limb, and `margen_recto` short of the straight one,
// where the middle joint would have no direction to bend.
double alcance_dos_huesos(double distancia, double a, double b, double margen_recto = 0.001);
// The middle joint of that limb: from `raiz` along the unit direction `u`
// reaching `alcance`, pushed out toward the unit bend `flexion` (across u).
engine::Vector3 articulacion_media(const engine::Vector3& raiz, const engine::Vector3& u, double alcance, double a,
                                   double b, const engine::Vector3& flexion);

inline engine::Quaternion rx(double a) { return engine::Quaternion::from_axis_angle(EJE_X, a); }
inline engine::Quaternion ry(double a) { return engine::Quaternion::from_axis_angle(EJE_Y, a); }
inline engine::Quaternion rz(double a) { return engine::Quaternion::from_axis_angle(EJE_Z, a); }
inline engine::Vector3 lerpv(const engine::Vector3& a, const engine::Vector3& b, double w) { return a + (b - a) * w; }
inline engine::Vector3 horizontal(const engine::Vector3& v) { return engine::Vector3(v.x, 0.0, v.z); }
inline engine::Transform3D mezcla(const engine::Transform3D& a, const engine::Transform3D& b, double w) {
    return a.interpolate_with(b, w);
}

// The 3D node at `ruta` below `n`, or null.
engine::Node3D* hijo3d(engine::Node* n, const char* ruta);
// The first 3D node named `nombre` anywhere below `raiz`, or null.
engine::Node3D* buscar3d(engine::Node* raiz, const char* nombre);

}  // namespace rig_personaje
