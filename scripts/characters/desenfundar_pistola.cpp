/*
 * Moves the arms and the revolver through draw, aim, recoil and reload. setup collects the gun,
 * its cylinder and both arm chains, and activo stays false if any of them is not found. Each
 * advance moves progress between 0 (in the holster) and 1 (aimed), blends palm targets in skeleton
 * space, and passes them to pose_arm, which solves each arm, and to place_gun. A reload is posed
 * last, over the aimed pose. With two guns advance only updates the casing cycle and leaves the
 * posing to dual_animation.
 */
#include "scripts/characters/desenfundar_pistola.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/animacion_doble_pistola.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/modelo_vaquero.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/effects/gestor_descartes_recarga.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace vectores {
// Removes from v its part along u, which must have unit length. With v (1, -1, 0) and u (0, -1, 0)
// the result is (1, 0, 0).
Vector3 sin_componente(const Vector3& v, const Vector3& u) { return v - u * v.dot(u); }
}  // namespace vectores

namespace {

using modelo_vaquero::ALTURA_CANON;
using rig_personaje::EJE_Y;
using rig_personaje::lerpv;
using rig_personaje::rx;
using rig_personaje::ry;
// Palm targets in skeleton space, before the aim's pitch and yaw are applied. The first two belong
// to the right hand, the other two to the support hand.
const Vector3 PUNTO_ELEVACION(0.34, 1.22, 0.42);
const Vector3 PUNTO_APUNTADO(0.145, 1.39, 0.56);
const Vector3 ARCO_APOYO(-0.1, 1.43, 0.34);
const Vector3 META_APOYO(0.095, 1.385, 0.54);

Vector3 girar_y(const Vector3& p, double a) { return ry(a).xform(p); }
// Fixed turns of every step, worked out once.
const Quaternion GIRO_EN_FUNDA = ry(m::PI) * rx(-m::PI / 2.0);
const Quaternion RY_MENOS_PI = ry(-m::PI);
const Quaternion RX_MENOS_MEDIO_PI = rx(-m::PI / 2.0);

}  // namespace

desenfundar_pistola::desenfundar_pistola() : dual_animation(std::make_shared<animacion_doble_pistola>()) {}
desenfundar_pistola::~desenfundar_pistola() = default;

// Everything that poses relies on this check before it indexes arms[0] and arms[1].
bool desenfundar_pistola::activo() const { return rig.is_valid() && arms.size() == 2 && gun.is_valid(); }

// The two casts are kept until the model changes, since they are needed several times in a step.
// Without a model both results are null, and callers fall back to their defaults.
const desenfundar_pistola::Moldes& desenfundar_pistola::moldes() const {
    engine::Node3D* m = model.get();
    if (!m || moldes_.de.get() != m) {
        moldes_.de = m;
        moldes_.ganchos = dynamic_cast<const GanchosBrazos*>(m);
        moldes_.personaje = dynamic_cast<const apuntar_objetivo*>(m);
    }
    return moldes_;
}

const GanchosBrazos* desenfundar_pistola::ganchos() const { return moldes().ganchos; }

Transform3D desenfundar_pistola::skeleton_global() const {
    return rig ? rig->get_global_transform() : Transform3D();
}

double desenfundar_pistola::reload_remaining() const {
    const apuntar_objetivo* p = moldes().personaje;
    return p && p->shooting ? p->shooting->reload_remaining : 0.0;
}
// The fallback is 1 and not 0 because callers divide by it.
double desenfundar_pistola::reload_seconds() const {
    const apuntar_objetivo* p = moldes().personaje;
    return p && p->shooting ? p->shooting->reload_seconds : 1.0;
}
bool desenfundar_pistola::weapon_dual() const {
    const apuntar_objetivo* p = moldes().personaje;
    return p && p->shooting && p->shooting->dual;
}

Vector3 desenfundar_pistola::posicion_en_funda(double lado) const {
    if (const GanchosBrazos* g = ganchos()) return g->anclaje_funda(lado);
    return Vector3(lado * holster.x, holster.y, holster.z);
}

Quaternion desenfundar_pistola::rotacion_en_funda() const { return GIRO_EN_FUNDA; }

// Only restarts a timer; advance turns it into movement. A shot during an earlier kick starts it
// afresh instead of adding to it.
void desenfundar_pistola::trigger_recoil(bool left) {
    if (weapon_dual() && dual_animation) {
        (left ? dual_animation->left_recoil : dual_animation->right_recoil) = RECOIL_DURATION;
        return;
    }
    recoil_remaining = RECOIL_DURATION;
}

void desenfundar_pistola::setup(engine::Node3D* character) {
    model = character;
    // weak_from_this works only once a shared_ptr owns this object, so the link is made here and
    // not in the constructor.
    if (dual_animation) dual_animation->controller = weak_from_this();
    rig = nullptr;
    arms.clear();
    if (!character) return;
    engine::Skeleton3D* esqueleto = rig_personaje::primer_esqueleto(character);
    auto* pistola = dynamic_cast<engine::Node3D*>(character->get_node_or_null("Pistola"));
    if (!esqueleto || !pistola) return;
    auto* tambor = dynamic_cast<engine::Node3D*>(pistola->get_node_or_null("Tambor"));
    if (!tambor) return;  // a revolver without cylinder stays inactive
    gun = pistola;
    chamber = tambor;
    chamber_rest = tambor->get_transform();
    // The Pistola node is itself placed at the holster by advance, so the character's own
    // holstered gun meshes are hidden.
    for (const char* patron : {"Empunadura_en_funda*", "Metal_en_funda*"})
        for (auto* malla : character->find_children_of_type<engine::MeshInstance3D>(patron, true)) malla->hide();
    // The order matters: the rest of the code takes arms[0] as the right arm and arms[1] as the
    // left.
    for (const char* lado : {"R", "L"}) {
        ArmChain arm;
        arm.upper = esqueleto->find_bone(std::string("UpperArm.") + lado);
        arm.elbow = esqueleto->find_bone(std::string("Forearm.") + lado);
        arm.hand = esqueleto->find_bone(std::string("Hand.") + lado);
        // One missing bone drops both arms, so a half-built pair is never posed.
        if (arm.upper < 0 || arm.elbow < 0 || arm.hand < 0) {
            arms.clear();
            return;
        }
        arm.upper_rest = esqueleto->get_bone_global_rest(arm.upper);
        arm.elbow_rest = esqueleto->get_bone_global_rest(arm.elbow);
        arm.hand_rest = esqueleto->get_bone_global_rest(arm.hand);
        // These local poses are put back whenever the gun is fully holstered.
        arm.upper_pose = esqueleto->get_bone_pose(arm.upper);
        arm.elbow_pose = esqueleto->get_bone_pose(arm.elbow);
        arm.hand_pose = esqueleto->get_bone_pose(arm.hand);
        arms.push_back(arm);
    }
    // Set last, once gun and both arms are complete. The call below has a delta of 0, so progress
    // does not move and the gun goes to the place that fits it at once.
    rig = esqueleto;
    advance(0.0, false, nullptr);
}

void desenfundar_pistola::advance(double delta, bool detected, engine::Node* target) {
    if (!activo()) return;
    engine::Skeleton3D* esqueleto = rig.get();
    const bool reloading = reload_remaining() > 0.0;
    _actualizar_ciclo_descarte(reloading);
    if (weapon_dual() && dual_animation) {
        dual_animation->advance(delta, detected, target);
        return;
    }
    recoil_remaining = std::max(0.0, recoil_remaining - delta);
    if (reloading) recoil_remaining = 0.0;
    // Cylinder and crane return to rest on every single-gun step, and pose_reload opens them again
    // afterwards. A reload that is cut short therefore leaves nothing open.
    if (chamber) chamber->set_transform(chamber_rest);
    actualizar_yugo(gun.get(), 0.0, 1.0);
    // The draw stands still during a reload. Otherwise, with draw_seconds at 0.5, a delta of 0.05
    // moves progress by 0.1.
    if (!reloading && delta > 0.0) {
        const double paso = delta / std::max(draw_seconds, 1e-6);
        progress = m::move_toward(progress, detected ? 1.0 : 0.0, paso);
    }
    const Vector3 hp = posicion_en_funda(1.0);
    // The exact comparison works because move_toward lands on its goal. The arms get back the
    // poses saved in setup, and clearing the aim flag makes the next draw start from a fresh
    // rotation.
    if (progress == 0.0) {
        recoil_remaining = 0.0;
        for (ArmChain& arm : arms) {
            esqueleto->set_bone_pose(arm.upper, arm.upper_pose);
            esqueleto->set_bone_pose(arm.elbow, arm.elbow_pose);
            esqueleto->set_bone_pose(arm.hand, arm.hand_pose);
            arm.pole = Vector3();
        }
        aim_rotation_initialized = false;
        place_gun(gun.get(), hp, rotacion_en_funda());
        return;
    }
    ArmChain& a0 = arms[0];
    ArmChain& a1 = arms[1];
    // Three stages follow one another: reach for the holster, lift, aim. At progress 0.45 grab is
    // 1, lift 0.5 and aim 0, so the palm is halfway between the holster and PUNTO_ELEVACION.
    const double grab = m::smoothstep(0.0, 0.28, progress);
    const double lift = m::smoothstep(0.28, 0.62, progress);
    const double aim = m::smoothstep(0.62, 1.0, progress);

    Vector3 p = a0.hand_rest.origin + a0.palm_offset;
    p = lerpv(p, hp, grab);
    p = lerpv(p, PUNTO_ELEVACION, lift);
    p = lerpv(p, PUNTO_APUNTADO, aim);

    // Pivot of the pitch: shoulder height on the body's midline, so both hands turn about the same
    // point.
    const Vector3 c(0.0, a0.upper_rest.origin.y, a0.upper_rest.origin.z);
    const Transform3D esq = skeleton_global();
    const bool con_objetivo = detected && target != nullptr;
    Vector3 t_mundo;
    if (con_objetivo) {
        t_mundo = objetivo_.de(target).punto_mira();
        // The yaw is taken out of the target first, which leaves the pitch as an angle in the y-z
        // plane.
        const Vector3 q = girar_y(esq.affine_inverse().xform(t_mundo), -aim_yaw) - c;
        const double d = std::hypot(q.y, q.z);
        const double h = 1.39 - c.y + ALTURA_CANON;
        // A positive pitch lowers the aim. The barrel passes h above the pivot, so the arcsine
        // tilts it down onto the target: at pivot height, 2 m away with h at 0.1, the pitch is
        // about 0.05 rad. The clamps keep the division and the arcsine in range. Without a target
        // the last pitch stays, so the arms do not jump while lowering.
        const double pitch = std::atan2(-q.y, q.z) + std::asin(m::clamp(h / std::max(0.1, d), -0.99, 0.99));
        if (std::isfinite(pitch)) aim_pitch = m::clamp(pitch, -1.1, 1.1);
    }
    // Pitch before yaw, the reverse of how the angle was found; swapped, the palm would tilt about
    // the wrong axis.
    p = c + rx(aim_pitch * aim).xform(p - c);
    p = girar_y(p, aim_yaw * aim);

    // Squaring makes the kick fade quickly: with half the time left, a quarter remains. Scaling by
    // aim keeps it out of the earlier stages.
    const double kick = std::pow(recoil_remaining / RECOIL_DURATION, 2.0) * aim;
    // This is the rotation from the previous step; the new one depends on the palm position still
    // being worked out.
    const Basis b_aim(last_aim_rotation);
    const Vector3 k = (b_aim.z * 0.028 + Vector3(0, 0.012, 0)) * kick;
    const Quaternion rk = Quaternion::from_axis_angle(vectores::normalizado(b_aim.x), m::deg_to_rad(7.0) * kick);
    p = p + k;
    const GanchosBrazos* g = ganchos();
    // Weighted by aim, so a hand reaching for the hip is not pushed away from the body.
    if (g) p = lerpv(p, g->limitar_palma_torso(p), aim);

    const double s = m::smoothstep(0.55, 1.0, progress);
    Vector3 ps = a1.hand_rest.origin + a1.palm_offset;
    ps = lerpv(ps, ARCO_APOYO, s);
    // Together with the line above this is a quadratic curve from the resting palm to META_APOYO,
    // pulled toward ARCO_APOYO. At s 0.5 the weights are 0.25, 0.5 and 0.25, so the hand swings
    // round instead of cutting straight across.
    ps = lerpv(ps, lerpv(ARCO_APOYO, META_APOYO, s), s);
    ps = c + rx(aim_pitch * s).xform(ps - c);
    ps = ps + k * s;
    ps = girar_y(ps, aim_yaw * s);
    if (g) ps = lerpv(ps, g->limitar_palma_torso(ps), s);

    if (con_objetivo) {
        const Vector3 pw = esq.xform(p);
        const Basis cuerpo = model->get_global_transform().basis;
        const Vector3 frente = Basis::from_axis_angle(EJE_Y, aim_yaw).xform(-cuerpo.z);
        Vector3 dir = t_mundo - pw;
        // A target almost on the palm gives no usable direction, so the last rotation is kept.
        if (dir.length_squared() > 0.001) {
            Basis bw;
            // The barrel lies ALTURA_CANON above the palm along the gun's own y, which depends on
            // the rotation being sought. The first pass aims from the palm; the next three correct
            // from the barrel found by the pass before.
            for (int i = 0; i < 4; ++i) {
                if (i > 0) dir = t_mundo - pw - bw.y * ALTURA_CANON;
                Vector3 f(frente.x, 0.0, frente.z);
                f = vectores::normalizado(f);
                // Only the slope comes from the target; the heading is the body's, turned by
                // aim_yaw. A target 1 m up and 4 m away gives 0.25. The limits keep a near or
                // steep target from tipping the gun upright.
                f.y = m::clamp(dir.y / std::max(0.1, std::hypot(dir.x, dir.z)), -2.0, 2.0);
                bw = Basis::looking_at(vectores::normalizado(f), EJE_Y);
            }
            const Quaternion qd = (esq.basis.inverse() * bw).get_rotation_quaternion();
            if (qd.is_finite()) {
                // The first aim after a holstered step is taken at once, since the stored rotation
                // is stale; later ones are eased.
                if (!aim_rotation_initialized) {
                    last_aim_rotation = qd;
                    aim_rotation_initialized = true;
                } else {
                    last_aim_rotation = last_aim_rotation.slerp(qd, m::smoothing_factor(12.0, delta));
                }
            }
        }
    }
    const Quaternion rg =
        rotacion_en_funda().slerp(last_aim_rotation, m::smoothstep(0.38, 0.82, progress)) * rk;
    // For a gun at its holster rotation, without recoil, these factors cancel out and the hand
    // keeps its rest rotation. As the gun turns to aim, the hand turns with it.
    const Quaternion giro_mano = rg * RY_MENOS_PI * RX_MENOS_MEDIO_PI;
    const Quaternion h0 = a0.hand_rest_rotation();
    const Quaternion h1 = a1.hand_rest_rotation();
    const Quaternion rh = h0.slerp(giro_mano * h0, m::smoothstep(0.12, 0.32, progress));
    const Quaternion rs = h1.slerp(giro_mano * h1, s);
    // Both phases are set before pose_arm, which hands the chain to the elbow hook.
    a0.draw_phase = progress;
    a1.draw_phase = m::lerp(1.0, progress, s);
    pose_arm(a0, p, rh, 1.0);
    pose_arm(a1, ps, rs, -1.0);
    // The gun passes from holster to palm around progress 0.28, where the palm is exactly at the
    // holster, so the change does not show. From 0.38 it is fully in the hand.
    place_gun(gun.get(), lerpv(hp, p, m::smoothstep(0.18, 0.38, progress)), rg);
    if (reloading) {
        const double t = 1.0 - reload_remaining() / std::max(reload_seconds(), 1e-6);
        pose_reload(m::clamp(t, 0.0, 1.0), p, rh, ps, rs, rg);
    }
}

void desenfundar_pistola::place_gun(engine::Node3D* arma, const Vector3& origin, const Quaternion& rotation) {
    if (!arma || !rig) return;
    arma->set_global_transform(skeleton_global() * Transform3D(Basis(rotation), origin));
}

// Overwrites the arm and gun poses that advance has just set. t runs from 0 to 1 over the reload.
void desenfundar_pistola::pose_reload(double t, const Vector3& aimed_palm, const Quaternion& aimed_hand,
                                      const Vector3& aimed_support, const Quaternion& aimed_left,
                                      const Quaternion& aimed_gun) {
    if (!activo()) return;
    ArmChain& a0 = arms[0];
    ArmChain& a1 = arms[1];
    const Quaternion h0 = a0.hand_rest_rotation();
    const Quaternion h1 = a1.hand_rest_rotation();
    // Rises over the first fifth and falls over the last, so at both ends the pose equals the
    // aimed one and nothing jumps.
    const double lower = m::smoothstep(0.0, 0.2, t) * (1.0 - m::smoothstep(0.8, 1.0, t));
    const Vector3 pr = lerpv(aimed_palm, Vector3(0.13, 1.46, 0.43), lower);
    const Quaternion carga = Quaternion::from_euler(Vector3(-0.18, 0.0, -0.65));
    a0.draw_phase = 1.0;
    pose_arm(a0, pr, aimed_hand.slerp(carga * RX_MENOS_MEDIO_PI * h0, lower), 1.0);
    const double handling = m::smoothstep(0.18, 0.28, t) * (1.0 - m::smoothstep(0.72, 0.85, t));
    // Three full swings between t 0.28 and 0.72, starting and ending at 0. The first peak comes
    // near t 0.317. The same value moves the support hand and rocks the cylinder, which keeps them
    // in step.
    const double cycle = std::sin(m::clamp((t - 0.28) / 0.44, 0.0, 1.0) * m::TAU * 3.0);
    Vector3 apoyo = lerpv(aimed_support, Vector3(0.02, 1.43, 0.46), lower) + Vector3(-0.035, 0.01, 0.03) * cycle * handling;
    if (const GanchosBrazos* g = ganchos()) apoyo = g->limitar_palma_torso(apoyo);
    a1.draw_phase = 1.0;
    pose_arm(a1, apoyo, aimed_left.slerp(RX_MENOS_MEDIO_PI * h1, lower), -1.0);
    const Quaternion giro = aimed_gun.slerp(Quaternion::from_euler(Vector3(-0.18, m::PI, -0.65)), lower);
    place_gun(gun.get(), pr, giro);
    if (engine::Node3D* tambor = chamber.get()) {
        // Starts from the stored rest each time, so slide and turn do not pile up over the steps.
        Transform3D tr = chamber_rest;
        tr.origin += Vector3(-0.06 * handling, 0.0, 0.0);
        tr.basis = tr.basis * Basis::from_axis_angle(Vector3(0, 0, 1), cycle * 0.25 * handling);
        tambor->set_transform(tr);
    }
    actualizar_yugo(gun.get(), handling, 1.0);
    _quizas_expulsar_casquillos(t, chamber.get(), 1);
}

// apertura goes from 0, hidden, to 1, fully open, and lado mirrors the sideways shift: on side 1
// it ends at x -0.03.
void desenfundar_pistola::actualizar_yugo(engine::Node3D* arma, double apertura, double lado) {
    if (!arma) return;
    // The child named "Yugo" of this gun, looked up again only once the kept
    // one left it or was renamed.
    engine::Node3D* yugo = yugo_.get();
    if (!yugo || yugo->get_parent() != arma || yugo->get_name() != "Yugo") {
        yugo = dynamic_cast<engine::Node3D*>(arma->get_node_or_null("Yugo"));
        yugo_ = yugo;
    }
    if (!yugo) return;
    yugo->set_visible(apertura > 0.001);
    Vector3 pos = yugo->get_position();
    pos.x = -lado * 0.03 * apertura;
    yugo->set_position(pos);
    Vector3 escala = yugo->get_scale();
    // The scale never reaches 0, which would make the transform impossible to invert.
    escala.x = std::max(0.001, apertura);
    yugo->set_scale(escala);
}

void desenfundar_pistola::_actualizar_ciclo_descarte(bool recargando) {
    const double restante = reload_remaining();
    if (!recargando) {
        _descarte_ciclo_activo = false;
        _descarte_emitido = {false, false};
    } else if (!_descarte_ciclo_activo || restante > _descarte_restante_previo + 0.0005) {
        _descarte_ciclo_activo = true;
        _descarte_emitido = {false, false};
    }
    _descarte_restante_previo = restante;
}

void desenfundar_pistola::_quizas_expulsar_casquillos(double t, engine::Node3D* tambor, int lado) {
    engine::Node* m_nodo = model.get();
    engine::SceneTree* arbol = m_nodo ? m_nodo->get_tree() : nullptr;
    if (arbol && arbol->get_meta("repeticion_muerte", false).as_bool()) return;
    const int i = lado > 0 ? 0 : 1;
    if (!_descarte_ciclo_activo || _descarte_emitido[i] || t < 0.32 || !tambor) return;
    // Marked before the manager is asked, so a side gets one attempt per reload even when no
    // manager is found.
    _descarte_emitido[i] = true;
    if (GestorDescartes* gestor = _gestor_descartes()) gestor->expulsar_casquillos(tambor, lado);
}

GestorDescartes* desenfundar_pistola::_gestor_descartes() {
    auto* actual = dynamic_cast<gestor_descartes_recarga*>(descartes.get());
    if (!actual || actual->is_queued_for_deletion()) {
        actual = gestor_descartes_recarga::obtener(model.get());
        descartes = actual;
    }
    return actual;
}

void desenfundar_pistola::set_global_bone(int index, const Transform3D& desired) {
    rig_personaje::poner_pose_global(rig.get(), index, desired);
}

// pose_arm stores the wrist before calling this. Without hooks the elbow points outward on its own
// side, down and slightly back.
Vector3 desenfundar_pistola::arm_bend_direction(ArmChain& arm, double side) {
    if (const GanchosBrazos* g = ganchos()) return g->pole_codo_cowboy(arm, side, arm.wrist.value_or(Vector3()));
    return Vector3(side * 0.65, -1.0, -0.15);
}

// Solves the arm as two bones of fixed length: the palm target gives the wrist, the pole picks the
// side the elbow bends to, and the rest directions are turned onto the result. The shoulder stays
// where the skeleton has it.
void desenfundar_pistola::pose_arm(ArmChain& arm, const Vector3& palm, const Quaternion& hand_rotation, double side) {
    engine::Skeleton3D* esqueleto = rig.get();
    if (!esqueleto) return;
    // A broken target (a NaN from upstream) keeps the last pose rather than poisoning the skeleton.
    if (!palm.is_finite() || !hand_rotation.is_finite() || hand_rotation.length_squared() < 1e-12) return;
    const double a = arm.upper_length();
    const double b = arm.forearm_length();
    const Vector3 s = esqueleto->get_bone_global_pose(arm.upper).origin;
    const Quaternion giro = hand_rotation * arm.hand_rest_rotation().inverse();
    // palm_offset is measured at rest, so it is turned by the hand's change from rest before it is
    // taken off the palm.
    const Vector3 w = palm - giro.xform(arm.palm_offset);
    const Vector3 v = w - s;
    const double r = rig_personaje::alcance_dos_huesos(v.length(), a, b);
    Vector3 u = vectores::normalizado(v);
    if (u == Vector3()) u = Vector3(0, -1, 0);  // palm on the shoulder: hang the arm
    arm.wrist = w;
    // The pole loses its part along the arm; a fallback pole is projected too,
    // or it would pull the elbow off the circle that keeps both lengths.
    Vector3 bend = vectores::sin_componente(arm_bend_direction(arm, side), u);
    // Written with a negation so that a NaN, which fails every comparison, also moves on to the
    // next fallback.
    if (!(bend.length_squared() >= 0.000001)) bend = vectores::sin_componente(Vector3(side * 0.8, -0.4, 0.2), u);
    if (!(bend.length_squared() >= 0.000001)) bend = vectores::sin_componente(u.any_perpendicular(), u);
    bend = vectores::normalizado(bend);
    const Vector3 codo = rig_personaje::articulacion_media(s, u, r, a, b, bend);
    // Uses the reach r and not the asked distance, so the wrist stays on the line to the target at
    // a length the two bones were solved for.
    const Vector3 muneca = s + u * r;
    const Quaternion giro_brazo =
        Quaternion::from_to(arm.elbow_rest.origin - arm.upper_rest.origin, codo - s) *
        arm.upper_rest_rotation();
    const Quaternion giro_antebrazo =
        Quaternion::from_to(arm.hand_rest.origin - arm.elbow_rest.origin, muneca - codo) *
        arm.elbow_rest_rotation();
    // Parent before child: moving the upper arm after the hand was placed would carry the hand
    // away.
    set_global_bone(arm.upper, Transform3D(Basis(giro_brazo), s));
    set_global_bone(arm.elbow, Transform3D(Basis(giro_antebrazo), codo));
    set_global_bone(arm.hand, Transform3D(Basis(hand_rotation.normalized()), muneca));
}
