/*
 * Runs a boss walker as a state machine that physics_process() steps once per physics frame. The
 * titan closes in, orbits the player, and after a random wait elegir_ataque() starts either
 * CHARGE, which fires a plasma bolt, or the chain WINDUP, JUMP, PUNCH, PUSHBACK, RETURN, LAND,
 * RECOVER; both lead back to ORBIT. During play, cambiar() switches state and zeroes elapsed, the
 * timer from which durations and poses are computed. The node itself travels along the ground
 * through movement, while crouch, lean and leap height go into a Pose handed to motion.
 * enter_tree() has to bind model, limbs and muzzle before the rest can use them.
 */
#include "scripts/enemies/titan_asedio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/animacion_titan.h"
#include "scripts/enemies/proyectil_plasma.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

// Doubles as an offset of one unit: fire() aims that far above the player's origin, and the
// contact point falls back to that height above the titan.
const Vector3 ARRIBA(0.0, 1.0, 0.0);
constexpr double RAYO_SUELO = 6.0;

// Beginnings of mesh names, not whole names, so "Nudillo_" takes in any mesh whose name goes on
// after the underscore. Matches are stored under "golpe" in limbs, which pivots at Hombro_L.
const std::vector<std::string> PREFIJOS_GOLPE = {"Brazo_izquierdo",   "Codo_L",  "Antebrazo_impacto",
                                                 "Puno_impacto",      "Nudillo_", "Energia_nudillo_",
                                                 "Hidraulico_puno"};
// The same for the arm that pivots at Hombro_R, stored under "canon". Plasma_interior is also the
// name enter_tree() looks up for the muzzle, so renaming it in the model affects both.
const std::vector<std::string> PREFIJOS_CANON = {"Brazo_derecho", "Codo_R",    "Culata_canon", "Camisa_canon",
                                                 "Bobina_canon_", "Aro_canon_", "Freno_boca",   "Hueco_boca",
                                                 "Borde_boca",    "Plasma_interior"};

constexpr auto plano = rig_personaje::horizontal;

// a + (b - a) * u
double mezcla(double a, double b, double u) { return a + (b - a) * u; }

// Gives null for a null node as well as for one of another type, so callers need a single test.
apuntar_objetivo* como_jugador(engine::Node* n) { return dynamic_cast<apuntar_objetivo*>(n); }

}  // namespace

// The helpers exist from construction on, but they are bound to the titan only in enter_tree(),
// when it has a place in the scene.
titan_asedio::titan_asedio()
    : enemigo_esfera("TitanAsedio"),
      movement(std::make_shared<desplazamiento_enemigo>()),
      motion(std::make_shared<animacion_titan>()) {}

// The body runs before the members are destroyed, so movement, motion and limbs still exist during
// this call.
titan_asedio::~titan_asedio() { invalidate_handles(); }

// Returns a pointer to the live field, so a write counts from the next read on. Some values are
// copied earlier: a bolt in flight keeps the damage it was fired with, health follows max_health
// only at respawn(), and personal_radius is drawn from orbit_radius there too.
double* titan_asedio::campo_escalable(std::string_view nombre) {
    // The titan's scaled fields, all in one place.
    if (nombre == "max_health") return &max_health;
    if (nombre == "ranged_damage") return &ranged_damage;
    if (nombre == "punch_damage") return &punch_damage;
    if (nombre == "approach_speed") return &approach_speed;
    if (nombre == "orbit_speed") return &orbit_speed;
    if (nombre == "orbit_angular_speed") return &orbit_angular_speed;
    if (nombre == "orbit_radius") return &orbit_radius;  // not scaled, read by the stats panel
    // Names not listed above are left to the base class.
    return enemigo_esfera::campo_escalable(nombre);
}

void titan_asedio::enter_tree() {
    // Seeding from the clock makes radius, waits and attack choices differ from one run to the
    // next.
    decision_rng.set_seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    enlazar_jugador();
    radius = RADIO_IMPACTO;
    movement->setup(this, false, RADIO_CUERPO);
    model = dynamic_cast<engine::Node3D*>(get_node_or_null("Modelo"));
    if (auto* estado = dynamic_cast<engine::Node3D*>(get_node_or_null("Estado"))) estado->set_position(Vector3(0, 3.3, 0));
    enemigo_esfera::enter_tree();
    // Done on the first entry only. The limbs' rest transforms are read from the parts as they
    // stand, so a later entry would record whatever pose they had by then. Limbs and muzzle are
    // filled in before motion receives the titan.
    if (!preparado_) {
        construir_extremidades();
        engine::Node3D* m3 = model.get();
        muzzle = m3 ? dynamic_cast<engine::Node3D*>(m3->find_child("Plasma_interior")) : nullptr;
        motion->setup(this);
    }
    preparado_ = true;
}

// Sorts the model's meshes into the two arms and records each one's rest transform in the titan's
// own space. Multiplying by the inverse of the titan's global transform removes its place and
// heading, so the values hold wherever it stood at the time.
void titan_asedio::construir_extremidades() {
    limbs.clear();
    engine::Node3D* m3 = model.get();
    if (!m3) return;
    const engine::Transform3D inversa = get_global_transform().affine_inverse();
    auto* hombro_l = dynamic_cast<engine::Node3D*>(m3->find_child("Hombro_L"));
    auto* hombro_r = dynamic_cast<engine::Node3D*>(m3->find_child("Hombro_R"));
    // Returning here leaves limbs empty, because no entry is created until both pivots are known.
    if (!hombro_l || !hombro_r) return;  // both arms need their shoulders
    limbs["golpe"].pivot = inversa.xform(hombro_l->get_global_position());
    limbs["canon"].pivot = inversa.xform(hombro_r->get_global_position());
    // A mesh that matches neither list is left out of limbs. The first list wins if a name should
    // ever match both.
    for (engine::MeshInstance3D* n : m3->find_children_of_type<engine::MeshInstance3D>("*")) {
        const std::string& nombre = n->get_name();
        auto es = [&](const std::vector<std::string>& prefijos) {
            return std::any_of(prefijos.begin(), prefijos.end(),
                               [&](const std::string& p) { return nombre.rfind(p, 0) == 0; });
        };
        const Parte parte{n, inversa * n->get_global_transform()};
        if (es(PREFIJOS_GOLPE))
            limbs["golpe"].parts.push_back(parte);
        else if (es(PREFIJOS_CANON))
            limbs["canon"].parts.push_back(parte);
    }
}

// Puts the titan back into a fresh APPROACH with new random habits. With the default orbit_radius
// of 4.4, personal_radius falls between 4.05 and 4.75, so the distance it keeps varies from one
// life to the next.
void titan_asedio::respawn() {
    respawn_base();
    health = max_health;
    Vector3 p = get_position();
    p.y = 0.0;
    set_position(p);
    set_position(movement->spawn_position(get_position()));
    movement->reset();
    personal_radius = orbit_radius + decision_rng.randf_range(-0.35, 0.35);
    orbit_direction = decision_rng.randf() < 0.5 ? -1.0 : 1.0;
    direction_wait = decision_rng.randf_range(1.8, 4.5);
    orbit_wait = decision_rng.randf_range(0.9, 2.8);
    orbit_goal.reset();
    orbit_goal_wait = 0.0;
    last_attack.clear();
    repeated_attacks = 0;
    stalled_seconds = 0.0;
    // A full duration means no shove is pending; zero would make empujar_jugador() start one.
    empuje_hecho_ = DURACION_EMPUJE;
    // The ground lookup works on global positions and the scene tree, so it waits until the titan
    // is in the tree.
    if (is_inside_tree()) suelo();
    state = State::APPROACH;
    elapsed = 0.0;
    update_label();
}

void titan_asedio::take_damage(double damage) {
    // Only a hit that will kill gets captured, and before the base class applies it. With 5 health
    // left, a hit of 5 qualifies and one of 4.9 does not; a NaN, infinite or negative amount never
    // does.
    if (alive && std::isfinite(damage) && damage > 0.0 && damage >= health) muerte_robot::capture(this, "Modelo");
    take_damage_base(damage);
}

// Adds the model's local height to the fixed aim height, so the aim point rises with the model
// when it is lifted off the root node.
std::optional<Vector3> titan_asedio::get_aim_position() const {
    const engine::Node3D* m3 = model.get();
    return get_global_position() + ARRIBA * (ALTURA_MIRA + (m3 ? m3->get_position().y : 0.0));
}

// Follows the punching fist while the model has one; otherwise a point one unit above the root
// stands in.
std::optional<Vector3> titan_asedio::get_attack_contact_position() const {
    if (const engine::Node3D* m3 = model.get())
        if (auto* puno = dynamic_cast<engine::Node3D*>(m3->find_child("Puno_impacto"))) return puno->get_global_position();
    return get_global_position() + ARRIBA;
}

// With the defaults, 4.4 × 0.25 gives 1.1, below the cap of 1.5; the cap takes over once the
// radius passes 6. The sign of the angular speed is dropped because orbit_direction alone decides
// which way it circles.
double titan_asedio::velocidad_orbita() const { return std::min(orbit_speed, personal_radius * std::fabs(orbit_angular_speed)); }

// Changes the height only. If a physics world exists but the ray hits nothing, the titan keeps the
// height it had.
void titan_asedio::suelo() {
    const Vector3 p = get_global_position();
    if (auto golpe = rayo_mundo::lanzar(this, p + ARRIBA * RAYO_SUELO, p - ARRIBA * RAYO_SUELO)) {
        set_global_position(Vector3(p.x, golpe->y, p.z));
        return;
    }
    // Without a physics world (the duel's first frame, headless checks) the desert's own ground.
    if (!engine::PhysicsWorld::of(get_tree())) set_global_position(Vector3(p.x, terreno_interactivo::altura_desierto(p.x, p.z), p.z));
}

// The switch has no default label, so a compiler that checks enum switches can point out a state
// without a name; such a value would yield the empty string.
const char* titan_asedio::nombre_accion(State s) {
    switch (s) {
        case State::APPROACH: return "Acercándose";
        case State::ORBIT: return "Orbitando";
        case State::CHARGE: return "Carga de plasma";
        case State::JUMP: return "Impulso y puñetazo";
        case State::PUNCH: return "Puñetazo";
        case State::RETURN: return "Salto de regreso";
        case State::RECOVER: return "Recuperación";
        case State::WINDUP: return "Preparación de corredor";
        case State::PUSHBACK: return "Impulso de piernas";
        case State::LAND: return "Aterrizaje";
    }
    return "";
}

// Starts a state with its timer at zero and rolls the random values it needs. ORBIT gets a new
// wait and, through the zeroed goal wait, a new goal on its next step.
void titan_asedio::cambiar(State siguiente) {
    state = siguiente;
    elapsed = 0.0;
    if (siguiente == State::ORBIT) {
        orbit_wait = decision_rng.randf_range(0.9, 2.8);
        orbit_goal_wait = 0.0;
    } else if (siguiente == State::CHARGE || siguiente == State::WINDUP) {
        // The pace stays in force for the whole chain up to RECOVER, since only CHARGE and WINDUP
        // roll it. At 1.12 the 0.85 s windup takes about 0.76 s of real time, at 0.9 about 0.94 s.
        action_pace = decision_rng.randf_range(0.9, 1.12);
        shot_delay = decision_rng.randf_range(0.45, 0.75);
        // Built on top of shot_delay so that the charge always outlasts the shot: the bolt leaves
        // after 0.45 to 0.75 and the state ends between 0.8 and 1.4.
        charge_duration = shot_delay + decision_rng.randf_range(0.35, 0.65);
    }
}

// Takes one walking step and watches for being stuck. It may change state from APPROACH to ORBIT,
// so callers must check state again before acting on it.
void titan_asedio::caminar_hacia(const Vector3& punto, double velocidad, double delta) {
    const Vector3 antes = get_global_position();
    // Toward the nearest free point: one inside a blocker would only be pushed against.
    set_global_position(movement->move(antes, movement->free_goal(punto), velocidad * delta, delta));
    suelo();
    const double avance = plano(get_global_position() - antes).length();
    // Stuck means covering under 8% of the step asked for while still more than 0.4 from the
    // point. At speed 1.6 and 60 frames a second the step is about 0.027, so less than about 0.002
    // counts. One good frame clears the count.
    if (avance < 0.08 * velocidad * delta && plano(punto - get_global_position()).length() > 0.4)
        stalled_seconds += delta;
    else
        stalled_seconds = 0.0;
    // After 0.7 s without progress it turns the circling direction around, drops the current route
    // and asks for a new goal.
    if (stalled_seconds > 0.7) {
        orbit_direction = -orbit_direction;
        movement->reset();
        orbit_goal_wait = 0.0;
        stalled_seconds = 0.0;
        if (state == State::APPROACH) cambiar(State::ORBIT);
    }
}

void titan_asedio::elegir_meta_orbita(const Vector3& centro) {
    const Vector3 fuera = plano(get_global_position() - centro);
    const double rumbo = std::atan2(fuera.z, fuera.x);
    for (int i = 0; i < 8; ++i) {
        const double a = rumbo + orbit_direction * (0.35 + 0.25 * i);
        const Vector3 punto = centro + Vector3(std::cos(a), 0.0, std::sin(a)) * personal_radius;
        if (movement->clear(punto, punto)) {
            orbit_goal = punto;
            orbit_goal_wait = decision_rng.randf_range(0.9, 1.6);
            return;
        }
    }
    // With all eight blocked, it settles for the free point nearest to its own bearing on the
    // circle. orbit_goal is therefore set on both ways out, which ORBIT relies on when it
    // dereferences it.
    orbit_goal = movement->free_goal(centro + Vector3(std::cos(rumbo), 0.0, std::sin(rumbo)) * personal_radius);
    orbit_goal_wait = 1.0;
}

// Counts how many times in a row the same attack was chosen. The count is taken at the choice, so
// a leap called off after its windup is included.
void titan_asedio::registrar_ataque(const std::string& tipo) {
    repeated_attacks = tipo == last_attack ? repeated_attacks + 1 : 1;
    last_attack = tipo;
}

// Tosses a coin between punch and plasma, but after two of a kind it asks for the other. The punch
// also needs room, so plasma can still come a third time when the leap is not possible.
void titan_asedio::elegir_ataque(const Vector3& centro) {
    bool cuerpo_a_cuerpo = decision_rng.randf() < 0.5;
    if (repeated_attacks >= 2) cuerpo_a_cuerpo = last_attack != "punetazo";
    if (cuerpo_a_cuerpo) {
        const Vector3 aqui = get_global_position();
        const Vector3 libre = movement->free_goal(aqui);
        const Vector3 vector = plano(aqui - centro);
        // The leap starts from and returns to this spot, so the titan must already stand in free
        // space, and far enough from the player for the direction to mean something.
        if (plano(libre - aqui).length() <= 0.15 && vector.length() > 0.1) {
            Vector3 punto = centro + vector.normalized() * DISTANCIA_ATERRIZAJE;
            punto.y = aqui.y;
            // Both the landing point itself and the path to it have to be free. origin and landing
            // then stay fixed until RETURN ends, even if the player moves.
            if (movement->clear(punto, punto) && movement->clear(aqui, punto)) {
                origin = aqui;
                landing = punto;
                punch_applied = false;
                registrar_ataque("punetazo");
                cambiar(State::WINDUP);
                return;
            }
        }
    }
    registrar_ataque("plasma");
    shot_applied = false;
    cambiar(State::CHARGE);
}

void titan_asedio::fire() {
    engine::Node3D* boca = muzzle.get();
    engine::Node* padre = get_parent();
    auto* jugador3 = dynamic_cast<engine::Node3D*>(player.get());
    // Checked before the sound and the counter, so an attempt without muzzle, parent or player
    // leaves no trace.
    if (!boca || !padre || !jugador3) return;
    const Vector3 salida = boca->get_global_position();
    SonidoFX::reproducir(this, "plasma", salida);
    Vector3 direccion = jugador3->get_global_position() + ARRIBA - salida;
    // If muzzle and target coincide there is no direction to normalize, so the bolt goes where the
    // titan faces, along its -Z axis.
    direccion = direccion.length_squared() > 1e-12 ? direccion.normalized() : -get_global_basis().z.normalized();
    auto bala = std::make_unique<proyectil_plasma>();
    bala->target = como_jugador(player.get());
    bala->direction = direccion;
    bala->speed = 7.0;
    bala->damage = ranged_damage;
    bala->atacante = this;
    bala->id_atacante = get_instance_id();
    bala->origen_disparo = get_global_position();
    bala->tipo_ataque = "Plasma del titán";
    // Ownership passes to the parent here and bala is empty afterwards, hence the returned
    // pointer. Global placement comes after this because it depends on the parent.
    auto* b = padre->add_child(std::move(bala));
    b->set_global_position(salida);
    b->look_at(salida + direccion);
    shots_fired += 1;
}

// Moves by sweep rather than straight to the point, so a blocker in the path can stop a leap
// short.
void titan_asedio::barrer_hacia(const Vector3& punto) {
    set_global_position(movement->sweep(get_global_position(), punto));
    suelo();
}

// Applies this frame's share of the shove as the difference between two points on an ease curve,
// so the shares add up to EMPUJE_JUGADOR at any frame rate. Two frames of 0.1 s each give half the
// curve, 0.45 and 0.45, together 0.9.
void titan_asedio::empujar_jugador(double delta) {
    if (empuje_hecho_ >= DURACION_EMPUJE) return;
    apuntar_objetivo* jugador = como_jugador(player.get());
    // A dead player stays where he fell.
    if (!jugador || jugador->health <= 0.0) {
        empuje_hecho_ = DURACION_EMPUJE;
        return;
    }
    const double antes = m::smoothstep(0.0, DURACION_EMPUJE, empuje_hecho_);
    empuje_hecho_ = std::min(DURACION_EMPUJE, empuje_hecho_ + delta);
    const double paso = (m::smoothstep(0.0, DURACION_EMPUJE, empuje_hecho_) - antes) * EMPUJE_JUGADOR;
    const Vector3 desde = jugador->get_global_position();
    const Vector3 buscado = desde + empuje_direccion_ * paso;
    // The blockers stop him as they stop the enemies; the shove ends at the first contact.
    Vector3 hasta = movement->sweep(desde, buscado, RADIO_JUGADOR);
    if (plano(hasta - buscado).length() > 0.001) empuje_hecho_ = DURACION_EMPUJE;
    // He stays on the ground: its height where he lands, no shove where there is none.
    const Vector3 alto = ARRIBA * ALTO_SONDA_JUGADOR;
    if (auto suelo_jugador = rayo_mundo::lanzar(this, hasta + alto, hasta - alto * 2.0)) {
        hasta.y = suelo_jugador->y;
    } else if (engine::PhysicsWorld::of(get_tree())) {
        // A physics world with no ground under the target ends the shove and leaves the player
        // where he was.
        empuje_hecho_ = DURACION_EMPUJE;
        return;
    } else {
        hasta.y = desde.y;
    }
    jugador->set_global_position(hasta);
}

// Order matters here: recoil, death and a missing or dead player each end the frame early, and
// then the attack timers and the pose stand still. Otherwise it turns, runs the current state,
// applies the shove and updates the animation last.
void titan_asedio::physics_process(double delta) {
    if (retroceso_disparo->avanzar(delta, this)) return;
    if (!alive) {
        paso_base(delta);
        return;
    }
    apuntar_objetivo* jugador = como_jugador(player.get());
    if (!jugador || jugador->health <= 0.0) return;

    // Attacks run on the rolled pace; walking states run on real time.
    if (state != State::APPROACH && state != State::ORBIT)
        elapsed += delta * action_pace;
    else
        elapsed += delta;

    const Vector3 centro = jugador->get_global_position();
    const Vector3 hacia = plano(centro - get_global_position());
    if (hacia.length_squared() > 1e-9) {
        // Both signs are flipped because the titan faces -Z at angle zero. A player on its +X side
        // gives atan2(-1, 0), a quarter turn to the right.
        const double rumbo = std::atan2(-hacia.x, -hacia.z);
        girar_hacia(rumbo, GIRO, delta);
    }

    Pose pose;
    // Measured before this frame's movement, and with height included, unlike hacia.
    const double distancia = (centro - get_global_position()).length();

    switch (state) {
        case State::APPROACH: {
            Vector3 fuera = plano(get_global_position() - centro);
            if (fuera.length_squared() < 1e-9) fuera = Vector3(0, 0, 1);
            caminar_hacia(centro + fuera.normalized() * personal_radius, approach_speed, delta);
            // The state is tested again because caminar_hacia() may already have switched to
            // ORBIT, and a second switch would roll the wait anew.
            if (state == State::APPROACH && distancia < personal_radius + 0.25) cambiar(State::ORBIT);
            break;
        }
        case State::ORBIT: {
            direction_wait -= delta;
            orbit_goal_wait -= delta;
            if (direction_wait <= 0.0) {
                if (decision_rng.randf() < 0.5) {
                    orbit_direction = -orbit_direction;
                    orbit_goal_wait = 0.0;
                }
                direction_wait = decision_rng.randf_range(1.8, 4.5);
            }
            if (orbit_goal_wait <= 0.0 || !orbit_goal || plano(*orbit_goal - get_global_position()).length() < 0.25)
                elegir_meta_orbita(centro);
            caminar_hacia(*orbit_goal, velocidad_orbita(), delta);
            if (state == State::ORBIT && elapsed > orbit_wait) elegir_ataque(centro);
            break;
        }
        case State::CHARGE:
            // Tested before the end of the charge, so even a single long frame that passes both
            // times still fires once.
            if (!shot_applied && elapsed >= shot_delay) {
                shot_applied = true;
                fire();
            }
            if (elapsed > charge_duration) cambiar(State::ORBIT);
            break;
        case State::WINDUP: {
            const double u = m::smoothstep(0.0, 0.7, elapsed);
            pose.crouch = mezcla(0.045, 0.31, u);
            pose.lean = -0.4 * u;
            pose.stance = 0.26 * u;
            pose.arm = -0.65 * u;
            pose.twist = -0.18 * u;
            // The crouch is complete at 0.7 and held until 0.85. The path is checked again because
            // the way may have closed since the choice; then the leap is dropped.
            if (elapsed > 0.85) cambiar(movement->clear(get_global_position(), landing) ? State::JUMP : State::ORBIT);
            break;
        }
        case State::JUMP: {
            const double t = m::clamp(elapsed / 0.42, 0.0, 1.0);
            // Interpolates from the fixed origin instead of adding steps, so no error builds up.
            // The curve starts and ends at zero speed: a quarter of the time covers about 16% of
            // the way.
            barrer_hacia(origin + (landing - origin) * (t * t * (3.0 - 2.0 * t)));
            pose.crouch = mezcla(0.31, 0.2, t);
            pose.lean = mezcla(-0.4, -0.2, t);
            pose.stance = mezcla(0.26, -0.12, t);
            pose.twist = mezcla(-0.18, 0.22, t);
            pose.airborne = t > 0.12 && t < 0.92;
            pose.lift = 0.16 * std::sin(m::PI * t);
            pose.arm = mezcla(-0.65, 0.95, m::smoothstep(0.12, 0.9, t));
            if (t >= 1.0) cambiar(State::PUNCH);
            break;
        }
        case State::PUNCH:
            pose.crouch = 0.2;
            pose.lean = -0.2;
            pose.arm = 0.95;
            pose.twist = 0.22;
            if (!punch_applied) {
                punch_applied = true;
                // The landing distance is 1.35 and the reach 2.1, so the player escapes by moving
                // about 0.75 farther away before the blow.
                if (distancia < ALCANCE_PUNETAZO) {
                    // The shove needs no ray to find the player: from the titan
                    // outward, or along its facing when the player stands inside it.
                    const Vector3 fuera = plano(centro - get_global_position());
                    empuje_direccion_ = fuera.length_squared() > 1e-6 ? fuera.normalized()
                                                                       : plano(-get_global_basis().z).normalized();
                    empuje_hecho_ = 0.0;
                    attacks_landed += 1;
                    jugador->receive_contact_damage(punch_damage, this, "Puñetazo del titán");
                    // The damage call can leave either side dead. Leaving the switch keeps the
                    // state at PUNCH, while the shove and animation calls below still run.
                    if (!alive || jugador->health <= 0.0) break;
                }
            }
            if (elapsed > 0.16) cambiar(State::PUSHBACK);
            break;
        case State::PUSHBACK: {
            const double u = m::smoothstep(0.0, 0.32, elapsed);
            pose.crouch = mezcla(0.2, 0.34, u);
            pose.lean = mezcla(-0.2, 0.08, u);
            pose.arm = mezcla(0.95, 0.2, u);
            if (elapsed > 0.4) cambiar(State::RETURN);
            break;
        }
        case State::RETURN: {
            const double t = m::clamp(elapsed / 0.58, 0.0, 1.0);
            barrer_hacia(landing + (origin - landing) * t);
            // A parabola that is zero at both ends and peaks at 0.48 halfway. It lifts only the
            // pose; the node stays on the ground.
            pose.lift = 4.0 * 0.48 * t * (1.0 - t);
            pose.crouch = mezcla(0.34, 0.08, m::smoothstep(0.0, 0.25, t));
            pose.lean = 0.08 * (1.0 - t);
            pose.arm = 0.2 * (1.0 - t);
            pose.airborne = true;
            pose.stance = 0.06;
            if (t >= 1.0) cambiar(State::LAND);
            break;
        }
        case State::LAND:
            // Starts at the crouch RETURN ends with, dips to 0.3 in 0.12 s and rises to 0.045, the
            // Pose default that RECOVER shows, so neither change of state makes the crouch jump.
            pose.crouch = elapsed < 0.12 ? mezcla(0.08, 0.3, m::smoothstep(0.0, 0.12, elapsed))
                                         : mezcla(0.3, 0.045, m::smoothstep(0.12, 0.48, elapsed));
            pose.lean = -0.1 * std::sin(m::PI * m::clamp(elapsed / 0.48, 0.0, 1.0));
            if (elapsed > 0.48) cambiar(State::RECOVER);
            break;
        case State::RECOVER:
            if (elapsed > 0.35) cambiar(State::ORBIT);
            break;
    }

    // Runs after the switch so that a punch landed this frame starts its shove at once. It uses
    // real time, not the attack pace, and carries on into PUSHBACK.
    empujar_jugador(delta);
    const bool andando = state == State::APPROACH || state == State::ORBIT;
    motion->update(delta, andando, pose.crouch, pose.lean, pose.arm, pose.airborne, pose.lift, pose.stance, pose.twist);
}
