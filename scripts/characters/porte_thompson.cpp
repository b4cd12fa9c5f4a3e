/*
 * Places a two-handed gun against a body that is itself being posed. setup caches bone poses and
 * sample points of the gun and its magazines; single then runs per update, first twisting the
 * torso through stance, then deriving the gun pose from the posed shoulder, and finally
 * alternating fit_hands and clear_torso until the pose settles. The gun poses are returned and not
 * applied, whereas stance writes straight to the skeleton. Anything that reads the shoulder or the
 * chest therefore has to come after stance.
 */
#include "scripts/characters/porte_thompson.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/mirada_objetivo.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

// Torso cross-section by height: (height, half-width, half-depth).
constexpr double PERFIL[][3] = {{0.85, 0.16, 0.10},  {0.97, 0.187, 0.122}, {1.15, 0.192, 0.139}, {1.29, 0.216, 0.151},
                                {1.41, 0.239, 0.144}, {1.48, 0.236, 0.118}, {1.51, 0.13, 0.085},  {1.53, 0.07, 0.06},
                                {1.58, 0.065, 0.06},  {1.61, 0.0, 0.0}};
// Thickens the torso on both axes before the overlap test, so sample points are stopped short of
// the body profile itself.
constexpr double MARGEN_TORSO = 0.015;
// Extra gap left beyond the thickened surface after a push, so a cleared point does not sit right
// on the limit and test as inside again.
constexpr double SEPARACION_TORSO = 0.008;

// The 27 points of the 3 x 3 x 3 lattice over a box.
void reticula(const Vector3& lo, const Vector3& hi, std::vector<Vector3>& puntos) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                puntos.emplace_back(m::lerp(lo.x, hi.x, i * 0.5), m::lerp(lo.y, hi.y, j * 0.5),
                                    m::lerp(lo.z, hi.z, k * 0.5));
}

// Grows lo and hi to enclose the box after its transform, so several meshes can be merged into one
// box. The caller must seed them inverted, lo huge and hi hugely negative. The bits of i choose
// the corner: i = 5 takes the far x and z with the near y.
void caja_en(const Transform3D& a_arma, const engine::AABB& caja, Vector3& lo, Vector3& hi) {
    for (int i = 0; i < 8; ++i) {
        const Vector3 esquina(caja.position.x + ((i & 1) ? caja.size.x : 0.0),
                              caja.position.y + ((i & 2) ? caja.size.y : 0.0),
                              caja.position.z + ((i & 4) ? caja.size.z : 0.0));
        const Vector3 p = a_arma.xform(esquina);
        lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
}

// Matches by fragment, so numbered or suffixed mesh names still count. A mesh matching none of
// these adds no points to hull, and the torso test ignores it.
bool es_casco(const std::string& nombre) {
    for (const char* parte : {"Culata_nogal", "Cajon_mecanismos", "Empunadura", "Canon"})
        if (nombre.find(parte) != std::string::npos) return true;
    return false;
}

// A character-frame axis in the frame of a bone's parent, for a local rotation.
Vector3 eje_en_padre(engine::Skeleton3D* esq, int hueso, const Vector3& eje_mundo) {
    // Without scale the basis is a pure rotation, which is what lets the transpose below serve as
    // its inverse.
    Basis padre = esq->get_global_basis().orthonormalized();
    const int p = esq->get_bone_parent(hueso);
    // Reads the parent's current pose, so bones must be posed from the spine upwards; otherwise
    // the axis belongs to a parent that is about to move.
    if (p >= 0) padre = padre * esq->get_bone_global_pose(p).basis.orthonormalized();
    return vectores::normalizado(padre.transposed().xform(eje_mundo));
}

}  // namespace

// Caches the pose the bones have at this moment as the base for every later stance, so call it
// while the skeleton is in its neutral pose. The lists are emptied before the early returns, so a
// null controller or missing rig leaves no stale data.
void porte_thompson::setup(const std::shared_ptr<apuntado_thompson>& c) {
    // Held weakly: this object does not keep the controller alive, and the methods that need it
    // lock it and fall back when it is gone.
    controller = c;
    torso.clear();
    head.clear();
    hull.clear();
    for (auto& conjunto : magazines) conjunto.clear();
    engine::Skeleton3D* esq = c ? c->rig.get() : nullptr;
    if (!esq) return;
    auto anadir = [&](std::vector<Hueso>& lista, const char* nombre, double peso) {
        const int i = esq->find_bone(nombre);
        if (i >= 0) lista.push_back({i, esq->get_bone_pose(i), peso});
    };
    // Weights within each list sum to 1, so spine and chest together make the whole twist, and
    // neck and head the whole counter-turn.
    anadir(torso, "Spine", 0.45);
    anadir(torso, "Chest", 0.55);
    anadir(head, "Neck", 0.35);
    anadir(head, "Head", 0.65);
    engine::Node3D* arma = c->gun.get();
    if (!arma) return;
    // Points are stored in the gun's own frame, so they stay valid wherever a candidate pose puts
    // the gun.
    const Transform3D arma_inv = arma->get_global_transform().affine_inverse();
    for (auto* malla : arma->find_children_of_type<engine::MeshInstance3D>("*", true)) {
        if (!es_casco(malla->get_name())) continue;
        Vector3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
        caja_en(arma_inv * malla->get_global_transform(), malla->get_aabb(), lo, hi);
        reticula(lo, hi, hull);
    }
    for (int nivel = 0; nivel < 3; ++nivel) {
        engine::Node3D* cargador = apuntado_thompson::cargador_de(arma, nivel);
        if (!cargador) continue;
        Vector3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
        bool alguna = false;
        auto mallas = cargador->find_children_of_type<engine::MeshInstance3D>("*", true);
        // The child search does not return the node itself, so a magazine that is a mesh is added
        // by hand.
        if (auto* propia = dynamic_cast<engine::MeshInstance3D*>(cargador)) mallas.push_back(propia);
        for (auto* malla : mallas) {
            caja_en(arma_inv * malla->get_global_transform(), malla->get_aabb(), lo, hi);
            alguna = true;
        }
        // With no mesh the box is still inverted at 1e30, and its lattice would put absurd points
        // into the torso test.
        if (alguna) reticula(lo, hi, magazines[nivel]);
    }
}

// Twists the torso away from the aim and turns the head back by the same amount. With a twist of
// -0.9 and a gaze yaw of 0, neck and head receive 0.315 and 0.585, which brings the face to the
// front again.
void porte_thompson::stance(double blend, const Quaternion& aim) {
    auto c = controller.lock();
    engine::Skeleton3D* esq = c ? c->rig.get() : nullptr;
    auto* personaje = c ? dynamic_cast<apuntar_objetivo*>(c->model.get()) : nullptr;
    if (!esq || !personaje) return;
    const Vector3 z = Basis(aim).z;
    const double yaw_apunte = std::atan2(z.x, z.z);
    // Goes from a slight twist in the carry to 0.9 rad short of the aim yaw. An aim straight ahead
    // gives -0.9; the limits are reached at aim yaws of -0.2 and 1.25.
    double giro = m::lerp(-0.15, yaw_apunte - 0.9, blend);
    giro = std::clamp(giro, -1.1, 0.35);
    giro = m::lerp(giro, 0.0, c->close_amount);
    // Mixed in after the close-range term, so a full reload presentation gives -0.4 at any
    // distance. Dual carry then overrides everything with a square torso.
    giro = m::lerp(giro, -0.4, c->reload_presentation);
    if (c->doble()) giro = 0.0;
    const mirada_objetivo* mirada = personaje->gaze.get();
    const double lean = mirada ? mirada->inclinacion_torso : 0.0;
    const Basis cuerpo = personaje->get_global_basis().orthonormalized();
    for (const Hueso& h : torso) {
        const Quaternion arriba = Quaternion::from_axis_angle(eje_en_padre(esq, h.index, cuerpo.y), giro * h.weight);
        const Quaternion derecha = Quaternion::from_axis_angle(eje_en_padre(esq, h.index, cuerpo.x), -lean * h.weight);
        // Both turns are expressed in the parent's frame, so they multiply the cached rotation
        // from the left.
        esq->set_bone_pose_rotation(h.index, (arriba * derecha * h.rest.basis.get_rotation_quaternion()).normalized());
        esq->set_bone_pose_position(h.index, h.rest.origin);
    }
    const double yaw_mirada = mirada ? mirada->yaw : 0.0;
    const double pitch_mirada = mirada ? mirada->pitch : 0.0;
    for (const Hueso& h : head) {
        const Quaternion arriba =
            Quaternion::from_axis_angle(eje_en_padre(esq, h.index, cuerpo.y), (yaw_mirada - giro) * h.weight);
        const Quaternion derecha =
            Quaternion::from_axis_angle(eje_en_padre(esq, h.index, cuerpo.x), -pitch_mirada * h.weight);
        esq->set_bone_pose_rotation(h.index, (arriba * derecha * h.rest.basis.get_rotation_quaternion()).normalized());
        esq->set_bone_pose_position(h.index, h.rest.origin);
    }
}

// The chest's movement away from rest, re-expressed in the character frame: identity while the
// chest is at rest. Its inverse carries a point back to the untwisted torso, where the PERFIL
// table applies.
Transform3D porte_thompson::torso_frame() const {
    auto c = controller.lock();
    engine::Skeleton3D* esq = c ? c->rig.get() : nullptr;
    const int pecho = esq ? esq->find_bone("Chest") : -1;
    if (pecho < 0) return Transform3D();
    const Transform3D d = esq->get_bone_global_pose(pecho) * esq->get_bone_global_rest(pecho).affine_inverse();
    const Transform3D mm = c->personaje_a_esqueleto();
    return mm.affine_inverse() * d * mm;
}

// Solves the origin so that the muzzle, not the grip, lands on the chosen spot. Targets at height
// 1.25 or lower get the barrel pointing down, higher ones up. For a single gun, (0.3, 1.4, -0.1)
// puts the muzzle at (0.12, 1.4, -0.205): x is limited to the body's width and z kept at least
// 0.205 in front.
Transform3D porte_thompson::pose_corta(const Vector3& punto, bool left, const double* x_doble) {
    const double pitch = punto.y <= 1.25 ? -m::PI / 2.0 - 0.18 : m::PI / 2.0 - 0.02;
    const Basis giro = Basis::from_euler(Vector3(pitch, 0.0, left ? -m::PI / 2.0 : m::PI / 2.0));
    Vector3 boca = punto;
    boca.x = x_doble ? *x_doble : std::clamp(boca.x, -0.12, 0.12);
    boca.z = std::min(-0.205, boca.z);
    return Transform3D(giro, boca - giro.xform(BOCA));
}

Transform3D porte_thompson::short_pose(bool left) const {
    auto c = controller.lock();
    if (!c) return Transform3D();
    if (c->doble()) {
        // Fixed sides hold the two muzzles 0.2 apart whatever the target's x.
        const double x = left ? -0.1 : 0.1;
        return pose_corta(c->close_point, left, &x);
    }
    return pose_corta(c->close_point, left, nullptr);
}

// Interpolates linearly between table rows: height 1.22 lies midway between 1.15 and 1.29 and
// gives (0.204, 0.145). Heights up to the first row use that row, and above the last one the radii
// are zero.
std::pair<double, double> porte_thompson::body_radii(double height) {
    constexpr int filas = sizeof(PERFIL) / sizeof(PERFIL[0]);
    if (!(height > PERFIL[0][0])) return {PERFIL[0][1], PERFIL[0][2]};
    if (height > PERFIL[filas - 1][0]) return {0.0, 0.0};
    for (int i = 1; i < filas; ++i) {
        if (PERFIL[i][0] < height) continue;
        const double w = std::clamp((height - PERFIL[i - 1][0]) / (PERFIL[i][0] - PERFIL[i - 1][0]), 0.0, 1.0);
        return {m::lerp(PERFIL[i - 1][1], PERFIL[i][1], w), m::lerp(PERFIL[i - 1][2], PERFIL[i][2], w)};
    }
    return {0.0, 0.0};
}

// Treats the torso as a stack of ellipses and pushes the gun forward by the deepest overlap, so
// one move frees all the points found inside. At height 1.22 and x = 0 the front is at z = -0.16;
// a point at z = -0.1 asks for 0.068 and ends at -0.168.
Transform3D porte_thompson::clear_torso(const Transform3D& pose, const Transform3D& frame) const {
    const Transform3D inv = frame.affine_inverse();
    double empuje = 0.0;
    auto probar = [&](const std::vector<Vector3>& puntos) {
        for (const Vector3& q : puntos) {
            const Vector3 p = inv.xform(pose.xform(q));
            if (p.y < 0.85 || p.y > 1.61) continue;
            const auto [ancho, fondo] = body_radii(p.y);
            const double rx = ancho + MARGEN_TORSO, rz = fondo + MARGEN_TORSO;
            const double x = p.x / rx;
            if (std::fabs(x) >= 1.0) continue;
            const double frente = -rz * std::sqrt(1.0 - x * x);
            // Points already behind the back surface are not counted.
            if (frente < p.z && p.z < -frente) empuje = std::max(empuje, p.z - frente + SEPARACION_TORSO);
        }
    };
    probar(hull);
    probar(magazines[apuntado_thompson::nivel_cargador()]);
    if (empuje <= 0.0) return pose;
    Transform3D movida = pose;
    movida.origin += vectores::normalizado(frame.basis.xform(Vector3(0, 0, -1))) * empuje;
    return movida;
}

// Pulls the gun towards a shoulder by exactly the distance its wrist exceeds the arm's reach, less
// 3 mm to keep the elbow from locking straight. The second hand is measured on the pose already
// moved for the first and may disturb it, which is one reason single repeats the call.
Transform3D porte_thompson::fit_hands(const Transform3D& pose) const {
    auto c = controller.lock();
    engine::Skeleton3D* esq = c ? c->rig.get() : nullptr;
    if (!esq || c->arms.size() != 2) return pose;
    const Transform3D mm = c->personaje_a_esqueleto();
    const Basis a_personaje = mm.basis.inverse();
    Transform3D movida = pose;
    for (int i = 0; i < 2; ++i) {
        const ArmChain& brazo = c->arms[i];
        const Transform3D palma = mm * movida * c->grips[i];
        const Vector3 muneca = palma.origin - palma.basis.xform(c->mesh_palm_offset[i]);
        const double alcance = brazo.upper_length() + brazo.forearm_length() - 0.003;
        const Vector3 hombro = esq->get_bone_global_pose(brazo.upper).origin;
        const Vector3 d = hombro - muneca;
        const double exceso = d.length() - alcance;
        if (exceso > 0.0) movida.origin += a_personaje.xform(d.normalized() * exceso);
    }
    return movida;
}

Transform3D porte_thompson::single(const Quaternion& aim, double blend) {
    auto c = controller.lock();
    if (!c) return Transform3D();
    const Transform3D compacta = short_pose(false);
    const Quaternion apunte = aim.slerp(compacta.basis.get_rotation_quaternion(), c->close_amount);
    // Must precede the two reads below: both the torso frame and the shoulder position depend on
    // the bones it poses.
    stance(blend, apunte);
    const Transform3D marco = torso_frame();
    engine::Skeleton3D* esq = c->rig.get();
    const Vector3 hombro = c->personaje_a_esqueleto().affine_inverse().xform(
        esq->get_bone_global_pose(c->arms[0].upper).origin);
    const Vector3 reposo(0.17, 1.415, -0.11);
    const Vector3 apuntada = hombro + marco.basis.xform(Vector3(-0.005, -0.055, -0.035));
    Vector3 culata = engine::bezier_interpolate(reposo, reposo + Vector3(0, 0.035, -0.04),
                                                apuntada + Vector3(0, 0, -0.04), apuntada, blend);
    const Quaternion giro = Quaternion::from_euler(REPOSO).slerp(apunte, blend);
    // Scaled by blend as well, so a lowered gun keeps its carry position even with a target close
    // by.
    culata = culata.lerp(compacta.xform(CULATA), c->close_amount * blend);
    const Basis base(giro);
    Transform3D pose(base, culata - base.xform(CULATA));
    // Reach and clearance pull against each other, so they alternate until a pass moves the gun
    // less than 0.1 mm, or six passes are done. clear_torso runs last, so when both cannot be met
    // the gun stays out of the body and a hand may fall short.
    for (int i = 0; i < 6; ++i) {
        const Transform3D siguiente = clear_torso(fit_hands(pose), marco);
        const bool quieta = siguiente.origin.distance_squared_to(pose.origin) < 0.00000001;
        pose = siguiente;
        if (quieta) break;
    }
    return pose;
}
