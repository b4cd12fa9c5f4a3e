/*
 * Poses a robot built of rigid mesh pieces by writing their world transforms. setup must run
 * first: it stores the pieces relative to the actor's root, and a pose is that rest placed by
 * root, body and joint rotations. update measures the root's motion, may start a step, sets all
 * pieces with the body, then overwrites legs and arms. The order matters, since legs and arms are
 * built on cuerpo. Feet are kept as world points between updates, which holds them still while the
 * root moves on.
 */
#include "scripts/enemies/animacion_titan.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/titan_asedio.h"

using engine::Basis;
using engine::Quaternion;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {

constexpr double RAYO_PIE = 5.0;
const Vector3 X(1.0, 0.0, 0.0);
const Vector3 ARRIBA(0.0, 1.0, 0.0);

bool empieza(const std::string& nombre, const std::vector<std::string>& prefijos) {
    return std::any_of(prefijos.begin(), prefijos.end(),
                       [&](const std::string& p) { return nombre.rfind(p, 0) == 0; });
}

// The translation is chosen so that punto_reposo lands exactly on punto_destino; with both equal
// this is a plain turn about that point.
Transform3D giro_en(const Basis& giro, const Vector3& punto_reposo, const Vector3& punto_destino) {
    return Transform3D(giro, punto_destino - giro.xform(punto_reposo));
}

void colocar(const std::vector<animacion_titan::Pieza>& lista, const Transform3D& pose) {
    for (const auto& p : lista)
        if (engine::MeshInstance3D* n = p.node.get()) n->set_global_transform(pose * p.rest);
}

Quaternion orientacion(const Basis& b) { return b.orthonormalized().get_rotation_quaternion(); }

// `desde` turned toward `hacia` by at most `maximo` rad.
Basis girar_hacia(const Basis& desde, const Basis& hacia, double maximo) {
    const Quaternion a = orientacion(desde), b = orientacion(hacia);
    const double angulo = a.angle_to(b);
    // Nearly equal orientations leave here, which also keeps the division below from zero.
    // Otherwise the weight is the allowed share of the angle: 1.2 rad apart with maximo 0.55 gives
    // 0.46.
    if (angulo <= 1e-9) return hacia;
    return Basis(a.slerp(b, std::min(1.0, maximo / angulo)));
}

}  // namespace

// Takes the model's present pose as rest, so call it before the model is posed and once
// actor->limbs is filled. listo turns true only at the end: without a model or with a joint
// lacking, update does nothing.
void animacion_titan::setup(titan_asedio* owner_actor) {
    actor = owner_actor;
    piezas.clear();
    piernas.clear();
    brazos.clear();
    listo = false;
    engine::Node3D* modelo = actor ? actor->model.get() : nullptr;
    if (!modelo) return;
    const Transform3D t = actor->get_global_transform();
    const Transform3D inversa = t.affine_inverse();
    ultimo = t.origin;
    cuerpo = Transform3D();
    distancia_andada = 0.0;
    siguiente = 0;
    for (engine::MeshInstance3D* n : modelo->find_children_of_type<engine::MeshInstance3D>("*"))
        piezas.push_back({n, inversa * n->get_global_transform()});

    auto local = [&](const std::string& nombre) -> std::optional<Vector3> {
        auto* n = dynamic_cast<engine::Node3D*>(modelo->find_child(nombre));
        if (!n) return std::nullopt;
        return inversa.xform(n->get_global_position());
    };
    for (const std::string lado : {"L", "R"}) {
        Pierna p;
        p.side = lado;
        const auto cadera = local("Cadera_" + lado), rodilla = local("Rodilla_" + lado),
                   tobillo = local("Tobillo_" + lado), pie = local("Pie_" + lado);
        if (!cadera || !rodilla || !tobillo || !pie) return;  // the scene lacks a leg joint
        p.hip = *cadera;
        p.knee = *rodilla;
        p.ankle = *tobillo;
        p.foot = *pie;
        const std::vector<std::string> muslo = {"Muslo_" + lado, "Vastago_muslo_" + lado};
        const std::vector<std::string> espinilla = {"Espinilla_" + lado,      "Blindaje_tibia_" + lado,
                                                    "Luz_tibia_" + lado,      "Rodilla_" + lado,
                                                    "Escudo_rodilla_" + lado, "Piston_exterior_" + lado};
        const std::vector<std::string> bota = {"Pie_" + lado, "Puntera_" + lado, "Ranura_pie_" + lado,
                                               "Tobillo_" + lado};
        // The leg groups get copies; the same pieces stay in piezas, so they first move with the
        // body and resolver_pierna then gives them their final place.
        for (const Pieza& pieza : piezas) {
            const engine::MeshInstance3D* n = pieza.node.get();
            const std::string& nombre = n->get_name();
            if (empieza(nombre, muslo)) p.upper.push_back(pieza);
            if (empieza(nombre, espinilla)) p.lower.push_back(pieza);
            if (empieza(nombre, bota)) p.boot.push_back(pieza);
        }
        p.anchor = p.from = p.to = t.xform(p.foot);
        p.basis = p.from_basis = p.to_basis = t.basis.orthonormalized();
        piernas.push_back(std::move(p));
    }
    for (const auto& [id, limb] : actor->limbs) {
        Brazo b;
        b.pivot = limb.pivot;
        for (const auto& parte : limb.parts) b.parts.push_back({parte.node, parte.rest});
        brazos[id] = std::move(b);
    }
    codo_reposo_ = Vector3();
    for (const Pieza& p : piezas)
        if (const engine::MeshInstance3D* n = p.node.get(); n && n->get_name() == "Codo_L") codo_reposo_ = p.rest.origin;
    listo = true;
}

bool animacion_titan::pierna_en_paso() const {
    return std::any_of(piernas.begin(), piernas.end(), [](const Pierna& p) { return p.phase < 1.0; });
}

// stance parts the feet along the root's Z, where -Z is ahead: 0.2 puts the left foot 0.2 back and
// the right 0.2 forward.
Vector3 animacion_titan::objetivo_pie(const Pierna& p, const Transform3D& t, double stance, double alzado) const {
    const double lado = p.side == "L" ? 1.0 : -1.0;
    return t.xform(p.foot + Vector3(0.0, alzado, lado * stance));
}

void animacion_titan::update(double delta, bool walking, double crouch, double lean, double punch, bool airborne,
                             double air_height, double stance, double twist) {
    if (!listo || !actor) return;
    const Transform3D t = actor->get_global_transform();
    const Basis orient = t.basis.orthonormalized();

    // 1. Motion since the last update, on the ground plane.
    Vector3 desplazamiento = t.origin - ultimo;
    // Height is dropped so that climbing or falling adds nothing to the distance that drives the
    // sway.
    desplazamiento.y = 0.0;
    ultimo = t.origin;
    distancia_andada += desplazamiento.length();
    const Vector3 velocidad = walking ? desplazamiento / std::max(delta, 0.001) : Vector3();

    // 2. At most one foot starts a step, and never while the other is in the air.
    if (!airborne && !pierna_en_paso()) {
        for (int k = 0; k < 2; ++k) {
            // The foot whose turn it is gets tested first; the other may step if that one is still
            // close enough.
            const int i = k == 0 ? siguiente : 1 - siguiente;
            Pierna& p = piernas[static_cast<std::size_t>(i)];
            // The goal leads by 0.16 s of travel: at a speed of 1.5 the foot aims 0.24 ahead.
            Vector3 meta = objetivo_pie(p, t, stance, 0.0) + velocidad * ADELANTO_PASO;
            // p.foot.y is the foot's height over the root at rest, so it is added to the ground
            // height. With no hit the goal keeps the height the root gives it.
            if (auto suelo = rayo_mundo::lanzar(actor, meta + ARRIBA * RAYO_PIE, meta - ARRIBA * RAYO_PIE))
                meta.y = suelo->y + p.foot.y;
            const double umbral = walking ? UMBRAL_ANDANDO : UMBRAL_QUIETO;
            const double giro = orientacion(p.basis).angle_to(orientacion(orient));
            if ((meta - p.anchor).length() > umbral || giro > UMBRAL_GIRO) {
                p.from = p.anchor;
                p.to = meta;
                p.from_basis = p.basis;
                // One step turns a foot by 0.55 rad at most. A 1.2 rad turn takes two such steps
                // and leaves 0.10, which is under UMBRAL_GIRO and calls for no third.
                p.to_basis = girar_hacia(p.basis, orient, GIRO_MAXIMO_PASO);
                p.phase = 0.0;
                siguiente = 1 - i;
                break;
            }
        }
    }

    // 3. The body as one block about a point above the root.
    const double bob = walking ? 0.018 * std::sin(12.0 * distancia_andada) : 0.0;
    // Both waves follow distance, not time, so they stand still when the root does. Roll runs at
    // half the bob's frequency: one roll in about 1.05 units, one bob in 0.52.
    const double roll = walking ? 0.015 * std::sin(6.0 * distancia_andada) : 0.0;
    const Basis r = Basis::from_axis_angle(ARRIBA, twist) * Basis::from_axis_angle(X, lean) *
                    Basis::from_axis_angle(Vector3(0, 0, 1), roll);
    const Vector3 pivote(0.0, PIVOTE_CUERPO, 0.0);
    cuerpo = giro_en(r, pivote, pivote + ARRIBA * (air_height - crouch + bob));
    colocar(piezas, t * cuerpo);

    // 4. Legs.
    for (Pierna& p : piernas) {
        if (airborne) {
            const Vector3 meta = objetivo_pie(p, t, stance, air_height + std::min(0.15, air_height));
            p.anchor = p.anchor + desplazamiento;
            // The foot, already carried along with the root, closes in exponentially, so the pace
            // does not hang on the step length. At 1/60 s it covers about 22 percent of the gap.
            p.anchor = p.anchor + (meta - p.anchor) * (1.0 - std::exp(-SUAVIZADO_AIRE * delta));
            p.basis = girar_hacia(p.basis, orient, GIRO_PIE_AIRE * delta);
            // Drops a step in progress, so on landing both feet are judged afresh.
            p.phase = 1.0;
        } else if (p.phase < 1.0) {
            p.phase = std::min(1.0, p.phase + delta / DURACION_PASO);
            const double s = m::smoothstep(0.0, 1.0, p.phase);
            // The sine lifts the foot 0.12 at mid-step and brings it down at phase 1. A grounded
            // foot at phase 1 enters neither branch and keeps its world anchor.
            p.anchor = p.from + (p.to - p.from) * s + ARRIBA * (ALTURA_PASO * std::sin(m::PI * p.phase));
            p.basis = Basis(orientacion(p.from_basis).slerp(orientacion(p.to_basis), s));
        }
        resolver_pierna(p, t);
    }

    // 5-6. Arms: the fist swings; the cannon aims at the player's chest.
    posar_brazo("golpe", punch, t, true);
    double cabeceo = 0.0;
    auto* jugador = dynamic_cast<engine::Node3D*>(actor->player.get());
    if (engine::Node3D* boca = actor->muzzle.get(); boca && jugador) {
        const Vector3 d = jugador->get_global_position() + ARRIBA - boca->get_global_position();
        cabeceo = std::atan2(d.y, std::hypot(d.x, d.z));
    }
    // The body pose already pitches this arm by lean, so lean is taken off the aim.
    posar_brazo("canon", cabeceo - lean, t, false);
}

// Solves the leg in the root's frame: the hip comes from the body pose, the ankle from the foot's
// anchor, and the knee from the two segment lengths. cuerpo must be current.
void animacion_titan::resolver_pierna(const Pierna& p, const Transform3D& t) {
    const Vector3 h = cuerpo.xform(p.hip);
    const Vector3 pie = t.affine_inverse().xform(p.anchor);
    const Vector3 arriba_local = t.basis.xform_inv(ARRIBA).normalized();
    const Vector3 a = pie + arriba_local * (p.ankle.y - p.foot.y);
    const double l1 = (p.knee - p.hip).length();
    const double l2 = (p.ankle - p.knee).length();
    Vector3 eje = a - h;
    // The upper bound keeps the knee from locking straight; the lower one keeps the division by d
    // away from zero.
    const double d = m::clamp(eje.length(), 0.08, l1 + l2 - 0.005);
    eje = eje.length_squared() > 1e-12 ? eje.normalized() : Vector3(0, -1, 0);
    const Vector3 adelante(0.0, 0.0, -1.0);
    // The knee bends forward, along the part of the forward direction that is square to the leg.
    // When the leg itself points forward almost nothing is left, and X stands in.
    Vector3 doblez = adelante - eje * eje.dot(adelante);
    doblez = doblez.length() < std::sqrt(0.001) ? X : doblez.normalized();
    // Law of cosines: with both segments 0.5 and d 0.8, the knee lies 0.4 along the line from hip
    // to ankle and 0.3 out from it.
    const double largo = (l1 * l1 - l2 * l2 + d * d) / (2.0 * d);
    const Vector3 k = h + eje * largo + doblez * std::sqrt(std::max(0.0, l1 * l1 - largo * largo));

    const Basis muslo(Quaternion::from_to(p.knee - p.hip, k - h));
    colocar(p.upper, t * giro_en(muslo, p.hip, h));
    const Basis espinilla(Quaternion::from_to(p.ankle - p.knee, a - k));
    colocar(p.lower, t * giro_en(espinilla, p.knee, k));
    // p.basis is a world orientation. Taking the root's turn out here lets t put it back, so a
    // planted boot does not swivel with the root.
    const Basis o = t.basis.orthonormalized().transposed() * p.basis;
    colocar(p.boot, t * giro_en(o, p.foot, pie));
}

void animacion_titan::posar_brazo(const std::string& id, double angulo, const Transform3D& t, bool codo) {
    const auto it = brazos.find(id);
    if (it == brazos.end()) return;
    const Brazo& b = it->second;
    const Transform3D base = t * cuerpo * giro_en(Basis::from_axis_angle(X, angulo), b.pivot, b.pivot);
    // The elbow opens as the arm swings up: 0.9 rad of bend at angle -0.65, about 0.54 at 0 and
    // 0.02 from 0.95 on.
    const double doblez = 0.9 + (0.02 - 0.9) * m::clamp((angulo + 0.65) / 1.6, 0.0, 1.0);
    const Transform3D antebrazo = base * giro_en(Basis::from_axis_angle(X, doblez), codo_reposo_, codo_reposo_);
    for (const Pieza& p : b.parts) {
        engine::MeshInstance3D* n = p.node.get();
        if (!n) continue;
        const std::string& nombre = n->get_name();
        // In the arm with an elbow, a piece counts as forearm unless its name starts with one of
        // these two prefixes.
        const bool es_antebrazo = codo && nombre.rfind("Brazo_izquierdo", 0) != 0 && nombre.rfind("Hidraulico_puno", 0) != 0;
        n->set_global_transform((es_antebrazo ? antebrazo : base) * p.rest);
    }
}
