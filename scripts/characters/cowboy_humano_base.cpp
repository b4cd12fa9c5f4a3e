/*
 * Fits the human cowboy model to the base character: corrects palm centres, finds where the
 * holsters sit on the hips, shows the left holster and gun only with two weapons, and animates the
 * fingers after each step. It also answers the arm animator's questions on holster anchors, torso
 * clearance and elbow direction. These answers read the rig held by pistol, so the base ready must
 * run first, and most have a fallback for a missing rig or bone.
 */
#include "scripts/characters/cowboy_humano_base.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/dedos_cowboy.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/modelo_vaquero.h"
#include "scripts/characters/muerte_vaquero.h"

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

cowboy_humano_base::cowboy_humano_base() : dedos(std::make_shared<dedos_cowboy>()) {}
cowboy_humano_base::~cowboy_humano_base() = default;

void cowboy_humano_base::ready() {
    apuntar_objetivo::ready();
    set_meta("cowboy_humano_base", true);
    const auto izquierdas = find_children_of_type<engine::MeshInstance3D>("Cartuchera*_Izquierda", true);
    _funda_izquierda = izquierdas.empty() ? nullptr : izquierdas.front();
    for (const char* nombre : {"Cuerpo_humano_Brazos", "Camisa_ajustada_Mangas"})
        for (auto* malla : find_children_of_type<engine::MeshInstance3D>(nombre, true)) malla->hide();
    _ajustar_centros_agarre();
    _calibrar_fundas();
    // A step of zero length puts the arms in their holstered pose before the fingers are set up on
    // the rig.
    pistol->advance(0.0, false, nullptr);
    _actualizar_fundas();
    dedos->setup(pistol->rig.get());
    dedos->advance(this, 0.0);
}

// Palm centres go first because the weapon may have switched between one and two guns. Fingers and
// holsters go last, as they follow the arms and weapon state that paso_base leaves.
void cowboy_humano_base::physics_process(double delta) {
    _ajustar_centros_agarre();
    paso_base(delta);
    dedos->advance(this, delta);
    _actualizar_fundas();
}

void cowboy_humano_base::_ajustar_centros_agarre() {
    if (pistol->arms.size() != 2) return;
    pistol->arms[0].palm_offset = Vector3(-0.022, -0.077, 0.014);
    // With two guns the second palm is the mirror image of the first. With one gun both offsets
    // lean to the same side.
    pistol->arms[1].palm_offset = shooting->dual ? Vector3(0.022, -0.077, 0.014) : Vector3(-0.022, -0.077, 0.014);
}

void cowboy_humano_base::_actualizar_fundas() {
    // The search by name runs only when the subtree has changed. The visibility below is set each
    // step, since dual and health change without touching the tree.
    if (version_fundas_ != get_subtree_version()) {
        fundas_izquierdas_.clear();
        for (auto* malla : find_children_of_type<engine::MeshInstance3D>("Cartuchera*_Izquierda", true))
            fundas_izquierdas_.emplace_back(malla);
        version_fundas_ = get_subtree_version();
    }
    for (const auto& ref : fundas_izquierdas_)
        if (engine::MeshInstance3D* malla = ref.get())
            malla->set_visible(shooting->dual && malla == _funda_izquierda.get());
    if (engine::Node3D* izquierda = shooting->left_gun.get())
        izquierda->set_visible(shooting->dual && health > 0.0 && !(death && death->active));
}

// Stores each holster anchor in the rest frame of the hips, under key 1 or -1, so that
// anclaje_funda can carry it along with the moving hips. Without a rig or hip bone the map stays
// empty.
void cowboy_humano_base::_calibrar_fundas() {
    _anclajes_fundas.clear();
    engine::Skeleton3D* esq = pistol->rig.get();
    if (!esq) return;
    const int cadera = esq->find_bone("Hips");
    if (cadera < 0) return;
    const Transform3D a_esqueleto = esq->get_global_transform().affine_inverse();
    const Transform3D cadera_rest_inv = esq->get_bone_global_rest(cadera).affine_inverse();
    for (const auto& [nombre, clave] : {std::pair<const char*, int>{"Cartuchera_cintura", 1},
                                        {"Cartuchera_cintura_Izquierda", -1}}) {
        auto* malla = dynamic_cast<engine::MeshInstance3D*>(find_child(nombre, true));
        if (!malla) continue;
        // A skinned mesh lies in skeleton space; any other mesh by its own transform.
        const Transform3D a_esq = malla->get_skin() ? Transform3D() : a_esqueleto * malla->get_global_transform();
        const engine::AABB caja = malla->get_aabb();
        Vector3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner: i = 5 is far in x and z, near in y. All eight are
            // needed, because a rotated box can have its extremes at any of them.
            const Vector3 esquina(caja.position.x + ((i & 1) ? caja.size.x : 0.0),
                                  caja.position.y + ((i & 2) ? caja.size.y : 0.0),
                                  caja.position.z + ((i & 4) ? caja.size.z : 0.0));
            const Vector3 p = a_esq.xform(esquina);
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        Vector3 punto = (lo + hi) * 0.5;
        punto.y = hi.y + 0.035;
        // Moves from the wanted point back to the gun's origin: a point ALTURA_CANON up the
        // holstered gun's own y axis then falls on the spot just above the holster.
        punto -= pistol->rotacion_en_funda().xform(Vector3(0, modelo_vaquero::ALTURA_CANON, 0));
        _anclajes_fundas[clave] = cadera_rest_inv.xform(punto);
    }
}

// A side of zero counts as the negative one. With no calibrated anchor or hip bone, the animator's
// general holster position is used, mirrored by lado.
Vector3 cowboy_humano_base::anclaje_funda(double lado) const {
    const int clave = lado > 0 ? 1 : -1;
    engine::Skeleton3D* esq = pistol->rig.get();
    auto it = _anclajes_fundas.find(clave);
    if (esq && it != _anclajes_fundas.end()) {
        const int cadera = esq->find_bone("Hips");
        if (cadera >= 0) return esq->get_bone_global_pose(cadera).xform(it->second);
    }
    return Vector3(lado * pistol->holster.x, pistol->holster.y, pistol->holster.z);
}

// Pushes a palm out of the chest along the chest's z axis. The front is half an ellipse 0.27 wide
// to each side: the least z is 0.28 at the middle, 0.24 at x = 0.162 and nears 0.08 at the edge.
// Palms outside the box tested below come back unchanged.
Vector3 cowboy_humano_base::limitar_palma_torso(const Vector3& palma) const {
    engine::Skeleton3D* esq = pistol->rig.get();
    if (!esq) return palma;
    const int pecho = esq->find_bone("Chest");
    if (pecho < 0) return palma;
    MarcoTorso& c = marco_torso_;
    // The chest frame and its inverse are kept until the skeleton's version changes. The shoulder
    // indices are reset too, so their midpoint is worked out anew only if a palm needs it.
    if (c.esq.get() != esq || c.version != esq->get_version() || c.pecho != pecho) {
        c.esq = esq;
        c.version = esq->get_version();
        c.pecho = pecho;
        c.torso = esq->get_bone_global_pose(pecho);
        c.inv = c.torso.affine_inverse();
        c.hombro_r = c.hombro_l = -1;
    }
    Vector3 l = c.inv.xform(palma);
    if (!(l.y > -0.52 && l.y < 0.2 && std::fabs(l.x) < 0.27)) return palma;
    const double u = l.x / 0.27;
    l.z = std::max(l.z, 0.08 + 0.2 * std::sqrt(std::max(0.0, 1.0 - u * u)));
    const int hr = esq->find_bone("UpperArm.R");
    const int hl = esq->find_bone("UpperArm.L");
    if (hr >= 0 && hl >= 0) {
        if (c.hombro_r != hr || c.hombro_l != hl) {
            c.medio = c.inv.xform((esq->get_bone_global_pose(hr).origin + esq->get_bone_global_pose(hl).origin) * 0.5);
            c.hombro_r = hr;
            c.hombro_l = hl;
        }
        // Keeps the palm at most 0.32 below the middle of the shoulders.
        l.y = std::max(l.y, c.medio.y - 0.32);
    }
    return c.torso.xform(l);
}

// Direction in which the elbow bends, at right angles to the line from shoulder to wrist. It
// depends on the last call through arm.pole, so it should run once per arm solve: each call turns
// the pole by at most 0.3 rad. A jump of 0.8 is spread as 0.3, 0.3 and 0.2.
Vector3 cowboy_humano_base::pole_codo_cowboy(ArmChain& arm, double lado, const Vector3& wrist) const {
    engine::Skeleton3D* esq = pistol->rig.get();
    const Vector3 hombro = esq ? esq->get_bone_global_pose(arm.upper).origin : arm.upper_rest.origin;
    Vector3 d = wrist - hombro;
    if (d.length_squared() < 0.000001) return Vector3(lado * 0.9, -0.6, -0.2);
    d = d.normalized();
    const double f = m::clamp(arm.draw_phase.value_or(1.0), 0.0, 1.0);
    // Blends from the holstered to the aimed elbow between 40% and 82% of the draw. At 0.61 k is
    // 0.5, which gives a base of y -0.88 and z -0.38.
    const double k = m::smoothstep(0.4, 0.82, f);
    const Vector3 base(lado, m::lerp(-0.58, -1.18, k), m::lerp(-0.92, 0.16, k));
    Vector3 bend = vectores::sin_componente(base, d);
    // The base can lie along the arm and leave nothing after projection, so a second direction
    // stands in.
    if (bend.length_squared() < 0.000001) bend = vectores::sin_componente(Vector3(lado, 0, -0.2), d);
    if (arm.pole.length_squared() > 0.000001) {
        // The old pole is projected again because the arm has moved. Both vectors must lie in the
        // plane across d for the signed angle about d to be valid.
        const Vector3 previo = vectores::sin_componente(arm.pole, d);
        if (previo.length_squared() > 0.000001 && bend.length_squared() > 0.000001) {
            const Vector3 a = previo.normalized();
            const Vector3 b = bend.normalized();
            const double angulo = std::atan2(a.cross(b).dot(d), a.dot(b));
            bend = Basis::from_axis_angle(d, m::clamp(angulo, -0.3, 0.3)).xform(a);
        }
    }
    bend = vectores::normalizado(bend);
    arm.pole = bend;
    return bend;
}

// Hand target in front of the chest bone, 0.075 to the given side, following the current pose.
// Empty when there is no rig or chest bone.
std::optional<Vector3> cowboy_humano_base::manos_muerte_vientre(double lado) const {
    engine::Skeleton3D* esq = pistol->rig.get();
    const int pecho = esq ? esq->find_bone("Chest") : -1;
    if (pecho < 0) return std::nullopt;
    return esq->get_bone_global_pose(pecho).xform(Vector3(lado * 0.075, -0.05, 0.28));
}
