/*
 * Plays the cowboy's death in two stages: a posed collapse onto the knees, then a limp physical
 * body, while the gun falls on its own. After setup, each call to advance adds to elapsed, and
 * that one clock decides when the gun drops, when physics takes over and when finished is set.
 * start records the pose, the rest pose, the floor height and the gun's place, which the later
 * steps rely on. If the physical body cannot start, the last collapse pose is simply held until
 * the time is up.
 */
#include "scripts/characters/muerte_vaquero.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/cuerpo_sin_fuerza.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/effects/arma_caida.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

using rig_personaje::EJE_Y;
using rig_personaje::lerpv;
using rig_personaje::poner_pose_global;
using rig_personaje::rx;
using rig_personaje::ry;
using rig_personaje::rz;

Quaternion giro(const Transform3D& t) { return t.basis.get_rotation_quaternion(); }

// Gives null when the model is gone or is of another class, so every caller has to test the
// result.
apuntar_objetivo* jugador_de(const engine::ObjectRef<engine::Node3D>& model) {
    return dynamic_cast<apuntar_objetivo*>(model.get());
}

}  // namespace

// Created here so that advance can use the pointer without a check.
muerte_vaquero::muerte_vaquero() : cuerpo_fisico(std::make_shared<cuerpo_sin_fuerza>()) {}
muerte_vaquero::~muerte_vaquero() = default;

// The skeleton is reached through the character's pistol, so a character without one gets no rig
// and its death ends on the first advance. Clocks and flags are not reset here.
void muerte_vaquero::setup(engine::Node3D* character) {
    model = character;
    rig = nullptr;
    if (apuntar_objetivo* j = jugador_de(model); j && j->pistol) rig = j->pistol->rig;
}

// Takes effect once. Without a skeleton it leaves active false, which advance reads as nothing to
// play.
void muerte_vaquero::start() {
    engine::Skeleton3D* esq = rig.get();
    if (active || !esq) return;
    active = true;
    engine::Node3D* nodo = model.get();
    floor_y = nodo ? nodo->get_global_position().y : 0.0;
    initial.clear();
    rest.clear();
    for (int i = 0; i < esq->get_bone_count(); ++i) {
        initial.push_back(esq->get_bone_pose(i));
        rest.push_back(esq->get_bone_rest(i));
    }
    const int cadera = esq->find_bone("Hips");
    // Without a hip bone this is the identity transform, and the hand targets are then measured
    // from the skeleton's origin.
    start_hips = cadera >= 0 ? esq->get_bone_global_rest(cadera) : Transform3D();
    apuntar_objetivo* j = jugador_de(model);
    if (!j) return;
    if (desenfundar_pistola* p = j->pistol.get()) {
        // Taken before the collapse moves the arm: drop_gun puts the fallen copy here, not where
        // the hand has carried the gun by then.
        if (engine::Node3D* arma = p->gun.get()) gun_start = arma->get_global_transform();
        p->recoil_remaining = 0.0;
    }
    // Both the countdown and the node are cleared, so a flash lit at the moment of death does not
    // stay on.
    if (disparo_prueba* s = j->shooting.get()) {
        s->flash_remaining = 0.0;
        s->left_flash_remaining = 0.0;
        if (engine::Node3D* f = s->flash.get()) f->hide();
        if (engine::Node3D* f = s->left_flash.get()) f->hide();
    }
}

void muerte_vaquero::advance(double delta) {
    if (finished) return;
    if (!active) start();
    // Without a skeleton there is nothing to play: the death is over at once,
    // or the match would wait for it forever.
    if (!active || !rig) {
        finished = true;
        return;
    }
    elapsed += delta;
    if (elapsed >= DROP_TIME && !gun_dropped_) drop_gun();
    // Runs ahead of the returns below, so the gun keeps falling in every stage.
    update_gun(delta);
    if (cuerpo_fisico->activo) {
        cuerpo_fisico->registrar_pose();
        // Asked on every step, before the time test, because it is given delta; placed inside the
        // condition it would miss the steps before DURATION.
        const bool quieto = cuerpo_fisico->asentado(delta);
        // The body must have lasted DURATION and come to rest, but MAX_DURATION ends it even if it
        // still moves. The tolerance absorbs the rounding of a summed clock that lands a hair
        // short.
        if (elapsed >= DURATION - TOLERANCIA && (quieto || elapsed >= MAX_DURATION - TOLERANCIA)) {
            cuerpo_fisico->detener();
            finished = true;
        }
        return;
    }
    if (sin_ragdoll_) {
        if (elapsed >= DURATION - TOLERANCIA) finished = true;
        return;
    }
    pose_collapse();
    // The pose is written first, so physics takes over from this step's pose. A failed start is
    // remembered and not tried again.
    if (elapsed >= COLLAPSE_TIME && !cuerpo_fisico->iniciar(rig.get())) sin_ragdoll_ = true;
}

// Builds the whole collapse from the rest pose on every call and only then blends it with the pose
// at death, so the result depends on elapsed alone and no error builds up.
void muerte_vaquero::pose_collapse() {
    engine::Skeleton3D* esq = rig.get();
    if (!esq) return;
    const double t = elapsed;
    // Three overlapping ramps: c blends out of the old pose and leans the trunk, k sinks to the
    // knees, w sways sideways at the end. At t = 0.975, c is 1, k is 0.5 and w is still 0.
    const double c = m::smoothstep(0.0, 0.55, t);
    const double k = m::smoothstep(0.55, 1.4, t);
    const double w = m::smoothstep(1.15, 1.4, t);
    const int n = esq->get_bone_count();
    for (int i = 0; i < n && i < static_cast<int>(rest.size()); ++i) esq->set_bone_pose(i, rest[i]);

    const double inclinacion = 0.24 * c;
    const Quaternion caderas_rest = giro(start_hips);
    Vector3 P = start_hips.origin;
    P.y = m::lerp(start_hips.origin.y, 0.45, k);
    P.z = -0.04 * k;
    const int cadera = esq->find_bone("Hips");
    // The hips go first because solve_leg reads the thigh's current position, which follows from
    // them.
    if (cadera >= 0) poner_pose_global(esq, cadera, Transform3D(Basis(rx(inclinacion) * caderas_rest), P));

    for (const auto& [lado, signo] : {std::pair<const char*, double>{"L", -1.0}, {"R", 1.0}}) {
        const std::string s(lado);
        const int muslo = esq->find_bone("Thigh." + s);
        const int espinilla = esq->find_bone("Shin." + s);
        const int pie = esq->find_bone("Foot." + s);
        if (muslo < 0 || espinilla < 0 || pie < 0) continue;
        // The ankle slides from its rest place to a kneeling spot at z = -0.38, while the pole
        // passed below points the knee down and towards +z.
        const Vector3 tobillo = lerpv(esq->get_bone_global_rest(pie).origin, Vector3(signo * 0.12, 0.13, -0.38), k);
        solve_leg(muslo, espinilla, pie, tobillo, Vector3(0.0, -0.6, 1.0));
    }

    const Quaternion B = rz(-0.2 * w) * rx(inclinacion);
    P.x += 0.035 * w;
    // The hips are set again with the final sway, and the solved legs tilt along with them. While
    // w is 0 this repeats the first placement.
    if (cadera >= 0) poner_pose_global(esq, cadera, Transform3D(Basis(B * caderas_rest), P));
    const Transform3D H = cadera >= 0 ? esq->get_bone_global_pose(cadera) : start_hips;

    apuntar_objetivo* j = jugador_de(model);
    if (desenfundar_pistola* p = j ? j->pistol.get() : nullptr) {
        const auto* gancho = dynamic_cast<const GanchoManosMuerte*>(model.get());
        for (std::size_t i = 0; i < p->arms.size() && i < 2; ++i) {
            ArmChain& brazo = p->arms[i];
            // The side follows the record's place: the first arm +1, the second -1
            // (the gangster's list starts with his left-hand chain).
            const double sigma = i == 0 ? 1.0 : -1.0;
            const std::optional<Vector3> propio = gancho ? gancho->manos_muerte_vientre(sigma) : std::nullopt;
            const Vector3 vientre = propio ? *propio : H.origin + B.xform(Vector3(sigma * 0.055, 0.25, 0.15));
            // Read from the right: the hand's rest rotation, a mirrored turn about y, a tilt about
            // x, then the trunk's own lean.
            const Quaternion mano = B * rx(-0.85) * ry(sigma * 0.3) * giro(brazo.hand_rest);
            p->pose_arm(brazo, vientre, mano, sigma);
        }
    }

    const int cabeza = esq->find_bone("Head");
    if (cabeza >= 0 && cabeza < static_cast<int>(rest.size()))
        esq->set_bone_pose(cabeza, Transform3D(Basis(rx(0.2) * giro(rest[cabeza])), rest[cabeza].origin));

    // Must come last, since it mixes the finished collapse with the pose at death. At c = 0 the
    // body is exactly as it died, and from 0.55 on the collapse stands alone.
    for (int i = 0; i < n && i < static_cast<int>(initial.size()); ++i)
        esq->set_bone_pose(i, initial[i].interpolate_with(esq->get_bone_pose(i), c));
}

// Places the knee from the two bone lengths at rest and a reach r, then swings each bone from its
// rest direction to the new one. The foot is put at r along the line to the target, so it can stop
// short of a target out of reach.
void muerte_vaquero::solve_leg(int thigh, int shin, int foot, const Vector3& target, const Vector3& pole) {
    engine::Skeleton3D* esq = rig.get();
    if (!esq) return;
    const Transform3D A = esq->get_bone_global_rest(thigh);
    const Transform3D Bs = esq->get_bone_global_rest(shin);
    const Transform3D C = esq->get_bone_global_rest(foot);
    const Vector3 Hp = esq->get_bone_global_pose(thigh).origin;
    const double a = A.origin.distance_to(Bs.origin);
    const double b = Bs.origin.distance_to(C.origin);
    const Vector3 o = target - Hp;
    const double r = rig_personaje::alcance_dos_huesos(o.length(), a, b);
    const Vector3 u = vectores::normalizado(o);
    // Removes the part of the pole along the leg, leaving the direction in which the knee may
    // bend. With u = (0, -1, 0) and pole (0, -0.6, 1) the result is (0, 0, 1). If almost nothing
    // is left, the up axis is projected the same way instead.
    Vector3 bend = pole - u * pole.dot(u);
    if (bend.length_squared() < 0.0001) bend = EJE_Y - u * u.y;
    bend = vectores::normalizado(bend);
    const Vector3 K = rig_personaje::articulacion_media(Hp, u, r, a, b, bend);
    const Vector3 Q = Hp + u * r;
    // The same ramp as k in pose_collapse; the two must stay equal, or the foot's pitch runs out
    // of step with the kneeling.
    const double k = m::smoothstep(0.55, 1.4, elapsed);
    poner_pose_global(esq, thigh,
                 Transform3D(Basis(Quaternion::from_to(Bs.origin - A.origin, K - Hp) * giro(A)), Hp));
    poner_pose_global(esq, shin, Transform3D(Basis(Quaternion::from_to(C.origin - Bs.origin, Q - K) * giro(Bs)), K));
    poner_pose_global(esq, foot, Transform3D(Basis(rx(1.1 * k) * giro(C)), Q));
}

void muerte_vaquero::drop_gun() {
    // Set before the early return, so the drop is attempted only once.
    gun_dropped_ = true;
    engine::Node3D* nodo = model.get();
    engine::Node* padre = nodo ? nodo->get_parent() : nullptr;
    apuntar_objetivo* j = jugador_de(model);
    if (!padre || !j) return;
    const Basis& base = nodo->get_global_basis();
    const Vector3 derecha = vectores::normalizado(base.x);
    const Vector3 adelante = vectores::normalizado(-base.z);
    desenfundar_pistola* p = j->pistol.get();
    if (engine::Node3D* arma = p ? p->gun.get() : nullptr) {
        if (std::unique_ptr<engine::Node3D> nueva = caida_arma::copiar(arma)) {
            nueva->set_name("PistolaCaida");
            engine::Node3D* copia = padre->add_child(std::move(nueva));
            // Set once the copy is in the tree, since a world transform depends on the parent.
            copia->set_global_transform(gun_start);
            copia->show();
            copia->add_to_group("visuales_repeticion");
            caida_arma::ocultar_llamarada(copia);
            // The drum may have been copied mid-turn, so it is put back to its rest place.
            if (auto* tambor = dynamic_cast<engine::Node3D*>(copia->get_node_or_null("Tambor")))
                tambor->set_transform(p->chamber_rest);
            gun_meshes = caida_arma::mallas_visibles(copia);
            gun_velocity = derecha * 0.22 + adelante * 0.15;
            gun_rest_basis = caida_arma::orientacion_reposo(-gun_start.basis.z, adelante, m::PI / 2.0);
            dropped_gun = copia;
        }
        arma->hide();
    }
    disparo_prueba* s = j->shooting.get();
    // The second gun goes to the opposite side and is handed to arma_caida; update_gun moves only
    // the first.
    if (s && s->dual && s->left_gun) {
        auto caida = std::make_unique<arma_caida>();
        caida->set_name("PistolaIzquierdaCaida");
        caida->add_to_group("visuales_repeticion");
        dropped_left = arma_caida::start(std::move(caida), s->left_gun.get(), padre,
                                         -derecha * 0.24 + adelante * 0.12, floor_y);
    }
}

// Does nothing until drop_gun has made a copy.
void muerte_vaquero::update_gun(double delta) {
    engine::Node3D* copia = dropped_gun.get();
    if (!copia) return;
    caida_arma::paso(copia,
                     {gun_velocity, floor_y, gun_grounded, gun_settle, gun_contact_basis, gun_rest_basis, gun_meshes,
                      GIRO_X, GIRO_Z},
                     delta);
}

// Uses the mesh list from drop_gun and the floor height from start, so both must have run.
void muerte_vaquero::place_gun_on_floor() { caida_arma::apoyar(dropped_gun.get(), gun_meshes, floor_y); }
