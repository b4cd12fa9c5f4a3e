/*
 * Builds the side-on shooting stance and the transforms for a gun held in it. Bone poses are
 * rebuilt from the skeleton's rest on each call, so a weight can rise or fall freely without
 * rotations piling up. perfilar turns the hips, plants the legs and twists the spine;
 * arma_al_hombro and polo_codo then read the posed shoulder, so the stance has to be applied
 * before them. Gun poses come back in model space, mano_libre and arco_mano work in world space,
 * and polo_codo answers in skeleton space.
 */
#include "scripts/characters/pirata/porte_trabuco.h"

#include <cmath>
#include <string>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {
// A null node counts as the identity, so the frame changes below then treat its frame as world
// space.
Transform3D mundo(engine::Node3D* n) { return n ? n->get_global_transform() : Transform3D(); }
}  // namespace

Basis porte_trabuco::euler(double x, double y, double z) { return Basis::from_euler(Vector3(x, y, z)); }

Basis porte_trabuco::arco(const Vector3& a, const Vector3& b) { return Basis(engine::Quaternion::from_to(a, b)); }

double porte_trabuco::suave(double x, double a, double b) { return m::smootherstep(a, b, x); }

// Only the bases take part, so node positions have no effect, but scale in either node alters the
// length; callers here normalise the result.
Vector3 porte_trabuco::direccion_a_esqueleto(engine::Node3D* personaje, engine::Skeleton3D* esq, const Vector3& d) {
    return mundo(esq).basis.inverse().xform(mundo(personaje).basis.xform(d));
}

Vector3 porte_trabuco::punto_a_esqueleto(engine::Node3D* personaje, engine::Skeleton3D* esq, const Vector3& p) {
    return mundo(esq).affine_inverse().xform(mundo(personaje).xform(p));
}

Vector3 porte_trabuco::esqueleto_a_modelo(engine::Node3D* personaje, engine::Skeleton3D* esq, const Vector3& p) {
    return mundo(personaje).affine_inverse().xform(mundo(esq).xform(p));
}

// Swings the rest hand by the rotation that takes the rest forearm direction to straight down and
// slightly forward, so the hand hangs in line with a lowered arm. The side comes from where the
// shoulder rests in model space, not from a bone name. The result is a world transform.
Transform3D porte_trabuco::mano_libre(engine::Node3D* personaje, engine::Skeleton3D* esq, const ArmChain& brazo) {
    const Vector3 f = vectores::normalizado(brazo.hand_rest.origin - brazo.elbow_rest.origin);
    const Vector3 g = vectores::normalizado(direccion_a_esqueleto(personaje, esq, Vector3(0, -1, -0.08).normalized()));
    const double lado = esqueleto_a_modelo(personaje, esq, brazo.upper_rest.origin).x >= 0.0 ? 1.0 : -1.0;
    const Basis base = mundo(esq).basis * arco(f, g) * brazo.hand_rest.basis;
    return Transform3D(base, mundo(personaje).xform(Vector3(lado * 0.29, 0.96, -0.08)));
}

double porte_trabuco::peso_apoyo(double progreso) { return m::smoothstep(0.12, 0.9, progreso); }

Transform3D porte_trabuco::arma_reposo(bool, double lado) {
    return Transform3D(euler(-1.05, lado * 0.08, lado * 0.04), Vector3(lado * 0.24, 1.0, -0.22));
}

// Hips go first because colocar_piernas starts each leg from the posed thigh joint; feet planted
// before the hip turn would be dragged off their spots. Missing bones are skipped, which leaves
// the total turn short of GIRO_POSTURA.
void porte_trabuco::perfilar(engine::Node3D* personaje, engine::Skeleton3D* esq, double peso) {
    if (!esq) return;
    if (const int cadera = esq->find_bone("Hips"); cadera >= 0) {
        const Transform3D rest = esq->get_bone_rest(cadera);
        esq->set_bone_pose(cadera, Transform3D(rest.basis * Basis::from_axis_angle(Vector3(0, 1, 0), -0.35 * peso),
                                               rest.origin + Vector3(0, -0.012 * peso, 0)));
    }
    colocar_piernas(personaje, esq, peso);
    for (const auto& [nombre, giro] : {std::pair<const char*, double>{"Spine", -0.15}, {"Chest", -0.24}}) {
        const int hueso = esq->find_bone(nombre);
        if (hueso < 0) continue;
        const Transform3D rest = esq->get_bone_rest(hueso);
        esq->set_bone_pose(
            hueso, Transform3D(rest.basis * Basis::from_axis_angle(Vector3(0, 1, 0), giro * peso), rest.origin));
    }
}

Transform3D porte_trabuco::arma_al_hombro(engine::Node3D* personaje, engine::Skeleton3D* esq, const ArmChain& brazo,
                                          const Vector3& angulos) {
    const Vector3 hombro =
        esq ? esqueleto_a_modelo(personaje, esq, esq->get_bone_global_pose(brazo.upper).origin) : Vector3();
    const Basis giro = euler(angulos.x, angulos.y, angulos.z);
    const Vector3 apoyo = hombro + Vector3(0, -0.035, -0.085);
    // The butt's position in the gun's own frame, shrunk to display scale: (0, -0.044, 0.2392).
    // Subtracting its rotated value below pins the butt to the shoulder for any angles, while the
    // returned basis itself carries no scale.
    const Vector3 culata = Vector3(0, -0.055, 0.299) * ESCALA_ARMA;
    return Transform3D(giro, apoyo - giro.xform(culata));
}

// Two-bone leg solve: each foot gets a target in model space, the knee is placed between hip and
// ankle, and the three bones are turned from their rest directions onto the new ones. A leg
// lacking any of its bones is left alone.
void porte_trabuco::colocar_piernas(engine::Node3D* personaje, engine::Skeleton3D* esq, double peso) {
    if (!esq) return;
    const bool pirata = personaje && personaje->has_meta("pirata");
    for (const char* lado : {"R", "L"}) {
        const int muslo = esq->find_bone(std::string("Thigh.") + lado);
        const int tibia = esq->find_bone(std::string("Shin.") + lado);
        const int pie = esq->find_bone(std::string("Foot.") + lado);
        if (muslo < 0 || tibia < 0 || pie < 0) continue;
        const Transform3D a = esq->get_bone_global_rest(muslo);
        const Transform3D b = esq->get_bone_global_rest(tibia);
        const Transform3D c = esq->get_bone_global_rest(pie);
        const Vector3 o = esq->get_bone_global_pose(muslo).origin;
        Vector3 f = esqueleto_a_modelo(personaje, esq, c.origin);
        const bool derecho = f.x > 0.0;  // by where the foot is, whatever its name
        // The feet step one after the other. At peso 0.3 the right foot is already about 54%
        // through its step back while the left is only starting its step forward.
        const double k = derecho ? m::smoothstep(0.02, 0.55, peso) : m::smoothstep(0.3, 0.95, peso);
        if (derecho) {
            f.x += 0.035 * k;
            f.z += 0.14 * k;
        } else {
            f.x -= 0.035 * k;
            f.z -= 0.12 * k;
        }
        // The lift is zero at k = 0 and k = 1 and peaks halfway, so the foot leaves and meets the
        // ground at its own height.
        if (!pirata) f.y += std::sin(m::PI * k) * (derecho ? 0.045 : 0.025);
        const Vector3 t = punto_a_esqueleto(personaje, esq, f);
        const double l1 = a.origin.distance_to(b.origin);
        const double l2 = b.origin.distance_to(c.origin);
        const double d = rig_personaje::alcance_dos_huesos(t.distance_to(o), l1, l2);
        Vector3 u = vectores::normalizado(t - o);
        // A target lying on the hip gives no direction, so the rest thigh direction stands in.
        if (u == Vector3()) u = vectores::normalizado(b.origin - a.origin);
        // The knee bends towards the character's front; removing the part along the leg leaves a
        // pole perpendicular to it.
        const Vector3 polo = vectores::normalizado(
            vectores::sin_componente(direccion_a_esqueleto(personaje, esq, Vector3(0, 0, -1)), u));
        const Vector3 rodilla = rig_personaje::articulacion_media(o, u, d, l1, l2, polo);
        const Vector3 tobillo = o + u * d;
        const Basis b_muslo =
            arco(vectores::normalizado(b.origin - a.origin), vectores::normalizado(rodilla - o)) * a.basis;
        const Basis b_tibia =
            arco(vectores::normalizado(c.origin - b.origin), vectores::normalizado(tobillo - rodilla)) * b.basis;
        hueso_global(esq, muslo, Transform3D(b_muslo, o));
        hueso_global(esq, tibia, Transform3D(b_tibia, rodilla));
        // The L foot moves rigidly with its shin, keeping the rest ankle angle. The other foot
        // keeps its rest orientation in skeleton space, apart from a turn of up to 0.28 rad.
        const Basis b_pie = std::string(lado) == "L" ? b_tibia * b.basis.inverse() * c.basis
                                                     : Basis::from_axis_angle(Vector3(0, 1, 0), -0.28 * k) * c.basis;
        hueso_global(esq, pie, Transform3D(b_pie, tobillo));
    }
}

void porte_trabuco::hueso_global(engine::Skeleton3D* esq, int hueso, const Transform3D& objetivo) {
    rig_personaje::poner_pose_global(esq, hueso, objetivo);
}

// Returns a direction, not a point: apertura pushes the elbow outwards on the shoulder's own side
// and a positive caida pushes it down.
Vector3 porte_trabuco::polo_codo(engine::Node3D* personaje, engine::Skeleton3D* esq, const ArmChain& brazo,
                                 double apertura, double caida) {
    const Vector3 hombro = esq ? esq->get_bone_global_pose(brazo.upper).origin : brazo.upper_rest.origin;
    const double lado = esqueleto_a_modelo(personaje, esq, hombro).x >= 0.0 ? 1.0 : -1.0;
    return vectores::normalizado(direccion_a_esqueleto(personaje, esq, Vector3(lado * apertura, -caida, -0.18)));
}

// A straight blend plus a sideways, raised and forward bulge that vanishes at peso 0 and 1, so
// both end points are met exactly.
Vector3 porte_trabuco::arco_mano(const Vector3& desde, const Vector3& hasta, double peso, engine::Node3D* personaje,
                                 double lado) {
    const Vector3 curva = mundo(personaje).basis.xform(Vector3(lado * 0.045, 0.025, -0.025));
    return desde + (hasta - desde) * peso + curva * std::sin(m::PI * peso);
}
