/*
 * Flies an enemy that weaves toward the player, rams through and backs off to try again. Each
 * physics step runs one case of a state machine that moves the root node through the navigation
 * helper, and animate then sets height, tilt, blades, rotors and plumes on the flying body,
 * normally the child node Vuelo. Entering the tree must bind that body and its moving pieces
 * before respawn or the steps can pose them. charge_direction is fixed when the wind-up starts and
 * shared by the charge, the pass and the retreat. Contact hurts both sides, so a ram can kill the
 * drone halfway through its own step.
 */
#include "scripts/enemies/dron_interceptor.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/altura_vuelo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/enemies/giro_rigido.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

constexpr auto plano = rig_personaje::horizontal;

constexpr const char* SIN_VUELO = "Dron sin nodo Vuelo: vuela desde su raíz";

// Horizontal distance from a point to a segment.
double distancia_segmento(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = plano(b - a);
    const Vector3 ap = plano(p - a);
    const double largo = ab.length_squared();
    // The clamp keeps the nearest point inside the segment, and a segment of no length falls back
    // to the distance to a. With a at x 0, b at x 2 and p at x 3, t is 6 / 4, held to 1, and the
    // distance is 1.
    const double t = largo > 0.0 ? m::clamp(ap.dot(ab) / largo, 0.0, 1.0) : 0.0;
    return (ap - ab * t).length();
}

void reunir(engine::Node* nodo, const char* patron, std::vector<engine::ObjectRef<engine::Node3D>>& lista) {
    // Clearing comes before the null test, so a missing node leaves an empty list and not the old
    // pieces.
    lista.clear();
    if (!nodo) return;
    for (engine::Node3D* n : nodo->find_children_of_type<engine::Node3D>(patron, true)) lista.emplace_back(n);
}

}  // namespace

dron_interceptor::dron_interceptor()
    : enemigo_esfera("DronInterceptor"),
      navigation(std::make_shared<desplazamiento_enemigo>()),
      altura_vuelo(std::make_shared<::altura_vuelo>()) {}

dron_interceptor::~dron_interceptor() { invalidate_handles(); }

// The caller gets a pointer to the live field and can scale it in place. cruise_speed is copied
// into speed in enter_tree, so scaling it afterwards does not change a speed already copied.
double* dron_interceptor::campo_escalable(std::string_view nombre) {
    if (nombre == "max_health") return &max_health;
    if (nombre == "attack_damage") return &attack_damage;
    if (nombre == "cruise_speed") return &cruise_speed;
    return enemigo_esfera::campo_escalable(nombre);
}

std::vector<engine::Node*> dron_interceptor::piezas_dinamicas() const {
    std::vector<engine::Node*> piezas;
    for (const auto* lista : {&blades, &rotors, &flames})
        for (const auto& ref : *lista)
            if (engine::Node3D* n = ref.get()) piezas.push_back(n);
    return piezas;
}

void dron_interceptor::enter_tree() {
    if (engine::SceneTree* arbol = get_tree()) {
        engine::ObjectRef<dron_interceptor> yo(this);
        // The engine sound starts in a deferred call that holds an object reference, so a drone
        // destroyed before the call runs is skipped.
        arbol->call_deferred(this, [yo] {
            if (dron_interceptor* d = yo.get()) d->arrancar_motor();
        });
    }
    radius = RADIO_IMPACTO;
    speed = cruise_speed;
    flight = dynamic_cast<engine::Node3D*>(get_node_or_null("Vuelo"));
    if (!flight.get()) {
        // Without its flying body the wind-up would wait for ever: the root flies instead.
        if (!preparado_) engine::log_error(SIN_VUELO);
        flight = this;
    }
    // The pieces are gathered on the first entry only; a drone that leaves the tree and enters
    // again keeps its lists.
    if (!preparado_) {
        reunir(flight.get(), "Cuchilla_*", blades);
        reunir(flight.get(), "Rotor_*", rotors);
        reunir(flight.get(), "Pluma_energia_*", flames);
    }
    enlazar_jugador();
    navigation->setup(this, true, HOLGURA);
    enemigo_esfera::enter_tree();
    preparado_ = true;
    add_to_group("drones_interceptores");
}

void dron_interceptor::arrancar_motor() {
    // MotorFX is also the name change_state looks up to alter the pitch. Testing for it here keeps
    // a second entry from adding another sound.
    if (alive && !get_node_or_null("MotorFX")) SonidoFX::motor_dron(this);
}

void dron_interceptor::respawn() {
    // Placement on the ground has to come first: when the root itself flies, the hover height
    // below is added to the position this call leaves.
    respawn_en_suelo(*navigation);
    health = max_health;
    altura_vuelo->reiniciar(hover_height, 0.9);
    state = State::APPROACH;
    state_time = 0.0;
    blade_extension = 1.0;
    bank = 0.0;
    // A flying root keeps its heading and loses only pitch and roll. A separate flying body is
    // reset completely, because the heading belongs to the root above it.
    if (engine::Node3D* vuelo = flight.get(); vuelo == this)
        set_transform(engine::Transform3D(engine::Basis::from_euler(Vector3(0.0, get_rotation().y, 0.0)),
                                          get_position() + Vector3(0.0, hover_height, 0.0)));
    else if (vuelo)
        vuelo->set_transform(engine::Transform3D(engine::Basis(), Vector3(0.0, hover_height, 0.0)));
    for (auto& ref : blades)
        if (engine::Node3D* b = ref.get()) {
            Vector3 s = b->get_scale();
            s.z = 1.0;
            b->set_scale(s);
        }
    update_label();
}

std::optional<Vector3> dron_interceptor::get_aim_position() const {
    if (const engine::Node3D* vuelo = flight.get()) return vuelo->get_global_position();
    return get_global_position();
}

// Picks the blade closest to the player's contact point as seen from that blade. Without a player
// every distance is 0 and the first live blade wins; without blades the aim position is used.
std::optional<Vector3> dron_interceptor::get_attack_contact_position() const {
    auto* jugador = jugador_.get();
    std::optional<Vector3> mejor;
    double menor = 0.0;
    for (const auto& ref : blades) {
        const engine::Node3D* b = ref.get();
        if (!b) continue;
        const Vector3 p = b->get_global_position();
        const double d = jugador ? p.distance_squared_to(jugador->punto_contacto_desde(p)) : 0.0;
        if (!mejor || d < menor) {
            mejor = p;
            menor = d;
        }
    }
    return mejor ? mejor : get_aim_position();
}

void dron_interceptor::take_damage(double damage) {
    // The killing blow is recognised before the base class applies it, so the capture sees the
    // drone still alive. With 20 health, 20 damage captures and 19 does not; infinite, NaN and
    // non-positive damage never do.
    if (alive && std::isfinite(damage) && damage > 0.0 && damage >= health) muerte_robot::capture(this, "Vuelo/Modelo");
    take_damage_base(damage);
}

void dron_interceptor::change_state(State next) {
    state = next;
    state_time = 0.0;
    // The sound is started by a deferred call, so there may be no player yet and the pitch change
    // is then skipped.
    if (auto* motor = dynamic_cast<engine::AudioPlayer*>(get_node_or_null("MotorFX")))
        motor->set_pitch_scale(next == State::CHARGE ? 1.3 : 1.0);
}

void dron_interceptor::face(const Vector3& d, double delta) {
    // A direction this short has no usable heading, so the drone keeps the one it has. Otherwise
    // the yaw is measured from -Z: (0, 0, -1) gives 0 and (1, 0, 0) gives minus a quarter turn.
    if (d.length_squared() <= 0.00001) return;
    girar_hacia(std::atan2(-d.x, -d.z), GIRO, delta);
}

bool dron_interceptor::contacto(const Vector3& desde, const Vector3& hasta) const {
    auto* jugador = jugador_.get();
    const engine::Node3D* vuelo = flight.get();
    if (!jugador || !vuelo) return false;
    const Vector3 pj = jugador->get_global_position();
    // The flying body must be within 0.75 of the player's chest, which is 0.20 to 1.70 above the
    // player's origin.
    if (std::fabs(vuelo->get_global_position().y - (pj.y + ALTURA_PECHO)) > FRANJA_ALTURA) return false;
    // The whole path of the step is tested, not just its end, so a fast charge cannot jump over
    // the player between two steps. The reach is 0.28 + 0.3 = 0.58 once enter_tree has set the
    // radius.
    return distancia_segmento(pj, desde, hasta) <= radius + ALCANCE_CONTACTO;
}

void dron_interceptor::begin_retreat() {
    auto* jugador = static_cast<engine::Node3D*>(jugador_.get());
    Vector3 fuera = jugador ? plano(get_global_position() - jugador->get_global_position()) : Vector3();
    // Right on top of the player, or with no player, there is no direction away, so the drone
    // carries on along its charge.
    fuera = fuera.length_squared() < 0.001 ? charge_direction : fuera.normalized();
    retreat_goal = navigation->free_goal(get_global_position() + fuera * retreat_distance);
    change_state(State::RETREAT);
}

void dron_interceptor::physics_process(double delta) {
    // While the recoil reports true the rest of the step is skipped, and state_time and
    // flight_time stand still with it.
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        paso_base(delta);
        return;
    }
    flight_time += delta;
    auto* jugador = jugador_.get();
    // Without a living player the state and its clock freeze while the drone hovers with its
    // blades drawing in; it later resumes the same state.
    if (!jugador || jugador->health <= 0.0) {
        animate(delta, 0.0, false);
        return;
    }
    state_time += delta;
    const double ola = std::sin(flight_time * zigzag_frequency + spawn_angle);
    double inclinacion = 0.0;
    const Vector3 aqui = get_global_position();
    const Vector3 hacia = plano(jugador->get_global_position() - aqui);
    // Directly above the player there is no horizontal direction to normalise, so the last charge
    // direction stands in.
    const Vector3 adelante = hacia.length_squared() > 0.0 ? hacia.normalized() : charge_direction;
    const Vector3 lateral(-adelante.z, 0.0, adelante.x);
    const engine::Node3D* vuelo = flight.get();

    switch (state) {
        case State::APPROACH:
            // The line must be clear at the wider ram clearance of 0.65, not the 0.4 used for
            // cruising. From here on the direction is locked, so the player can sidestep the ram.
            if (hacia.length() <= trigger_distance &&
                navigation->clear(aqui, jugador->get_global_position(), HOLGURA_EMBESTIDA)) {
                charge_direction = adelante;
                change_state(State::WINDUP);
            } else {
                const Vector3 despues = navigation->move(aqui, jugador->get_global_position(), speed * delta, delta,
                                                         lateral * (ola * zigzag_strength));
                set_global_position(despues);
                const Vector3 paso = plano(despues - aqui);
                face(paso, delta);
                // The bank follows the sideways share of the step actually taken: a full step to
                // the right gives -0.4, half of one -0.2. The floor of 0.001 avoids dividing by
                // zero.
                inclinacion = m::clamp(-paso.dot(lateral) / std::max(0.001, speed * delta) * 0.4, -0.4, 0.4);
            }
            break;
        case State::WINDUP:
            face(charge_direction, delta);
            // Time alone does not release the charge: the body must also have come down to 1.4, or
            // it could pass above the height band that contacto accepts.
            if (state_time >= windup_seconds && vuelo && vuelo->get_position().y <= ALTURA_MAXIMA_EMBESTIDA)
                change_state(State::CHARGE);
            break;
        case State::CHARGE: {
            face(charge_direction, delta);
            const double recorrido = speed * charge_factor * delta;
            const Vector3 buscado = aqui + charge_direction * recorrido;
            const Vector3 fin = navigation->sweep(aqui, buscado, HOLGURA_EMBESTIDA);
            // A sweep that ends short of the wanted point means something stopped the drone.
            const bool bloqueado = fin.distance_to(buscado) > 0.001;
            if (contacto(aqui, fin)) {
                const Vector3 relativo = plano(aqui - jugador->get_global_position());
                const double a = relativo.dot(charge_direction);
                const double alcance = radius + ALCANCE_CONTACTO;
                const double disc = a * a - relativo.length_squared() + alcance * alcance;
                // Solves for the distance along the charge at which the drone first comes within
                // reach. From 0.7 straight ahead of the player with a reach of 0.58, a is -0.7 and
                // the result is 0.12. A drone already in reach gets a negative root, held to 0,
                // and stays where it is.
                const double entrada = m::clamp(-a - std::sqrt(std::max(0.0, disc)), 0.0, recorrido);
                set_global_position(aqui + charge_direction * entrada);
                jugador->receive_contact_damage(attack_damage, this, "Embestida del dron");
                attacks_landed += 1;
                take_damage(jugador->contact_damage);
                // The player's contact damage may just have killed the drone; a dead one must not
                // go on to the pass.
                if (!alive) return;
                remaining_pass = pass_distance;
                change_state(State::PASS);
            } else {
                set_global_position(fin);
                if (bloqueado || state_time >= charge_max_seconds) begin_retreat();
            }
            break;
        }
        case State::PASS: {
            // The pass makes no contact test, so one ram hurts the player once at most. Capping
            // the step at what remains makes the last one end exactly at pass_distance.
            const double recorrido = std::min(remaining_pass, speed * charge_factor * delta);
            const Vector3 buscado = aqui + charge_direction * recorrido;
            const Vector3 fin = navigation->sweep(aqui, buscado, HOLGURA_EMBESTIDA);
            set_global_position(fin);
            // Only distance really covered is subtracted. A pass cut short by an obstacle ends at
            // once through the second test below.
            remaining_pass = std::max(0.0, remaining_pass - fin.distance_to(aqui));
            if (remaining_pass <= 0.0001 || fin.distance_to(buscado) > 0.001) begin_retreat();
            break;
        }
        case State::RETREAT: {
            const Vector3 lejos = plano(retreat_goal - aqui);
            const double recorrido = std::min(lejos.length(), speed * delta);
            Vector3 meta = retreat_goal;
            // The goal is brought to the drone's own height so that the retreat stays level.
            meta.y = aqui.y;
            set_global_position(navigation->move(aqui, meta, recorrido, delta));
            face(lejos, delta);
            // lejos was measured before the move, so a step long enough to cover it counts as
            // arrival. The time limit ends a retreat whose path is blocked.
            if (lejos.length() <= recorrido + 0.001 || state_time >= TIEMPO_MAXIMO_RETIRADA) change_state(State::WAIT);
            break;
        }
        case State::WAIT:
            face(adelante, delta);
            if (state_time >= wait_seconds) change_state(State::APPROACH);
            break;
    }
    // Read after the transitions, so the step that enters the wind-up already begins to extend the
    // blades.
    const bool atacando = state == State::WINDUP || state == State::CHARGE || state == State::PASS;
    animate(delta, inclinacion, atacando);
}

void dron_interceptor::animate(double delta, double bank_goal, bool attacking) {
    engine::Node3D* vuelo = flight.get();
    bank = m::move_toward(bank, bank_goal, 2.4 * delta);
    if (vuelo) {
        Vector3 giro = vuelo->get_rotation();
        giro.z = bank;
        giro.x = m::move_toward(giro.x, state == State::CHARGE ? -0.1 : 0.0, 1.5 * delta);
        vuelo->set_rotation(giro);
        Vector3 p = vuelo->get_position();
        // The height is written whole from the helper each step, so the small bob never adds up.
        p.y = altura_vuelo->avanzar(delta, attacking) + 0.025 * std::sin(4.0 * flight_time);
        vuelo->set_position(p);
    }
    // The rate covers the 2 units from 1 to 3 in exactly windup_seconds, which must therefore stay
    // above zero.
    blade_extension = m::move_toward(blade_extension, attacking ? 3.0 : 1.0, 2.0 / windup_seconds * delta);
    // Scales are written only when they change: a drone at rest keeps them.
    for (auto& ref : blades)
        if (engine::Node3D* b = ref.get()) {
            Vector3 s = b->get_scale();
            if (s.z == blade_extension) continue;
            s.z = blade_extension;
            b->set_scale(s);
        }
    // The rotors turn by the same two angles every step of a fixed delta:
    // the two turns are built once per delta (same as rotating about the
    // rotor's own up axis).
    if (!giro_rotor_valido_ || !giro_rigido::mismo(delta, giro_rotor_delta_)) {
        giro_rotor_[0] = engine::Basis::from_axis_angle(Vector3(0, 1, 0), 38.0 * delta);
        giro_rotor_[1] = engine::Basis::from_axis_angle(Vector3(0, 1, 0), -38.0 * delta);
        giro_rotor_delta_ = delta;
        giro_rotor_valido_ = true;
    }
    // Even and odd rotors turn opposite ways. Each turn is multiplied on the right, so it is about
    // the rotor's own axis however the drone is tilted.
    for (std::size_t i = 0; i < rotors.size(); ++i)
        if (engine::Node3D* r = rotors[i].get()) r->set_basis(r->get_basis() * giro_rotor_[i % 2]);
    for (auto& ref : flames)
        if (engine::Node3D* f = ref.get()) {
            Vector3 s = f->get_scale();
            // Closes a share of the gap each step. The cap of 1 keeps a step longer than 1/12 s
            // from overshooting the goal.
            const double y = s.y + ((attacking ? 3.3 : 1.0) - s.y) * std::min(1.0, 12.0 * delta);
            if (y == s.y) continue;
            s.y = y;
            f->set_scale(s);
        }
}
