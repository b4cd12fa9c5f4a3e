/*
 * Poses the arms, fingers and one or two guns of a character through drawing, aiming, recoil and a
 * hand-worked reload. setup finds the bones and measures each hand, then advance runs each step:
 * it updates the progress values, resets the skeleton, places the guns, and only then fits the
 * arms to them. The hands follow the guns, so a gun that lies out of reach is first pulled in by
 * ajustar_alcance and the hand goals are read again. During a reload _posar_recarga takes over the
 * arms, driven by r_, which runs from 0 to 1.
 */
#include "scripts/characters/pirata/animacion_trabuco_juego.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/pirata/porte_trabuco.h"
#include "scripts/characters/rig_personaje.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;
using P = porte_trabuco;

namespace {

using rig_personaje::EJE_X;
using rig_personaje::EJE_Y;
using rig_personaje::EJE_Z;
using rig_personaje::buscar3d;
using rig_personaje::mezcla;

Basis R(const Vector3& eje, double angulo) { return Basis::from_axis_angle(eje, angulo); }

// Null when the model is not an apuntar_objetivo; the callers then treat the character as carrying
// a single gun.
disparo_prueba* arma_de(engine::Node3D* modelo) {
    auto* p = dynamic_cast<apuntar_objetivo*>(modelo);
    return p ? p->shooting.get() : nullptr;
}

}  // namespace

animacion_trabuco_juego::animacion_trabuco_juego() = default;
animacion_trabuco_juego::~animacion_trabuco_juego() = default;

// Takes the value first and the limits after it, unlike smootherstep. The result eases from 0 at a
// to 1 at b, so smooth_phase(0.17, 0.14, 0.2) is 0.5. Multiplying one by the complement of a later
// one gives a weight that rises, holds and falls.
double animacion_trabuco_juego::smooth_phase(double t, double a, double b) { return m::smootherstep(a, b, t); }

// setup assigns rig only after both arms are complete and clears arms when a bone is missing, so a
// half-finished setup counts as inert.
bool animacion_trabuco_juego::inerte() const { return !rig || !gun || arms.size() != 2; }

// Only stamps the time. advance works out the kick from the age of the stamp, so a second shot
// during a kick restarts it at full strength instead of adding to it.
void animacion_trabuco_juego::trigger_recoil(bool left) { last_shot[left ? 1 : 0] = clock; }

engine::MeshInstance3D* animacion_trabuco_juego::_crear_baqueta(engine::Node3D* arma) {
    auto cilindro = std::make_shared<engine::CylinderMesh>();
    cilindro->set_top_radius(0.006);
    cilindro->set_bottom_radius(0.006);
    cilindro->set_height(LARGO_BAQUETA);
    cilindro->set_radial_segments(8);
    auto* baqueta = arma->add_child<engine::MeshInstance3D>("BaquetaJuego");
    baqueta->set_mesh(cilindro);
    baqueta->material_override = _rod_material;
    baqueta->hide();
    return baqueta;
}

void animacion_trabuco_juego::_buscar_baquetas() {
    for (int i = 0; i < 2; ++i) baquetas_modelo[i] = buscar3d(guns[i].get(), "Baqueta_madera");
}

void animacion_trabuco_juego::_asegurar_utilidades_dual() {
    engine::Node3D* izquierda = guns[1].get();
    // With a single gun both entries of guns point to the same node, and the comparison keeps it
    // from getting a second rod. A cartridge copied along with the gun is hidden, because only the
    // one in _cartucho is driven later.
    if (izquierda && izquierda != guns[0].get() && rods[1].get() == nullptr) {
        // The left gun is a copy of the main one: it may carry copies of the props.
        auto* copia = dynamic_cast<engine::MeshInstance3D*>(izquierda->get_node_or_null("BaquetaJuego"));
        rods[1] = copia ? copia : _crear_baqueta(izquierda);
        if (auto* cartucho = izquierda->get_node_or_null("CartuchoCarga"))
            if (auto* c3 = dynamic_cast<engine::Node3D*>(cartucho)) c3->hide();
    }
    _buscar_baquetas();
}

// Can be called again for another character: the links are cleared first, and rig is set only once
// the arm bones are known. The closing advance with zero time puts guns and arms in the rest pose
// at once.
void animacion_trabuco_juego::setup(engine::Node3D* character) {
    model = character;
    rig = nullptr;
    gun = nullptr;
    arms.clear();
    finger_data.clear();
    if (!character) return;
    engine::Skeleton3D* esq = rig_personaje::primer_esqueleto(character);
    auto* pistola = dynamic_cast<engine::Node3D*>(character->get_node_or_null("Pistola"));
    if (!esq || !pistola) return;
    gun = pistola;
    if (!pistola->get_node_or_null("TamborReferencia")) pistola->add_child<engine::Node3D>("TamborReferencia");
    chamber = dynamic_cast<engine::Node3D*>(pistola->get_node_or_null("TamborReferencia"));
    chamber_rest = Transform3D();

    disparo_prueba* arma = arma_de(character);
    dual = arma && arma->dual;
    // Both entries start as the main gun, so code that reads guns[1] finds a valid gun with a
    // single weapon too.
    guns = {pistola, pistola};
    if (dual) {
        if (!arma->left_gun) arma->preparar_doble(character);
        if (engine::Node3D* izquierda = arma->left_gun.get()) {
            guns[1] = izquierda;
            izquierda->show();
        }
    }

    _rod_material = std::make_shared<engine::StandardMaterial3D>();
    _rod_material->albedo_color = engine::Color(0.3, 0.14, 0.05);
    if (!_cartucho) {
        auto cilindro = std::make_shared<engine::CylinderMesh>();
        cilindro->set_top_radius(0.012);
        cilindro->set_bottom_radius(0.011);
        cilindro->set_height(0.075);
        cilindro->set_radial_segments(8);
        auto papel = std::make_shared<engine::StandardMaterial3D>();
        papel->albedo_color = engine::Color(0.84, 0.78, 0.6);
        papel->roughness = 0.9;
        auto* cartucho = pistola->add_child<engine::MeshInstance3D>("CartuchoCarga");
        cartucho->set_mesh(cilindro);
        cartucho->material_override = papel;
        cartucho->hide();
        _cartucho = cartucho;
    }
    rods = {};
    rods[0] = _crear_baqueta(pistola);
    if (guns[1].get() != pistola) _asegurar_utilidades_dual();
    _buscar_baquetas();

    for (const char* lado : {"R", "L"}) {
        ArmChain brazo;
        brazo.upper = esq->find_bone(std::string("UpperArm.") + lado);
        brazo.elbow = esq->find_bone(std::string("Forearm.") + lado);
        brazo.hand = esq->find_bone(std::string("Hand.") + lado);
        if (brazo.upper < 0 || brazo.elbow < 0 || brazo.hand < 0) {
            arms.clear();
            return;
        }
        brazo.upper_rest = esq->get_bone_global_rest(brazo.upper);
        brazo.elbow_rest = esq->get_bone_global_rest(brazo.elbow);
        brazo.hand_rest = esq->get_bone_global_rest(brazo.hand);
        brazo.upper_pose = esq->get_bone_pose(brazo.upper);
        brazo.elbow_pose = esq->get_bone_pose(brazo.elbow);
        brazo.hand_pose = esq->get_bone_pose(brazo.hand);
        brazo.palm_offset = Vector3();
        arms.push_back(brazo);
    }
    rig = esq;
    // Index 0 is the arm on the model's +x side, whatever way the character
    // faces right now: world x would swap the arms of a turned pirate.
    if (P::esqueleto_a_modelo(character, esq, arms[0].upper_rest.origin).x <
        P::esqueleto_a_modelo(character, esq, arms[1].upper_rest.origin).x)
        std::swap(arms[0], arms[1]);

    for (int i = 0; i < 2; ++i) preparar_mano(i);
    advance(0.0, false, nullptr);
}

// Measures one hand in the rest pose: the palm point, the palm's own axes, the turn that lays the
// hand on a gun, and the bending axes of the finger bones. Needs arms in their final order, since
// the index decides the side stored with each finger.
void animacion_trabuco_juego::preparar_mano(int i) {
    engine::Skeleton3D* esq = rig.get();
    if (!esq || i < 0 || i >= static_cast<int>(arms.size())) return;
    const Vector3 g = Vector3(0, 0.08, -1).normalized();
    const Vector3 h = vectores::normalizado(vectores::sin_componente(Vector3(0, 1, 0), g));
    // Target axes in the gun's frame: y along the barrel and slightly up, z upward, x to the side.
    // grip_basis later carries the hand's own axes onto these, so the fingers point forward with
    // the index side on top.
    const Basis B(g.cross(h).normalized(), g, h);
    const ArmChain& brazo = arms[i];
    const std::string nombre_mano = esq->get_bone_name(brazo.hand);
    const std::string s = nombre_mano.substr(nombre_mano.find('.') + 1);
    const Transform3D mano_inv = brazo.hand_rest.affine_inverse();
    auto raiz = [&](int dedo) { return esq->find_bone("Finger" + std::to_string(dedo) + "_1." + s); };
    Vector3 c;
    int n = 0;
    for (int dedo = 2; dedo <= 5; ++dedo)
        if (const int b = raiz(dedo); b >= 0) {
            c += esq->get_bone_global_rest(b).origin;
            ++n;
        }
    Mano& mano = manos[i];
    mano = Mano();
    grip_basis[i] = B.orthonormalized();
    palm_offsets[i] = Vector3();
    const int indice = raiz(2), menique = raiz(5);
    if (n == 0 || indice < 0 || menique < 0) return;  // a hand without fingers: grip at the wrist
    c = c / static_cast<double>(n);
    // The palm point lies 60% of the way from the wrist to the mean of the finger roots, stored in
    // the hand's frame. With roots 0.1 from the wrist, it is 0.06 out.
    palm_offsets[i] = mano_inv.xform(brazo.hand_rest.origin + (c - brazo.hand_rest.origin) * 0.6);
    const Vector3 c_local = mano_inv.xform(c);
    const Vector3 y = vectores::normalizado(c_local);
    // Runs from little finger to index finger, with the part along y removed so that the three
    // axes are perpendicular. x, their cross product, is then normal to the palm, though its sign
    // does not yet tell which face is the inner one.
    const Vector3 z =
        vectores::normalizado(vectores::sin_componente(mano_inv.xform(esq->get_bone_global_rest(indice).origin) -
                                                           mano_inv.xform(esq->get_bone_global_rest(menique).origin),
                                                       y));
    const Vector3 x = y.cross(z);
    mano.anatomical = Basis(x, y, z);
    grip_basis[i] = (B * mano.anatomical.inverse()).orthonormalized();
    const Vector3 a_traves =
        vectores::normalizado(esq->get_bone_global_rest(indice).origin - esq->get_bone_global_rest(menique).origin);
    const double signo_brazo = i == 0 ? 1.0 : -1.0;
    const Vector3 v = vectores::normalizado(brazo.hand_rest.basis.xform(-x));
    for (int dedo = 1; dedo <= 5; ++dedo)
        for (int falange = 1; falange <= 3; ++falange) {
            const int b = esq->find_bone("Finger" + std::to_string(dedo) + "_" + std::to_string(falange) + "." + s);
            if (b < 0) continue;
            Dedo d;
            d.bone = b;
            d.finger = dedo;
            d.phalanx = falange;
            d.side = i;
            d.rest = esq->get_bone_rest(b).basis.get_rotation_quaternion();
            const Basis inv = esq->get_bone_global_rest(b).basis.inverse();
            // Axes are kept in the bone's own frame because _fingers multiplies the turn after the
            // rest rotation. The sign is flipped for arm 1, so one table of angles serves both
            // hands.
            d.axis = vectores::normalizado(inv.xform(a_traves * signo_brazo));
            if (dedo == 1) d.axis_pulgar = vectores::normalizado(inv.xform(v));
            finger_data.push_back(d);
        }
    // Which way the fingers close against the palm normal.
    const int punta = esq->find_bone("Finger2_3." + s);
    const Dedo* primero = nullptr;
    for (const Dedo& d : finger_data)
        if (d.side == i && d.finger == 2 && d.phalanx == 1) primero = &d;
    if (primero && punta >= 0) {
        // The closing side is found by trial: bend the index finger root by 30 degrees and see
        // which way the tip bone travels. A move against x makes palm_sign -1; a move of 0.001 or
        // less decides nothing. Poses are reset before and after, so the trial starts from a known
        // pose and leaves no trace.
        esq->reset_bone_poses();
        const Vector3 p0 = esq->get_bone_global_pose(punta).origin;
        esq->set_bone_pose_rotation(primero->bone,
                                    primero->rest * Quaternion::from_axis_angle(primero->axis, m::deg_to_rad(30.0)));
        const Vector3 p1 = esq->get_bone_global_pose(punta).origin;
        esq->reset_bone_poses();
        const Vector3 paso = p1 - p0;
        if (paso.length_squared() > 0.000001 && paso.dot(brazo.hand_rest.basis.xform(x)) < 0.0) mano.palm_sign = -1.0;
    }
    // The spot where a rod sits in the closed hand: lifted off the palm toward the closing side
    // and shifted toward the fingers. agarre_baqueta brings this spot, not the palm point, onto
    // the rod.
    mano.grip_local = palm_offsets[i] + x * (GRIP_CLEARANCE * mano.palm_sign) + y * GRIP_CREASE;
    mano.completa = true;
}

// The result is a world goal for the palm point, not for the wrist; solve_hand subtracts the palm
// offset. The grip point is mirrored in x between the two hands, and the support point lies ahead
// of it along the barrel. Orthonormalizing drops the gun's display scale, which would otherwise
// end up in the hand's rotation.
Transform3D animacion_trabuco_juego::gun_hand(int index, engine::Node3D* weapon, bool support) const {
    if (!weapon) return Transform3D();
    const Vector3 punto = support ? Vector3(-0.016, -0.032, -0.1) : Vector3(index == 0 ? 0.016 : -0.016, -0.047, 0.102);
    Transform3D t = weapon->get_global_transform() * Transform3D(grip_basis[index], punto);
    t.basis = t.basis.orthonormalized();
    return t;
}

// Moves the palm goal into skeleton space and steps back by the turned palm offset to get the
// wrist, which is what pose_arm needs. A goal computed before its gun was moved has to be shifted
// or computed again before it comes here.
void animacion_trabuco_juego::solve_hand(int index, const Transform3D& world) {
    engine::Skeleton3D* esq = rig.get();
    if (!esq || index < 0 || index >= static_cast<int>(arms.size())) return;
    const Transform3D objetivo = esq->get_global_transform().affine_inverse() * world;
    const Basis deseada = objetivo.basis.orthonormalized();
    const Vector3 muneca = objetivo.origin - deseada.xform(palm_offsets[index]);
    pose_arm(arms[index], muneca, deseada.get_rotation_quaternion(), index == 0 ? 1.0 : -1.0);
}

// Chooses the two weights passed to polo_codo. The first is 0.3 with the gun lowered, 0.7 once
// progress reaches 0.75, and 1.35 in the middle of a reload, with the extra part eased in and out
// over the first and last 12% of r_.
Vector3 animacion_trabuco_juego::arm_bend_direction(ArmChain& arm, double) {
    const double relajado = recargando_ ? 0.0 : 1.0 - m::smoothstep(0.0, 0.75, progress);
    const double carga = recargando_ ? smooth_phase(r_, 0.0, 0.12) * (1.0 - smooth_phase(r_, 0.88, 1.0)) : 0.0;
    return P::polo_codo(model.get(), rig.get(), arm, m::lerp(0.7 + 0.65 * carga, 0.3, relajado),
                        m::lerp(0.8, 1.0, relajado));
}

// Moves the gun until every wrist in goals is within its arm's reach, and returns the world shift.
// The goals themselves stay as they were, so the caller must add the shift or read them again from
// the moved gun. Hands on valid arm indices take part; others are skipped.
Vector3 animacion_trabuco_juego::ajustar_alcance(engine::Node3D* weapon, const std::map<int, Transform3D>& goals) {
    engine::Skeleton3D* esq = rig.get();
    Vector3 desplazamiento;
    if (!esq || !weapon) return desplazamiento;
    const Transform3D esq_mundo = esq->get_global_transform();
    const Transform3D a_esq = esq_mundo.affine_inverse();
    const Basis base_inv = esq_mundo.basis.inverse();
    for (int pasada = 0; pasada < 16; ++pasada) {
        double mayor = 0.0;
        for (const auto& [j, meta] : goals) {
            if (j < 0 || j >= static_cast<int>(arms.size())) continue;
            const ArmChain& brazo = arms[j];
            const Transform3D G = a_esq * meta;
            const Vector3 muneca = G.origin - G.basis.orthonormalized().xform(palm_offsets[j]);
            const Vector3 hombro = esq->get_bone_global_pose(brazo.upper).origin;
            // The 0.008 margin keeps the arm from becoming fully straight. With bones of 0.30 and
            // 0.25 the reach is 0.542, so a wrist 0.60 from the shoulder pulls the gun 0.058
            // toward it.
            const double alcance = brazo.upper_length() + brazo.forearm_length() - 0.008;
            const Vector3 u = muneca + base_inv.xform(desplazamiento) - hombro;
            const double exceso = u.length() - alcance;
            if (exceso > 0.0) {
                desplazamiento -= esq_mundo.basis.xform(vectores::normalizado(u)) * exceso;
                mayor = std::max(mayor, exceso);
            }
        }
        // Pulling the gun toward one shoulder can take it out of the other arm's reach, hence the
        // repeated passes. They end once the largest excess is negligible, or after 16 when the
        // goals cannot be met together.
        if (mayor < 0.00001) break;
    }
    weapon->set_global_position(weapon->get_global_position() + desplazamiento);
    return desplazamiento;
}

// Grips a rod that runs along the gun's z: the line from little finger to index finger follows the
// rod, and the closing side of the palm faces away from the shoulder, toward the rod. The origin
// is again a palm goal, offset so that after solve_hand the measured grip spot lies exactly on
// point.
Transform3D animacion_trabuco_juego::agarre_baqueta(int index, engine::Node3D* weapon, const Vector3& point) const {
    const Mano& mano = manos[index];
    const Basis anat = mano.completa ? mano.anatomical : Basis();
    const Transform3D arma = weapon ? weapon->get_global_transform() : Transform3D();
    const Vector3 e = vectores::normalizado(arma.basis.z);
    engine::Skeleton3D* esq = rig.get();
    const Vector3 hombro =
        esq ? esq->get_global_transform().xform(esq->get_bone_global_pose(arms[index].upper).origin) : Vector3();
    Vector3 n = vectores::sin_componente(point - hombro, e);
    // When the shoulder is in line with the rod no sideways direction is left, so the gun's x axis
    // is used.
    n = n.length_squared() < 0.000001 ? vectores::normalizado(arma.basis.x) : n.normalized();
    const Vector3 x = vectores::normalizado(n * mano.palm_sign);
    const Vector3 y = vectores::normalizado(e.cross(x));
    const Basis deseada = (Basis(x, y, e) * anat.inverse()).orthonormalized();
    const Vector3 rel = mano.completa ? mano.grip_local - palm_offsets[index] : Vector3();
    return Transform3D(deseada, point - deseada.xform(rel));
}

// Finger shapes along the phase p, matched to the hand path in _posar_recarga: closed on the
// cartridge by 0.2, open again by 0.44 after the press at the muzzle, closed on the rod by 0.62,
// and back to the gun grip by 0.94. At p = 0.17 the hand is halfway between open and cartridge.
animacion_trabuco_juego::Agarre animacion_trabuco_juego::_angulos_trabajo(double p) {
    auto mezclar = [](const Agarre& a, const Agarre& b, double w) {
        Agarre r{};
        for (int i = 0; i < 5; ++i) r[i] = m::lerp(a[i], b[i], w);
        return r;
    };
    if (p < 0.14) return ABIERTA;
    if (p < 0.2) return mezclar(ABIERTA, CARTUCHO, smooth_phase(p, 0.14, 0.2));
    if (p < 0.36) return CARTUCHO;
    if (p < 0.44) return mezclar(CARTUCHO, ABIERTA, smooth_phase(p, 0.36, 0.44));
    if (p < 0.52) return ABIERTA;
    if (p < 0.62) return mezclar(ABIERTA, BAQUETA, smooth_phase(p, 0.52, 0.62));
    if (p < 0.84) return BAQUETA;
    if (p < 0.94) return mezclar(BAQUETA, EMPUNADURA, smooth_phase(p, 0.84, 0.94));
    return EMPUNADURA;
}

void animacion_trabuco_juego::_fingers(int working, bool reloading, double phase, double rod_weight) {
    engine::Skeleton3D* esq = rig.get();
    if (!esq) return;
    const Agarre trabajo = _angulos_trabajo(phase);
    const double apoyo = P::peso_apoyo(progress);
    for (const Dedo& d : finger_data) {
        const int f = d.finger - 1;
        double angulo;
        // Outside a reload working is -1 and matches no side. Then just the second hand of a
        // single gun blends from open to the support shape; the other hands hold a grip.
        if (reloading && d.side == working)
            angulo = trabajo[f];
        else if (d.side == 1 && !dual && !reloading)
            angulo = m::lerp(ABIERTA[f], APOYO[f], apoyo);
        else
            angulo = EMPUNADURA[f];
        if (d.phalanx == 3) angulo *= 0.58;
        Quaternion giro = d.rest * Quaternion::from_axis_angle(d.axis, m::deg_to_rad(angulo));
        // The thumb closes across the palm on its second axis to wrap the rod, 56 degrees at the
        // first two bones and about 32 at the last, faded by rod_weight so it does not snap into
        // place.
        if (reloading && d.side == working && d.finger == 1 && rod_weight > 0.001 && d.axis_pulgar != Vector3()) {
            const double parte = d.phalanx == 3 ? 0.58 : 1.0;
            const Quaternion envuelto =
                d.rest * Quaternion::from_axis_angle(d.axis_pulgar, m::deg_to_rad(56.0 * parte));
            giro = giro.slerp(envuelto, rod_weight);
        }
        esq->set_bone_pose_rotation(d.bone, giro.normalized());
    }
}

// The order matters: the gaze is read before the reset wipes it, the body turns before the guns
// are placed against it, and the guns are placed before the arms are solved. Neck and head come
// last because the body turn moves their parents.
void animacion_trabuco_juego::advance(double delta, bool detected, engine::Node* target) {
    if (inerte()) return;
    engine::Skeleton3D* esq = rig.get();
    engine::Node3D* personaje = model.get();
    if (!personaje) return;
    clock += std::max(0.0, delta);

    // Pairing with the weapon's second gun.
    disparo_prueba* arma = arma_de(personaje);
    dual = arma && arma->dual;
    if (dual) {
        if (!arma->left_gun) arma->preparar_doble(personaje);
        engine::Node3D* izquierda = arma->left_gun.get();
        if (!izquierda) return;  // tried again next step
        if (guns[1].get() != izquierda) {
            guns = {gun.get(), izquierda};
            izquierda->show();
            _asegurar_utilidades_dual();
        }
    } else {
        guns = {gun.get(), gun.get()};
        if (arma && arma->left_gun) arma->left_gun->hide();
    }

    recargando_ = reload_remaining() > 0.0;
    // progress stands still during a reload, so afterwards the gun returns to the same point
    // between rest and aim. Example for r_: with a reload of 2 s and 0.5 s remaining it is 0.75.
    // The 0.01 floors avoid division by zero.
    if (!recargando_) progress = m::move_toward(progress, detected ? 1.0 : 0.0, delta / std::max(0.01, draw_seconds));
    r_ = recargando_ ? m::clamp(1.0 - reload_remaining() / std::max(0.01, reload_seconds()), 0.0, 1.0) : 0.0;

    double pitch = 0.0;
    if (detected && target) {
        const Vector3 o = dual ? Vector3(0.12, 1.43, -0.43) : Vector3(0.05, 1.45, -0.42);
        const Vector3 v = personaje->get_global_transform().affine_inverse().xform(objetivos::punto_mira(target)) - o;
        // Height over horizontal distance, so a target to the side gives the same pitch as one in
        // front; the sideways turn comes from aim_yaw. The clamp precedes the constant offset, so
        // pitch lies between -1.076 and 0.724, and a level target gives -0.176.
        pitch = m::clamp(std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)), -0.9, 0.9) - 0.176;
    }
    aim_pitch = pitch;

    // Neck and head as the gaze left them, before the reset.
    const int cuello = esq->find_bone("Neck"), cabeza = esq->find_bone("Head");
    std::vector<std::pair<int, Basis>> mirada;
    for (int b : {cuello, cabeza})
        if (b >= 0) mirada.emplace_back(b, esq->get_bone_global_pose(b).basis);
    esq->reset_bone_poses();

    // Takes the body out of its aiming stance for the reload: the factor falls to 0 by r_ = 0.12,
    // stays there until 0.88, and returns to 1 by the end.
    const double cuadrar = recargando_ ? 1.0 - smooth_phase(r_, 0.0, 0.12) * (1.0 - smooth_phase(r_, 0.88, 1.0)) : 1.0;
    if (!dual) P::perfilar(personaje, esq, progress * cuadrar);

    const double entrada = smooth_phase(r_, 0.0, 0.1) * (1.0 - smooth_phase(r_, 0.88, 1.0));
    for (int i = 0; i < (dual ? 2 : 1); ++i) {
        engine::Node3D* g = guns[i].get();
        if (!g) continue;
        const double lado = i == 0 ? 1.0 : -1.0;
        const Transform3D reposo = P::arma_reposo(dual, lado);
        const Transform3D apunte =
            dual ? Transform3D(P::euler(pitch, aim_yaw + 0.2 * lado, 0.12), Vector3(0.14 * lado, 1.43, -0.43))
                 : P::arma_al_hombro(personaje, esq, arms[0], Vector3(pitch, aim_yaw, 0.0));
        Transform3D mostrado = mezcla(reposo, apunte, progress);
        // Swings the gun sideways on its way up: 0.07 at half progress and nothing at either end,
        // so the rest and aim poses are unchanged.
        if (!dual) mostrado.origin.x += 0.07 * std::sin(m::PI * progress);
        if (recargando_) {
            const Transform3D presentado(
                R(EJE_Y, 0.15 * aim_yaw + 1.3 * lado) * R(EJE_X, 0.077) * R(Vector3(0, 0, -1), -0.1 * lado),
                Vector3(0.2 * lado, 1.45, -0.33));
            const Transform3D aparcado(R(EJE_Y, aim_yaw) * R(EJE_X, -1.05) * R(Vector3(0, 0, -1), 0.22 * lado),
                                       Vector3(0.26 * lado, 1.22, -0.22));
            // With two guns, alfa tells which one is being loaded: the first is presented and the
            // second parked, and they trade places between r_ 0.44 and 0.56. A single gun is
            // presented throughout.
            const double alfa = !dual    ? 1.0
                                : i == 0 ? 1.0 - smooth_phase(r_, 0.44, 0.56)
                                         : smooth_phase(r_, 0.44, 0.56);
            mostrado = mezcla(mostrado, presentado, entrada * alfa);
            if (entrada * (1.0 - alfa) > 0.0) mostrado = mezcla(mostrado, aparcado, entrada * (1.0 - alfa));
        }
        // Recoil fades linearly from 1 at the shot to 0 after DURACION_RETROCESO. It is multiplied
        // on the right, so the kick of 0.028 and the tilt of 0.085 rad act in the gun's own frame
        // wherever it points.
        const double k = m::clamp(1.0 - (clock - last_shot[i]) / DURACION_RETROCESO, 0.0, 1.0);
        mostrado = mostrado * Transform3D(R(EJE_X, 0.085 * k), Vector3(0, 0, 0.028 * k));
        // Scaled last, so the blends and the recoil above work on unscaled poses.
        mostrado.basis = mostrado.basis.scaled(Vector3(1, 1, 1) * P::ESCALA_ARMA);
        g->set_transform(mostrado);
        // Each step starts with the loose rod hidden and the model's own rod visible.
        // _posar_recarga swaps them afterwards for the gun being loaded, so an interrupted reload
        // leaves no rod outside.
        if (engine::MeshInstance3D* baqueta = rods[i].get()) {
            baqueta->hide();
            baqueta->set_transform(Transform3D(R(EJE_X, m::PI / 2.0), Vector3(0, 0.064, -0.4)));
        }
        if (engine::Node3D* propia = baquetas_modelo[i].get()) propia->show();
    }

    // Brings each gun within reach of its own hand before the reload reads them: _posar_recarga
    // takes the free hand's start and return point from the other gun, and moves only the loaded
    // one.
    if (dual)
        for (int i = 0; i < 2; ++i) ajustar_alcance(guns[i].get(), {{i, gun_hand(i, guns[i].get())}});

    if (recargando_) {
        _posar_recarga();
    } else {
        if (engine::MeshInstance3D* c = _cartucho.get()) c->hide();
        if (dual) {
            for (int i = 0; i < 2; ++i) ajustar_alcance(guns[i].get(), {{i, gun_hand(i, guns[i].get())}});
            for (int i = 0; i < 2; ++i) solve_hand(i, gun_hand(i, guns[i].get()));
        } else {
            engine::Node3D* principal = guns[0].get();
            const double apoyo = P::peso_apoyo(progress);
            const Transform3D libre = P::mano_libre(personaje, esq, arms[1]);
            // A lambda because the goal is needed twice: once to test the reach, and again after
            // ajustar_alcance has moved the gun, when the first result would be out of date.
            auto soporte = [&] { return mezcla(libre, gun_hand(1, principal, true), apoyo); };
            ajustar_alcance(principal, {{0, gun_hand(0, principal)}, {1, soporte()}});
            solve_hand(0, gun_hand(0, principal));
            solve_hand(1, soporte());
        }
        _fingers(-1, false, 0.0);
    }

    // Neck and head keep the orientation the gaze gave them.
    for (const auto& [b, base] : mirada) {
        const int padre = esq->get_bone_parent(b);
        // The saved orientation is global, so it is expressed relative to the parent's current
        // pose. The neck is stored first, so the head is worked out after the neck has its final
        // turn.
        const Basis padre_base = padre >= 0 ? esq->get_bone_global_pose(padre).basis : Basis();
        esq->set_bone_pose_rotation(b, (padre_base.inverse() * base).orthonormalized().get_rotation_quaternion());
    }
}

// Gun a is loaded by the hand w. With two guns each half of r_ is a full cycle: r_ = 0.25 gives p
// = 0.5 on gun 0, and r_ = 0.75 gives p = 0.5 on gun 1. Needs the guns already placed by advance,
// because the path is built from their transforms.
void animacion_trabuco_juego::_posar_recarga() {
    engine::Node3D* personaje = model.get();
    const int a = (!dual || r_ < 0.5) ? 0 : 1;
    const int w = 1 - a;
    const double p = dual ? std::fmod(2.0 * r_, 1.0) : r_;
    engine::Node3D* cargada = guns[a].get();
    if (!cargada) return;
    const Transform3D G = cargada->get_global_transform();
    const Transform3D b = dual ? gun_hand(w, guns[w].get()) : gun_hand(1, guns[0].get(), true);
    const double l = w == 1 ? -0.014 : 0.014;
    const double sigma = w == 1 ? -1.0 : 1.0;
    const Vector3 frente = BAQUETA_CENTRO - Vector3(0, 0, 0.09);
    const Vector3 vertido = G.xform(BOCA + Vector3(2.2 * l, 0.03, -0.015));
    const Vector3 presion = G.xform(BOCA + Vector3(l, 0.012, -0.005));
    const Vector3 F = G.xform(frente);
    const Vector3 bolsa = personaje->get_global_transform().xform(Vector3(0.24 * sigma, 1.13, -0.27));

    Vector3 punto;
    double omega = 0.0;
    // The hand's path: wait, reach the pouch at 0.22, the muzzle at 0.34, press and draw back by
    // 0.42, then go to the stored rod by 0.52. Each stretch begins where the previous one ends,
    // which keeps the hand from jumping.
    if (p < 0.08) {
        punto = b.origin;
    } else if (p < 0.22) {
        punto = P::arco_mano(b.origin, bolsa, smooth_phase(p, 0.08, 0.22), personaje, sigma);
    } else if (p < 0.34) {
        punto = P::arco_mano(bolsa, vertido, smooth_phase(p, 0.22, 0.34), personaje, sigma);
    } else if (p < 0.42) {
        punto = vertido + (presion - vertido) * (smooth_phase(p, 0.34, 0.38) * (1.0 - smooth_phase(p, 0.39, 0.42)));
    } else if (p < 0.52) {
        punto = vertido + (F - vertido) * smooth_phase(p, 0.42, 0.52);
    } else {
        const double d = smooth_phase(p, 0.52, 0.62);
        const double k = smooth_phase(p, 0.62, 0.8);
        const double v = smooth_phase(p, 0.8, 0.88);
        // The length left outside the muzzle makes two full strokes as k goes from 0 to 1: 0.3 at
        // k = 0, 0.18 at 0.25, 0.3 at 0.5, 0.18 at 0.75 and 0.3 again at 1.
        const double fuera = 0.3 - 0.12 * (0.5 - 0.5 * std::cos(4.0 * m::PI * k));
        Vector3 punta = frente + (BOCA - Vector3(0, 0, fuera) - frente) * d;
        punta = punta + (frente - punta) * v;
        // While ramming, the drawn length equals the part outside, so the rear end stays at BOCA
        // and the rod seems to slide into the barrel. v then brings tip and length back to the
        // stored values.
        double largo = m::lerp(BAQUETA_GUARDADA, fuera, d);
        largo = m::lerp(largo, BAQUETA_GUARDADA, v);
        if (engine::MeshInstance3D* baqueta = rods[a].get(); baqueta && p < 0.9) {
            // The mesh was built LARGO_BAQUETA long on y, so y is scaled to the wanted length and
            // then laid along the barrel. It is placed by its centre, half a length behind the
            // tip.
            baqueta->set_transform(Transform3D(R(EJE_X, m::PI / 2.0).scaled_local(Vector3(1, largo / LARGO_BAQUETA, 1)),
                                               punta + Vector3(0, 0, largo / 2.0)));
            baqueta->show();
            if (engine::Node3D* propia = baquetas_modelo[a].get()) propia->hide();
        }
        punto = G.xform(punta + Vector3(0, 0, ROD_HOLD_FROM_END * smooth_phase(p, 0.52, 0.62)));
        if (p >= 0.88) punto = punto + (b.origin - punto) * smooth_phase(p, 0.88, 0.97);
        omega = smooth_phase(p, 0.52, 0.62) * (1.0 - smooth_phase(p, 0.84, 0.92));
    }

    // Rolls the hand a quarter turn about the barrel while it handles the cartridge, and back to
    // its gun grip by p = 0.44, before it reaches the rod.
    const double cuarto = smooth_phase(p, 0.1, 0.2) * (1.0 - smooth_phase(p, 0.36, 0.44));
    Transform3D H(G.basis.orthonormalized() * R(EJE_Z, m::PI / 2.0 * cuarto) * grip_basis[w], punto);
    if (omega > 0.0) {
        const Transform3D K = agarre_baqueta(w, cargada, punto);
        H = Transform3D(Basis(H.basis.get_rotation_quaternion().slerp(K.basis.get_rotation_quaternion(), omega)),
                        H.origin + (K.origin - H.origin) * omega);
    }
    if (dual) {
        // The free hand is back on its own gun from r_ = 0.49 to 0.51, so the change of a and w at
        // 0.5 happens with weight 0 and is not seen. Without this fade both arms would jump there.
        const double eta = r_ < 0.5 ? 1.0 - smooth_phase(r_, 0.44, 0.49) : smooth_phase(r_, 0.51, 0.56);
        H = mezcla(gun_hand(w, guns[w].get()), H, eta * (1.0 - smooth_phase(r_, 0.94, 1.0)));
    }
    const Vector3 delta = ajustar_alcance(cargada, {{a, gun_hand(a, cargada)}, {w, H}});
    // H and punto were computed before the gun was pulled into reach, so they take the same shift;
    // otherwise hand and cartridge would stay behind. The holding hand reads its goal again from
    // the moved gun.
    H.origin += delta;
    punto += delta;
    solve_hand(a, gun_hand(a, cargada));
    solve_hand(w, H);

    if (engine::MeshInstance3D* c = _cartucho.get()) {
        if (p >= 0.12 && p < 0.4) {
            c->set_global_transform(Transform3D(cargada->get_global_transform().basis, punto + Vector3(0, 0.045, 0)));
            c->show();
        } else {
            c->hide();
        }
    }
    _fingers(w, true, p, omega);
}
