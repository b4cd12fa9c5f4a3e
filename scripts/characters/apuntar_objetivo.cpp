/*
 * Drives the player character one fixed step at a time: it picks an enemy, turns the body and then
 * the weapon arm toward it, and advances gaze, feet, arm animator and weapon in that order. A turn
 * of the body is taken back from arm and gaze within the same step, so both keep their world
 * direction. Hits come in through receive_contact_damage, which lowers health and emits the
 * signals. Once health is zero, the step advances only the death collapse, and further hits and
 * healing are refused.
 */
#include "scripts/characters/apuntar_objetivo.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/unicode.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/mirada_objetivo.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/pasos_giro.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/impacto_jugador.h"
#include "scripts/ui/estado_partida.h"

using engine::Vector3;
namespace m = engine::math;

using rig_personaje::horizontal;

apuntar_objetivo::apuntar_objetivo()
    : engine::Node3D("Vaquero"),
      death(std::make_shared<muerte_vaquero>()),
      gaze(std::make_shared<mirada_objetivo>()),
      steps(std::make_shared<pasos_giro>()),
      pistol(std::make_shared<desenfundar_pistola>()),
      shooting(std::make_shared<disparo_prueba>()) {}

apuntar_objetivo::~apuntar_objetivo() { invalidate_handles(); }

// Heading of the node's z axis, in radians: z along world +Z gives 0, along world +X gives a
// quarter turn (about 1.571).
double apuntar_objetivo::yaw() const {
    const engine::Basis& b = get_global_basis();
    return std::atan2(b.z.x, b.z.z);
}

void apuntar_objetivo::ready() {
    rng_defensa.randomize();
    add_to_group("jugador");
    // Positional sounds are heard from the character's head.
    auto* oido = dynamic_cast<engine::Node3D*>(get_node_or_null("OidoFX"));
    if (!oido) {
        oido = add_child<engine::Node3D>("OidoFX");
        oido->set_position(Vector3(0, 1.6, 0));
    }
    engine::AudioServer::get().set_listener(oido);
    // The tuning values are copied into the helpers before their setup. Later edits to
    // step_height, step_angle_degrees or draw_seconds on this node don't reach them through this
    // code.
    steps->step_height = step_height;
    steps->step_angle = m::deg_to_rad(step_angle_degrees);
    steps->setup(this);
    pistol->draw_seconds = draw_seconds;
    pistol->setup(this);
    gaze->setup(this);
    death->setup(this);
    target = get_node_or_null(target_path);
}

// The kept target is the first candidate and a rival must be more than 0.02 closer, so two enemies
// at nearly equal distance don't swap the aim back and forth. With the target at 5.00, a rival at
// 4.99 is passed over and one at 4.97 takes its place. Returns null when there is no living
// candidate.
engine::Node* apuntar_objetivo::select_nearest() {
    engine::Node* nearest = nullptr;
    double best = INFINITO;
    const Vector3 aqui = get_global_position();
    auto distancia = [&](const engine::Node3D* n3) {
        // A member without a 3D position counts as infinitely far, so it wins only if no candidate
        // came before it.
        return n3 ? horizontal(n3->get_global_position() - aqui).length() : INFINITO;
    };
    engine::Node* actual = target.get();
    if (actual && objetivo_.de(actual).vivo() && !actual->has_meta("materializando")) {
        nearest = actual;
        best = distancia(objetivo_.nodo3d());
    }
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return nearest;
    const auto miembros = arbol->get_nodes_in_group("enemigos_prueba");
    // The cross-casts were most of this search's cost: made once per member.
    enemigos_cercanos_.resize(miembros.size());
    for (std::size_t i = 0; i < miembros.size(); ++i) {
        MiembroEnemigo& c = enemigos_cercanos_[i];
        // The casts are redone only where the group's order or membership changed at this index.
        // The weak reference is compared, not a raw pointer, so a freed node doesn't pass for its
        // successor.
        if (c.nodo.get() == miembros[i]) continue;
        c.nodo = miembros[i];
        c.enemigo = objetivos::como_enemigo(miembros[i]);
        c.nodo3d = dynamic_cast<engine::Node3D*>(miembros[i]);
    }
    for (std::size_t i = 0; i < miembros.size(); ++i) {
        const MiembroEnemigo& c = enemigos_cercanos_[i];
        if (!c.enemigo || !c.enemigo->alive) continue;
        const double r = distancia(c.nodo3d);
        if (!nearest || r < best - 0.02) {
            nearest = miembros[i];
            best = r;
        }
    }
    // Each enemy is told its state, not just the winner, which also clears the mark on the one
    // that was selected before.
    for (std::size_t i = 0; i < miembros.size(); ++i)
        if (ObjetivoEnemigo* e = enemigos_cercanos_[i].enemigo) e->set_selected(miembros[i] == nearest);
    return nearest;
}

bool apuntar_objetivo::objetivo_a_quemarropa() const {
    return shooting && shooting->objetivo_cerca(const_cast<apuntar_objetivo*>(this), target.get());
}

// At point-blank range the angle test is waived. Otherwise body yaw plus arm yaw must lie within 3
// degrees of the bore heading, measured the short way round the circle.
bool apuntar_objetivo::weapon_aligned(double bore_yaw) const {
    if (objetivo_a_quemarropa()) return true;
    return std::fabs(m::angle_difference(yaw() + arm_yaw, bore_yaw)) < m::deg_to_rad(3.0);
}

void apuntar_objetivo::physics_process(double delta) { paso_base(delta); }

void apuntar_objetivo::paso_base(double delta) {
    if (health <= 0.0) {
        target = nullptr;
        target_detected = false;
        body_turning = false;
        death->advance(delta);
        return;
    }
    engine::Node* objetivo = select_nearest();
    target = objetivo;
    // Cleared first, so that the branch without an enemy leaves it false.
    target_detected = false;
    if (!objetivo) {
        body_turning = false;
        gaze->advance(delta, nullptr);
        steps->advance(delta, 0.0);
        pistol->advance(delta, false, nullptr);
        shooting->advance(delta, this, nullptr, false);
        return;
    }
    engine::Node3D* obj3 = objetivo_.de(objetivo).nodo3d();
    const Vector3 d = obj3 ? horizontal(obj3->get_global_position() - get_global_position()) : Vector3();
    const double rango = std::min(MAX_RADIUS, shooting->max_range);
    const double distancia = d.length();
    const bool en_rango = distancia <= rango;
    // The draw starts 2 units outside firing range so the gun can be up on arrival: with a range
    // of 10, it begins at 12 and firing is allowed from 10.
    const bool desenfundar = distancia <= rango + 2.0;
    target_detected = true;
    // Closer than 0.01 there is no usable heading and the division by distance below would blow
    // up, so body and arm keep their angles and the alignment test is left out.
    if (d.length_squared() < 0.0001) {
        gaze->advance(delta, objetivo);
        steps->advance(delta, 0.0);
        pistol->advance(delta, desenfundar, objetivo);
        shooting->advance(delta, this, objetivo, shooting_enabled && en_rango && pistol->progress == 1.0);
        return;
    }
    const double desired = m::heading_toward(d);
    const double before = yaw();
    const double cone = m::deg_to_rad(arm_cone_degrees);
    double nuevo = before;
    // Two thresholds keep the body from jittering: with the defaults it starts to turn when the
    // target is over 35 degrees off and goes on until it is within 8. Between these the arm alone
    // follows.
    if (std::fabs(m::angle_difference(before, desired)) > cone) body_turning = true;
    if (body_turning) {
        // Speed is proportional to the remaining angle, up to turn_speed: at 4.4 the cap holds
        // above 1.1 rad, and at 0.5 rad the wish is 2.0 rad/s. Smoothing then softens the start.
        const double wanted = m::clamp(4.0 * m::angle_difference(before, desired), -turn_speed, turn_speed);
        velocidad_cuerpo += (wanted - velocidad_cuerpo) * m::smoothing_factor(8.0, delta);
        // Only the size of the speed is used. rotate_toward takes the direction from the two
        // headings and doesn't overshoot the desired one.
        nuevo = m::rotate_toward(before, desired, std::fabs(velocidad_cuerpo) * delta);
        set_global_basis(engine::Basis::from_axis_angle(Vector3(0, 1, 0), nuevo));
        if (std::fabs(m::angle_difference(nuevo, desired)) <= m::deg_to_rad(recenter_degrees)) body_turning = false;
    }
    if (!body_turning) velocidad_cuerpo = 0.0;
    const double body_delta = m::angle_difference(before, nuevo);

    // The arm angle is relative to the body, so the body's turn is subtracted: a body step of 0.05
    // takes an arm at 0.30 to 0.25 and the sum stays the same. The clamp still holds it inside the
    // cone.
    arm_yaw = m::clamp(arm_yaw - body_delta, -cone, cone);
    // With one gun the bore heading is offset by an angle that shrinks with distance: about 8.3
    // degrees at 1 unit, 1.7 at 5. The cap of 0.8 keeps asin within its domain when the target is
    // very near.
    const double bore_yaw =
        shooting->dual ? desired : desired - std::asin(std::min(0.145 / distancia, 0.8));
    const double wanted_arm = m::clamp(m::angle_difference(nuevo, bore_yaw), -cone, cone);
    arm_yaw = m::move_toward(arm_yaw, wanted_arm, 5.2 * delta);
    pistol->aim_yaw = arm_yaw;

    gaze->yaw -= body_delta;
    gaze->advance(delta, objetivo);
    steps->advance(delta, body_delta);
    pistol->advance(delta, desenfundar, objetivo);
    // Evaluated after pistol->advance, so the weapon sees this step's draw progress and arm angle,
    // not the last step's.
    const bool listo = shooting_enabled && en_rango && pistol->progress == 1.0 && weapon_aligned(bore_yaw);
    shooting->advance(delta, this, objetivo, listo);
}

// Order matters here: dodge, then flat defence, then the life bar. A hit of 10 against a defence
// of 3 costs 7. A hit wholly absorbed still plays the sound and emits dano_recibido with 0, while
// a dodged one does neither here.
void apuntar_objetivo::receive_contact_damage(double damage, engine::Node* atacante, const std::string& tipo,
                                              uint64_t id_origen, const Vector3& punto_origen,
                                              const Vector3& punto_impacto) {
    if (health <= 0.0) return;
    if (!std::isfinite(damage)) return;  // a broken hit never reaches the life bar
    // Dodge chance is capped at one half, however high the stat.
    const double esquiva = std::min(0.5, ServiciosJugador::valor_caracteristica("esquiva"));
    if (damage > 0.0 && esquiva > 0.0 && rng_defensa.randf() < esquiva) {
        ServiciosJugador::esquiva(this);
        return;
    }
    damage = std::max(0.0, damage - ServiciosJugador::valor_caracteristica("defensa"));
    engine::ObjectRef<engine::Node> ref_atacante(atacante);
    if (damage > 0.0) mostrar_impacto(atacante, tipo, punto_origen, punto_impacto);
    // Taken before health changes, so the signal reports life really lost: 7 damage at 5 health
    // reports 5.
    const double lost = std::min(health, damage);
    ServiciosJugador::reproducir(this, "golpe", get_global_position() + Vector3(0, 1, 0));
    health = std::max(0.0, health - damage);
    if (health <= 0.0) {
        // Read through the reference because the calls above may have freed the attacker. The
        // killer's id then falls back to id_origen, and the place to punto_origen if finite, else
        // to the character itself.
        auto* atacante3 = dynamic_cast<engine::Node3D*>(ref_atacante.get());
        id_ultimo_atacante = ref_atacante ? ref_atacante->get_instance_id() : id_origen;
        Vector3 punto = get_global_position();
        if (atacante3)
            punto = atacante3->get_global_position();
        else if (punto_origen.is_finite())
            punto = punto_origen;
        golpe_mortal.emit(ref_atacante.get(), punto, tipo);
    }
    dano_recibido.emit(lost);
}

// Point 0.3 from the body's vertical axis on the side of origen. The axis point takes the source's
// height, held between 0.4 and 1.4. A source 2 units away at height 3 uses 1.4, and the slanted
// direction puts the contact at about 0.23 out and 1.59 up. A non-finite or coinciding source
// falls back to the node's z axis.
Vector3 apuntar_objetivo::punto_contacto_desde(Vector3 origen) const {
    const engine::Transform3D& g = get_global_transform();
    const Vector3 atras = g.basis.z.normalized();
    if (!origen.is_finite()) origen = g.origin + Vector3(0, 1, 0) + atras;
    const Vector3 eje = g.origin + Vector3(0, m::clamp(origen.y - g.origin.y, 0.4, 1.4), 0);
    Vector3 n = origen - eje;
    if (n.length_squared() < 0.000001) n = atras;
    return eje + n.normalized() * 0.3;
}

void apuntar_objetivo::mostrar_impacto(engine::Node* atacante, const std::string& tipo, const Vector3& origen,
                                       const Vector3& punto) {
    engine::SceneTree* arbol = get_tree();
    // Caps the effects alive at once, with half as many on the mobile profile. Beyond the cap the
    // hit still counts but shows nothing.
    const int limite = ServiciosJugador::perfil_movil_activo() ? 4 : 8;
    if (arbol && arbol->get_node_count_in_group("impactos_jugador") >= limite) return;
    Vector3 fuente = origen;
    // Sources from most to least exact: the enemy's own contact position, the attacker's position
    // raised by 1, then the origin passed in.
    if (ObjetivoEnemigo* e = objetivos::como_enemigo(atacante); e && e->get_attack_contact_position())
        fuente = *e->get_attack_contact_position();
    else if (auto* a3 = dynamic_cast<engine::Node3D*>(atacante))
        fuente = a3->get_global_position() + Vector3(0, 1, 0);
    const Vector3 impacto = punto.is_finite() ? punto : punto_contacto_desde(fuente);
    const engine::Transform3D& g = get_global_transform();
    const Vector3 eje = g.origin + Vector3(0, m::clamp(impacto.y - g.origin.y, 0.4, 1.4), 0);
    Vector3 normal = impacto - eje;
    normal = normal.length_squared() > 0.000001 ? normal.normalized() : g.basis.z.normalized();
    const bool es_plasma = engine::to_lower(tipo).find("plasma") != std::string::npos;
    impacto_jugador::crear(get_parent(), impacto, normal, es_plasma);
}

double apuntar_objetivo::regenerar_vida(double delta) {
    // Written as a negated comparison so that a NaN delta is rejected as well as zero and negative
    // ones.
    if (health <= 0.0 || !(delta > 0.0) || !EstadoPartida::combate_activo) return 0.0;
    if (engine::SceneTree* arbol = get_tree(); arbol && arbol->is_paused()) return 0.0;
    const double recuperacion = ServiciosJugador::valor_caracteristica("recuperacion");
    // Limited to the missing life: at 299.5 of 300, a rate of 2 over 0.5 s adds 0.5, not 1. The
    // inner limits at zero keep a negative rate, or health above the maximum, from taking life
    // away.
    const double sumado = std::min(std::max(0.0, max_health - health), std::max(0.0, recuperacion * delta));
    health += sumado;
    return sumado;
}
