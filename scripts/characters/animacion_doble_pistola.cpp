/*
 * Poses a figure that holds a revolver in each hand, writing to the arms, guns and progress of the
 * controller it locks on each call. One draw progress is shared by both arms, while recoil timers
 * are kept per gun. For each arm the loop builds a palm position, a gun rotation and a hand
 * rotation in the skeleton's frame, layering draw, aim, recoil and reload in that order. The arm
 * and the gun are then placed from the same values, which keeps the hand on the grip.
 */
#include "scripts/characters/animacion_doble_pistola.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/modelo_vaquero.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

using modelo_vaquero::ALTURA_CANON;
using rig_personaje::EJE_Y;
using rig_personaje::EJE_Z;
using rig_personaje::lerpv;
using rig_personaje::rx;
using rig_personaje::ry;

Vector3 girar_y(const Vector3& p, double a) { return ry(a).xform(p); }

engine::Node3D* tambor_de(engine::Node3D* arma) {
    return arma ? dynamic_cast<engine::Node3D*>(arma->get_node_or_null("Tambor")) : nullptr;
}

}  // namespace

void animacion_doble_pistola::advance(double delta, bool detected, engine::Node* target) {
    std::shared_ptr<desenfundar_pistola> c = controller.lock();
    if (!c || !c->activo()) return;
    auto* personaje = dynamic_cast<apuntar_objetivo*>(c->model.get());
    disparo_prueba* arma = personaje ? personaje->shooting.get() : nullptr;
    if (!arma) return;
    // This has to come before left_gun is read, since the weapon is what makes the second gun;
    // while there is none, nothing is posed.
    arma->preparar_doble(personaje);
    engine::Node3D* izquierda = arma->left_gun.get();
    if (!izquierda) return;
    engine::Skeleton3D* esqueleto = c->rig.get();

    if (!initialized) {
        // The left cylinder's rest is taken once, before the loop first moves it. Taken later, it
        // could include the swing of a reload, and every reset would then return to that.
        if (engine::Node3D* t = tambor_de(izquierda)) left_chamber_rest = t->get_transform();
        initialized = true;
    }
    left_recoil = std::max(0.0, left_recoil - delta);
    right_recoil = std::max(0.0, right_recoil - delta);

    const bool recargando = arma->reload_remaining > 0.0;
    // A reload freezes the draw progress where it stands and drops any recoil left, so the reload
    // motion starts without a kick mixed in.
    if (recargando) {
        left_recoil = right_recoil = 0.0;
    } else if (delta > 0.0) {
        // The step is the fraction of the draw time that has passed: 0.1 s of a 0.5 s draw moves
        // progress by 0.2. Losing the target runs the same path backwards.
        c->progress = m::move_toward(c->progress, detected ? 1.0 : 0.0, delta / std::max(c->draw_seconds, 1e-6));
    }
    const double progress = c->progress;
    const double t_recarga = recargando ? m::clamp(1.0 - arma->reload_remaining / std::max(arma->reload_seconds, 1e-6), 0.0, 1.0) : 0.0;

    const Transform3D esq = c->skeleton_global();
    const bool con_objetivo = detected && target != nullptr;
    const Vector3 t_esq = con_objetivo ? esq.affine_inverse().xform(objetivo_.de(target).punto_mira()) : Vector3();
    const GanchosBrazos* ganchos = c->ganchos();

    for (int i = 0; i < 2; ++i) {
        const double lado = i == 0 ? 1.0 : -1.0;
        ArmChain& brazo = c->arms[i];
        engine::Node3D* pistola = i == 0 ? c->gun.get() : izquierda;
        engine::Node3D* tambor = i == 0 ? c->chamber.get() : tambor_de(izquierda);
        const Transform3D& reposo_tambor = i == 0 ? c->chamber_rest : left_chamber_rest;
        const double retroceso = i == 0 ? right_recoil : left_recoil;

        // Cylinder and yoke go back to rest on each call because the reload below offsets them
        // from rest; without this they would stay swung out once the reload ends.
        if (tambor) tambor->set_transform(reposo_tambor);
        c->actualizar_yugo(pistola, 0.0, lado);
        const Vector3 hp = c->posicion_en_funda(lado);
        // Fully holstered arms get their stored bone poses back. Clearing aim_initialized makes
        // the next draw begin with a fresh aim instead of easing from the old one.
        if (progress == 0.0) {
            esqueleto->set_bone_pose(brazo.upper, brazo.upper_pose);
            esqueleto->set_bone_pose(brazo.elbow, brazo.elbow_pose);
            esqueleto->set_bone_pose(brazo.hand, brazo.hand_pose);
            brazo.pole = Vector3();
            brazo.aim_initialized = false;
            c->place_gun(pistola, hp, c->rotacion_en_funda());
            continue;
        }
        // The stages follow one another as reach, lift and aim, while the gun's turn overlaps the
        // last two. At progress 0.5 grab is 1, lift about 0.71, aim 0 and drawn about 0.18.
        const double grab = m::smoothstep(0.0, 0.28, progress);
        const double lift = m::smoothstep(0.28, 0.62, progress);
        const double aim = m::smoothstep(0.62, 1.0, progress);
        const double drawn = m::smoothstep(0.38, 0.82, progress);

        Vector3 p = brazo.hand_rest.origin + brazo.palm_offset;
        p = lerpv(p, hp, grab);
        p = lerpv(p, Vector3(lado * 0.34, 1.22, 0.42), lift);
        p = lerpv(p, Vector3(lado * 0.235, 1.39, 0.53), aim);

        const Vector3 centro(0.0, brazo.upper_rest.origin.y, brazo.upper_rest.origin.z);
        double pitch = 0.0;
        if (con_objetivo) {
            // Undoing aim_yaw leaves the target in front of the body, so only its height and depth
            // matter for the pitch.
            const Vector3 q = girar_y(t_esq, -c->aim_yaw) - centro;
            const double d = std::max(0.1, std::hypot(q.y, q.z));
            // The barrel runs above the pivot, so the plain angle to the target would miss by that
            // height; the asin term corrects it. The lower bound on d and the limit of 0.99 keep
            // asin within its domain at very short range.
            const double h = m::clamp((1.39 - centro.y + ALTURA_CANON) / d, -0.99, 0.99);
            const double bruto = std::atan2(-q.y, q.z) + std::asin(h);
            if (std::isfinite(bruto)) pitch = m::clamp(bruto, -1.1, 1.1);
        }
        Quaternion ra = ry(c->aim_yaw * aim) * rx(pitch * aim) * ry(m::PI);
        // Both palms pitch around one centre at shoulder height on the body's midline, then turn
        // with the yaw, so the pair moves together as aim grows.
        p = centro + rx(pitch * aim).xform(p - centro);
        p = girar_y(p, c->aim_yaw * aim);
        if (ganchos) p = lerpv(p, ganchos->limitar_palma_torso(p), aim);

        if (con_objetivo && aim > AJUSTE_MINIMO) {
            const double rumbo = std::atan2(t_esq.x, t_esq.z);
            // The target keeps its height and horizontal distance but is swung round to the body's
            // current aim_yaw, so the guns follow the turn of the body instead of running ahead of
            // it.
            const Vector3 ta = girar_y(t_esq, m::angle_difference(rumbo, c->aim_yaw));
            Vector3 dir = ta - p;
            if (dir.length_squared() > 0.000001) {
                Basis bo = Basis::looking_at(dir.normalized(), EJE_Y);
                // The barrel's offset from the palm depends on the rotation being solved for, so
                // each pass measures the direction again from the barrel height of the previous
                // one. Directions of a millimetre or less are skipped, as they have no dependable
                // heading.
                for (int k = 0; k < REFINAMIENTOS; ++k) {
                    dir = ta - p - bo.y * ALTURA_CANON;
                    if (dir.length() > 0.001) bo = Basis::looking_at(dir.normalized(), EJE_Y);
                }
                const Quaternion qd = bo.get_rotation_quaternion();
                if (qd.is_finite()) {
                    // The first aim of a draw is taken as it is; later ones are eased towards,
                    // which smooths a moving target.
                    if (!brazo.aim_initialized) {
                        brazo.last_aim_rotation = qd;
                        brazo.aim_initialized = true;
                    } else {
                        brazo.last_aim_rotation = brazo.last_aim_rotation.slerp(qd, m::smoothing_factor(12.0, delta));
                    }
                }
            }
        }
        // A rotation left from before the last holster is stale: the fallback
        // holds until the arm aims again.
        if (brazo.aim_initialized) ra = brazo.last_aim_rotation;

        Quaternion rg = c->rotacion_en_funda().slerp(ra, drawn);
        const Quaternion h = brazo.hand_rest_rotation();
        // The hand follows the gun through a fixed half turn and quarter turn. It has fully taken
        // that grip at progress 0.32, before the gun starts to leave its holster rotation at 0.38.
        Quaternion rh = h.slerp(rg * ry(-m::PI) * rx(-m::PI / 2.0) * h, m::smoothstep(0.12, 0.32, progress));

        // Squaring makes the kick fade quickly: with half the recoil time left it is a quarter, so
        // a fully aimed gun is tilted by 1.75 of its 7 degrees.
        const double kick = std::pow(retroceso / desenfundar_pistola::RECOIL_DURATION, 2.0) * aim;
        if (kick > 0.0) {
            const Basis bg(rg);
            p = p + (bg.z * RETROCESO + Vector3(0, 0.012, 0)) * kick;
            const Quaternion rk = Quaternion::from_axis_angle(vectores::normalizado(bg.x), m::deg_to_rad(GIRO_RETROCESO_GRADOS) * kick);
            rg = rk * rg;
            rh = rk * rh;
        }

        if (recargando) {
            const double t = t_recarga;
            // Both weights rise and fall within the reload, with handling nested inside lower: the
            // guns come in before the cylinder opens, and it closes before they have returned.
            const double lower = m::smoothstep(0.0, 0.2, t) * (1.0 - m::smoothstep(0.8, 1.0, t));
            const double handling = m::smoothstep(0.18, 0.28, t) * (1.0 - m::smoothstep(0.72, 0.85, t));
            // Three full sine waves between 0.28 and 0.72 of the reload; being zero at both ends,
            // they start and stop without a jump.
            const double cycle = std::sin(m::clamp((t - 0.28) / 0.44, 0.0, 1.0) * m::TAU * 3.0);
            p = lerpv(p, Vector3(lado * 0.2, 1.46, 0.44), lower);
            rh = rh.slerp(Quaternion::from_euler(Vector3(-0.18, 0.0, -lado * 0.55)) * rx(-m::PI / 2.0) * h, lower);
            rg = rg.slerp(Quaternion::from_euler(Vector3(-0.18, m::PI, -lado * 0.55)), lower);
            c->actualizar_yugo(pistola, handling, lado);
            if (tambor) {
                Transform3D tr = reposo_tambor;
                tr.origin += Vector3(-lado * 0.06 * handling, 0.0, 0.0);
                tr.basis = tr.basis * Basis::from_axis_angle(EJE_Z, lado * cycle * 0.25 * handling);
                tambor->set_transform(tr);
            }
            p.y += 0.009 * cycle * handling;
        }

        brazo.draw_phase = progress;
        c->pose_arm(brazo, p, rh, lado);
        // Up to progress 0.18 the gun stays in the holster while the hand reaches for it; from
        // 0.38 on it sits exactly at the palm.
        c->place_gun(pistola, lerpv(hp, p, m::smoothstep(0.18, 0.38, progress)), rg);
        if (recargando) c->_quizas_expulsar_casquillos(t_recarga, tambor, static_cast<int>(lado));
    }
}
