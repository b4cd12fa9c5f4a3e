/*
 * Poses a figure carrying one or two Thompsons, working in a character frame whose forward is -Z.
 * Setup finds the arm bones and works out how each palm sits on its grip; until that succeeds,
 * advance returns at once. Each advance updates the recoil, draw and closeness state, then either
 * hands over to dual_pose or composes the single gun's pose and places magazine and hands from the
 * result. The derived class keeps this path but replaces hand order, palm offsets and grips with
 * values measured from finger bones.
 */
#include "scripts/characters/apuntado_thompson.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/porte_thompson.h"
#include "scripts/characters/pose_doble_thompson.h"
#include "scripts/characters/recarga_thompson.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/ui/estado_partida.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

using rig_personaje::EJE_Y;
// Palm points of the Thompson model in the character frame, by arm.
const Vector3 PALMAS_MODELO[2] = {{0.075, 1.126, -0.486}, {-0.23, 1.241, -0.29}};
// Grip positions (weapon frame): trigger hand and support hand; the support
// grip's z follows the tier.
const Vector3 GATILLO_THOMPSON(0.027, -0.08, 0.08);
const Vector3 APOYO_THOMPSON(-0.027, -0.06, 0.0);
const Vector3 GATILLO_HUMANO(0.019, -0.065, 0.077);
const Vector3 APOYO_HUMANO(-0.019, -0.065, 0.0);
// Euler orientation of the gun shown during a reload.
const Vector3 PRESENTACION(-0.12, 0.95, -0.7);

}  // namespace

apuntado_thompson::apuntado_thompson()
    : carry(std::make_shared<porte_thompson>()), dual_pose(std::make_shared<pose_doble_thompson>()) {}

apuntado_thompson::~apuntado_thompson() = default;

int apuntado_thompson::nivel_cargador() {
    const int64_t compras = EstadoPartida::compras_de(EstadoPartida::compras_arma, "cargadores");
    // The result indexes three-entry tables, so the purchase count is held within 0 to 2; five
    // purchases still give tier 2.
    return static_cast<int>(std::clamp<int64_t>(compras, 0, 2));
}

engine::Node3D* apuntado_thompson::cargador_de(engine::Node3D* weapon, int tier) {
    if (!weapon || tier < 0 || tier > 2) return nullptr;
    return dynamic_cast<engine::Node3D*>(weapon->find_child(CARGADORES[tier], true));
}

Transform3D apuntado_thompson::personaje_global() const {
    return model ? model->get_global_transform() : Transform3D();
}

Transform3D apuntado_thompson::personaje_a_esqueleto() const {
    return skeleton_global().affine_inverse() * personaje_global();
}

double apuntado_thompson::cono_brazo() const {
    auto* p = dynamic_cast<apuntar_objetivo*>(model.get());
    return p ? p->arm_cone_degrees : 15.0;
}

engine::Node3D* apuntado_thompson::preparar_izquierda() {
    auto* p = dynamic_cast<apuntar_objetivo*>(model.get());
    if (!p || !p->shooting) return nullptr;
    // The second gun is read after this call because preparing the pair is what provides it.
    p->shooting->preparar_doble(p);
    return p->shooting->left_gun.get();
}

Vector3 apuntado_thompson::punto_en_personaje(engine::Node* target) const {
    return personaje_global().affine_inverse().xform(objetivos::punto_mira(target));
}

double apuntado_thompson::support_grip_z(int tier) const {
    // A higher tier moves the support hand further forward, from 0.25 to 0.31 along -Z.
    static constexpr double Z[3] = {-0.25, -0.29, -0.31};
    return Z[std::clamp(tier, 0, 2)];
}

bool apuntado_thompson::preparar_brazos(engine::Node3D* character) {
    model = character;
    // Old references are dropped first and rig is set again only once both arms have all three
    // bones, so a failed setup leaves advance() and hand_pose() stopped at their own checks.
    rig = nullptr;
    gun = nullptr;
    arms.clear();
    if (!character) return false;
    engine::Skeleton3D* esq = rig_personaje::primer_esqueleto(character);
    if (!esq) return false;
    gun = dynamic_cast<engine::Node3D*>(character->get_node_or_null("Pistola"));
    for (const char* lado : {"R", "L"}) {
        ArmChain arm;
        arm.upper = esq->find_bone(std::string("UpperArm.") + lado);
        arm.elbow = esq->find_bone(std::string("Forearm.") + lado);
        arm.hand = esq->find_bone(std::string("Hand.") + lado);
        if (arm.upper < 0 || arm.elbow < 0 || arm.hand < 0) {
            arms.clear();
            return false;
        }
        arm.upper_rest = esq->get_bone_global_rest(arm.upper);
        arm.elbow_rest = esq->get_bone_global_rest(arm.elbow);
        arm.hand_rest = esq->get_bone_global_rest(arm.hand);
        arm.palm_offset = Vector3();
        arms.push_back(arm);
    }
    rig = esq;
    // The loop adds R and then L, so after the reversal index 0 is the .L chain and index 1 the .R
    // chain. Palm points, grips and offsets use that numbering, with index 0 on the trigger and
    // index 1 on the support grip.
    std::reverse(arms.begin(), arms.end());
    const Transform3D mm = personaje_a_esqueleto();
    const Basis a_personaje = mm.basis.inverse();
    for (int i = 0; i < 2; ++i) {
        // The palm is stored relative to the resting hand bone, so hand_pose() can get from a
        // wanted palm position back to the wrist for any rotation.
        mesh_palm_offset[i] = arms[i].hand_rest.affine_inverse().xform(mm.xform(PALMAS_MODELO[i]));
        const Basis reposo = (a_personaje * arms[i].hand_rest.basis).orthonormalized();
        // The resting hand is turned a quarter turn about Y, in opposite directions for the two
        // arms, and stored relative to the gun. Multiplying by the gun's transform later gives the
        // hand's orientation.
        const Basis giro = Basis::from_axis_angle(EJE_Y, m::deg_to_rad(i == 0 ? 90.0 : -90.0)) * reposo;
        grips[i].basis = giro;
        dual_grips[i].basis = giro;
    }
    grips[0].origin = GATILLO_THOMPSON;
    grips[1].origin = APOYO_THOMPSON + Vector3(0, 0, support_grip_z(nivel_cargador()));
    dual_grips[0].origin = GATILLO_THOMPSON;
    // The second gun is held by its own trigger grip, mirrored across X, rather than by the
    // support grip.
    dual_grips[1].origin = Vector3(-GATILLO_THOMPSON.x, GATILLO_THOMPSON.y, GATILLO_THOMPSON.z);
    return gun.is_valid();
}

void apuntado_thompson::setup(engine::Node3D* character) {
    if (!preparar_brazos(character)) return;
    // shared_from_this() needs this object to be owned by a shared_ptr already, so setup cannot be
    // called from a constructor. The zero-length advance below then poses gun and hands at once
    // without moving any timer.
    carry->setup(std::static_pointer_cast<apuntado_thompson>(shared_from_this()));
    advance(0.0, false, nullptr);
}

void apuntado_thompson::trigger_recoil(bool left) {
    // The timer is set back to its full length, not added to, so rapid shots restart the kick
    // without lengthening it.
    if (left)
        left_kick = KICK_SECONDS;
    else
        recoil_remaining = KICK_SECONDS;
}

Quaternion apuntado_thompson::orientacion_hacia(const Vector3&, engine::Node* target) const {
    if (!target || !gun) return Quaternion();
    const Transform3D a_personaje = personaje_global().affine_inverse();
    // Angles are measured from the stock, where the gun pivots. advance() asks for them before it
    // moves the gun, so this is the pose left by the previous call.
    const Vector3 culata = (a_personaje * gun->get_global_transform()).xform(porte_thompson::CULATA);
    const Vector3 d = punto_en_personaje(target) - culata;
    const double cono = m::deg_to_rad(cono_brazo());
    // With -Z forward, a target at (0, 0, -5) gives yaw 0 and one at (-5, 0, -5) gives 45 degrees,
    // which a cone of 15 cuts to 15. The rest has to come from the body turning.
    const double yaw = std::clamp(std::atan2(-d.x, -d.z), -cono, cono);
    // The second term lowers the muzzle for a barrel 0.103 above the pivot: about 3 degrees at a
    // distance of 2. The floor of 0.104 avoids a division by zero and keeps the ratio below 1.
    double pitch = std::atan2(d.y, std::hypot(d.x, d.z)) -
                   std::asin(std::clamp(0.103 / std::max(0.104, d.length()), 0.0, 0.99));
    pitch = std::clamp(pitch, -1.5, 1.1);
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return Quaternion();
    return Quaternion::from_euler(Vector3(pitch, yaw, 0.0));
}

void apuntado_thompson::advance(double delta, bool detected, engine::Node* target) {
    if (!rig || arms.size() != 2 || !gun) return;
    recoil_remaining = std::max(0.0, recoil_remaining - delta);
    left_kick = std::max(0.0, left_kick - delta);
    progress = m::move_toward(progress, detected ? 1.0 : 0.0, delta / std::max(0.1, draw_seconds));
    double meta_cerca = 0.0;
    if (target) {
        close_point = punto_en_personaje(target);
        // Closeness is 1 within 0.2 of horizontal distance and 0 beyond 0.85; at 0.525 it is one
        // half. Without a target it eases back to 0.
        meta_cerca = 1.0 - m::smoothstep(0.2, 0.85, std::hypot(close_point.x, close_point.z));
    }
    if (delta > 0.0) close_amount += (meta_cerca - close_amount) * m::smoothing_factor(10.0, delta);
    const bool recargando = reload_remaining() > 0.0;
    _actualizar_ciclo_descarte(recargando);
    // Timers, progress, closeness and the discard cycle are updated above this branch because the
    // dual pose returns here and relies on the same state.
    if (doble()) {
        dual_pose->advance(*this, delta, target);
        return;
    }
    // Against a close target the support hand slides back along the gun.
    grips[1].origin.z =
        m::lerp(support_grip_z(nivel_cargador()), -0.05, close_amount * m::smoothstep(0.0, 1.0, progress));

    const Quaternion meta = orientacion_hacia(Vector3(), target);
    if (!aim_initialized) {
        aim_rotation = meta;
        aim_initialized = true;
    } else {
        aim_rotation = aim_rotation.slerp(meta, m::smoothing_factor(12.0, delta)).normalized();
    }
    double manejo = 0.0;
    Quaternion giro = aim_rotation;
    if (recargando) {
        // The phase runs from 0 to 1 over the reload: 0.5 s left of 2 s gives 0.75. The tiny lower
        // bound guards against a reload time of zero.
        reload_phase = std::clamp(1.0 - reload_remaining() / std::max(reload_seconds(), 1e-6), 0.0, 1.0);
        manejo = recarga_thompson::presentation(reload_phase);
        giro = giro.slerp(Quaternion::from_euler(PRESENTACION), manejo);
    }
    reload_presentation = manejo;
    const double mezcla = m::smootherstep(0.0, 1.0, progress);

    Transform3D pose = carry->single(giro, mezcla);
    pose.origin += Vector3(0, 0.035, -0.06) * manejo;
    const double k = recoil_remaining / KICK_SECONDS;
    // Multiplying on the right applies the kick in the gun's own frame, so it goes back along the
    // barrel wherever the gun points.
    pose = pose * Transform3D(Basis::from_axis_angle(Vector3(1, 0, 0), -0.025 * k), Vector3(0, 0, 0.009 * k));
    // The torso check follows the reload and recoil offsets because either could push the gun into
    // the body again.
    pose = carry->clear_torso(pose, carry->torso_frame());
    const Transform3D personaje = personaje_global();
    gun->set_global_transform(personaje * pose);

    engine::Node3D* arma = gun.get();
    // This sets the magazine's visibility, which the drop below tests, so the two calls must stay
    // in this order.
    magazine_pose(arma, manejo);
    if (recargando) _quizas_soltar_cargador(arma, 1, reload_phase);
    const Transform3D en_mundo = arma->get_global_transform();
    hand_pose(0, en_mundo * grips[0]);
    // In a reload the support hand follows its own path instead of staying on the grip, while the
    // trigger hand keeps holding the gun.
    hand_pose(1, recargando ? recarga_thompson::hand_pose(en_mundo, personaje, grips[1], reload_phase)
                            : en_mundo * grips[1]);
}

void apuntado_thompson::hand_pose(int index, const Transform3D& desired) {
    if (!rig || index < 0 || index >= static_cast<int>(arms.size())) return;
    const Transform3D en_esqueleto = skeleton_global().affine_inverse() * desired;
    const Basis giro = en_esqueleto.basis.orthonormalized();
    // The wanted transform describes the palm, but the arm is solved to the wrist, so the palm
    // offset is turned with the hand and subtracted.
    const Vector3 muneca = en_esqueleto.origin - giro.xform(mesh_palm_offset[index]);
    pose_arm(arms[index], muneca + despeje_torso(index, muneca, giro), giro.get_rotation_quaternion(),
             index == 0 ? 1.0 : -1.0);
}

Vector3 apuntado_thompson::despeje_torso(int index, const Vector3& wrist, const Basis& hand) const {
    // The reload's road to the belt and the compact pose can bring a hand
    // against the body: wrist, palm and knuckles are kept outside the torso's
    // cross-section, moved straight out of it.
    constexpr double MARGEN = 0.03;
    const Transform3D mm = personaje_a_esqueleto();
    const Transform3D marco = carry->torso_frame();
    const Transform3D a_torso = marco.affine_inverse() * mm.affine_inverse();
    const Vector3 palma = hand.xform(mesh_palm_offset[index]);
    Vector3 mayor;
    for (const Vector3& q : {wrist, wrist + palma, wrist + palma * 1.7}) {
        const Vector3 p = a_torso.xform(q);
        if (p.y < 0.85 || p.y > 1.61) continue;
        const auto [ancho, fondo] = porte_thompson::body_radii(p.y);
        if (ancho <= 0.0 || fondo <= 0.0) continue;
        const double rx = ancho + MARGEN, rz = fondo + MARGEN;
        // This is the distance from the torso's axis measured in radii of the widened ellipse, so
        // below 1 is inside. With rx 0.2 and a point at x 0.1, z 0, it is 0.5, and dividing by it
        // moves the point to x 0.2.
        const double e = std::hypot(p.x / rx, p.z / rz);
        if (e >= 1.0) continue;
        // Onto the widened outline along its own direction; from the centre, forward.
        const Vector3 fuera = e < 1e-6 ? Vector3(0, p.y, -rz) : Vector3(p.x / e, p.y, p.z / e);
        // The hand moves as one piece, so the largest of the three pushes is used and not their
        // sum.
        if ((fuera - p).length_squared() > mayor.length_squared()) mayor = fuera - p;
    }
    if (mayor == Vector3()) return mayor;
    // Only the bases are applied, since this is a displacement and the frames' origins must not be
    // added to it.
    return mm.basis.xform(marco.basis.xform(mayor));
}

Vector3 apuntado_thompson::arm_bend_direction(ArmChain& arm, double side) {
    // The arm is recognised by its upper bone, not by side, which serves only when the blended
    // direction has no length. The elbow moves from hanging down to pointing outwards as the gun
    // is drawn.
    const bool mano0 = !arms.empty() && arm.upper == arms[0].upper;
    const Vector3 reposo = mano0 ? Vector3(0.85, -1.0, 0.05) : Vector3(-0.85, -1.0, 0.05);
    Vector3 desenfundada;
    if (doble())
        desenfundada = mano0 ? Vector3(1.0, -0.65, 0.05) : Vector3(-1.0, -0.65, 0.05);
    else
        desenfundada = mano0 ? Vector3(1.0, 0.08, 0.12) : Vector3(-1.0, -0.4, 0.05);
    const Vector3 v = reposo.lerp(desenfundada, m::smoothstep(0.0, 1.0, progress));
    const Vector3 d = vectores::normalizado(personaje_a_esqueleto().basis.xform(v));
    return d == Vector3() ? Vector3(side, -1.0, 0.0).normalized() : d;
}

void apuntado_thompson::magazine_pose(engine::Node3D* weapon, double) {
    if (!weapon) return;
    const bool recargando = reload_remaining() > 0.0;
    const int nivel = nivel_cargador();
    for (int n = 0; n < 3; ++n) {
        engine::Node3D* cargador = cargador_de(weapon, n);
        if (!cargador) continue;
        cargador->set_visible(n == nivel && (!recargando || recarga_thompson::magazine_visible(reload_phase)));
        Vector3 p = cargador->get_position();
        // The height is written on every call, so a magazine lowered in a reload returns to 0 when
        // the reload ends. Only the bought tier is shown, and in a reload only during the phases
        // that allow it.
        p.y = recargando ? -recarga_thompson::magazine_drop(reload_phase) : 0.0;
        cargador->set_position(p);
    }
    auto* palanca = dynamic_cast<engine::Node3D*>(weapon->find_child(PALANCA, true));
    if (!palanca) return;
    const double tiron = recargando ? recarga_thompson::bolt_pull(reload_phase) : 0.0;
    Vector3 local(0, 0, tiron);
    // The bolt slides along the gun's Z axis, but its position is set relative to its parent; when
    // another node lies between them, the pull is converted into that node's frame.
    if (auto* padre = dynamic_cast<engine::Node3D*>(palanca->get_parent()); padre && padre != weapon)
        local = padre->get_global_basis().inverse().xform(weapon->get_global_basis().xform(local));
    palanca->set_position(local);
}

void apuntado_thompson::_quizas_soltar_cargador(engine::Node3D* arma, int lado, double t) {
    engine::SceneTree* arbol = model ? model->get_tree() : nullptr;
    if (arbol && arbol->get_meta("repeticion_muerte", false).as_bool()) return;
    const int i = lado > 0 ? 0 : 1;
    if (!_descarte_ciclo_activo || _descarte_emitido[i]) return;
    // The drop falls between 38 and 53 percent of the reload and needs the magazine on the gun to
    // be hidden already, so it is not seen twice.
    if (t < 0.38 || t >= 0.53) return;
    engine::Node3D* cargador = cargador_de(arma, nivel_cargador());
    if (!cargador || cargador->is_visible()) return;
    // Marked before the manager is looked up, so each side tries once per cycle even when there is
    // no manager.
    _descarte_emitido[i] = true;
    if (GestorDescartes* gestor = _gestor_descartes()) gestor->soltar_cargador(cargador, lado);
}

// --- human model ---------------------------------------------------------------

Transform3D apuntado_ganster_humano::_mano_modelo(const ArmChain& arm) const {
    return personaje_a_esqueleto().affine_inverse() * arm.hand_rest;
}

void apuntado_ganster_humano::setup(engine::Node3D* character) {
    apuntado_thompson::setup(character);
    engine::Skeleton3D* esq = rig.get();
    if (!esq || arms.size() != 2) return;
    // Index 0 must be the hand with the larger X in the character frame, so the order is checked
    // by position and no longer depends on the bone names.
    if (_mano_modelo(arms[0]).origin.x < _mano_modelo(arms[1]).origin.x) std::swap(arms[0], arms[1]);
    const Vector3 delante = Vector3(0, 0.08, -1).normalized();
    const Vector3 arriba = vectores::sin_componente(EJE_Y, delante).normalized();
    // The axes are the side, the finger direction, slightly above forward, and the thumb
    // direction. The hand's own basis below uses the same order, so combining the two maps fingers
    // to forward and thumb to up.
    const Basis mango(delante.cross(arriba), delante, arriba);
    for (int i = 0; i < 2; ++i) {
        ArmChain& brazo = arms[i];
        const std::string nombre = esq->get_bone_name(brazo.hand);
        // The part from the dot on, .L or .R, selects the finger bones of the same hand.
        const std::string sufijo = nombre.substr(nombre.find('.'));
        Vector3 suma;
        int n = 0;
        for (const char* dedo : {"Finger2_1", "Finger3_1", "Finger4_1", "Finger5_1"}) {
            const int h = esq->find_bone(dedo + sufijo);
            if (h < 0) continue;
            suma += esq->get_bone_global_rest(h).origin;
            ++n;
        }
        const Transform3D reposo_inv = brazo.hand_rest.affine_inverse();
        // Without finger bones the knuckles fall back to the wrist. The palm offset is then zero,
        // the finger direction has no length, and the grip rotation from the base setup is kept.
        const Vector3 nudillos = n > 0 ? suma / n : brazo.hand_rest.origin;
        const Vector3 palma = brazo.hand_rest.origin.lerp(nudillos, 0.6);
        mesh_palm_offset[i] = reposo_inv.xform(palma);
        brazo.palm_offset = Vector3();
        const Vector3 dedos = vectores::normalizado(reposo_inv.xform(nudillos));
        const int indice = esq->find_bone("Finger2_1" + sufijo);
        const int menique = esq->find_bone("Finger5_1" + sufijo);
        if (dedos == Vector3() || indice < 0 || menique < 0) continue;
        const Vector3 cruce = reposo_inv.basis.xform(esq->get_bone_global_rest(indice).origin -
                                                     esq->get_bone_global_rest(menique).origin);
        // The line from little finger to index finger points to the thumb side; removing its part
        // along the fingers makes it perpendicular, as the basis below requires.
        const Vector3 pulgar = vectores::normalizado(vectores::sin_componente(cruce, dedos));
        if (pulgar == Vector3()) continue;
        const Basis anatomica(dedos.cross(pulgar), dedos, pulgar);
        const Basis giro = (mango * anatomica.inverse()).orthonormalized();
        grips[i].basis = giro;
        dual_grips[i].basis = giro;
    }
    grips[0].origin = GATILLO_HUMANO;
    grips[1].origin = APOYO_HUMANO + Vector3(0, 0, support_grip_z(nivel_cargador()));
    dual_grips[0].origin = GATILLO_HUMANO;
    dual_grips[1].origin = Vector3(-GATILLO_HUMANO.x, GATILLO_HUMANO.y, GATILLO_HUMANO.z);
    // The base setup has already posed the figure with its own grips, so the pose is computed
    // again with the new ones, still without advancing time.
    advance(0.0, false, nullptr);
}
