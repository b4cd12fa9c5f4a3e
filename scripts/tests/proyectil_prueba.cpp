/*
 * Moves a bullet by testing the whole segment of each step against enemy spheres, so a fast bullet
 * cannot skip over a target between two positions. physics_process() asks _choque_en_segmento()
 * for the earliest contact and passes it to _impactar(), which deals the damage and then either
 * redirects the bullet through try_bounce() or ends it. hit_ids ties these together: an enemy
 * recorded there is ignored by later sweeps and bounces, so a bullet hurts each one at most once.
 */
#include "scripts/tests/proyectil_prueba.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/chispas_impacto.h"

using engine::Vector3;

proyectil_prueba::proyectil_prueba() : engine::Node3D("ProyectilPrueba") {
    // Bullets move and hit before the character and the enemies act.
    set_physics_process_priority(-20);
}

void proyectil_prueba::renormalizar() {
    // direction is a public field, so it may hold anything. NaN, infinity or a length under 0.001
    // falls back to -Z, which keeps the division below valid.
    const double l2 = direction.length_squared();
    if (!std::isfinite(l2) || l2 < 0.000001)
        direction = Vector3(0, 0, -1);
    else
        direction = direction / std::sqrt(l2);
}

void proyectil_prueba::mirar_direccion() {
    // An up vector parallel to the view gives no valid basis, so X replaces Y when the flight is
    // within about 8 degrees of vertical.
    set_basis(engine::Basis::looking_at(direction, std::fabs(direction.y) > 0.99 ? Vector3(1, 0, 0) : Vector3(0, 1, 0)));
}

void proyectil_prueba::ready() {
    add_to_group("proyectiles_prueba");
    if (engine::SceneRegistry::has(ESCENA_VISUAL)) {
        if (auto visual = engine::SceneRegistry::instantiate(ESCENA_VISUAL)) {
            engine::Node* v = add_child(std::move(visual));
            if (auto* g = dynamic_cast<engine::GeometryInstance3D*>(v)) g->cast_shadow = engine::ShadowCasting::Off;
            for (auto* g : v->find_children_of_type<engine::GeometryInstance3D>("*", true))
                g->cast_shadow = engine::ShadowCasting::Off;
        }
    }
    renormalizar();
    mirar_direccion();
}

void proyectil_prueba::terminar() {
    // queue_free() deletes later, not at once; the flag stops any physics step that still comes
    // before that.
    finished = true;
    queue_free();
}

// Solves |desde + m*t - centro| = radio for t, where 0 to 1 covers the segment. From the origin to
// z = -10, with a sphere of radius 1 at z = -5: a = 100, b = -100, c = 24, disc = 400, so t_in =
// 0.4 and the contact is at z = -4. choque is written only when the result is true.
bool proyectil_prueba::_interseccion_segmento_esfera(const Vector3& desde, const Vector3& hasta, const Vector3& centro,
                                                     double radio, Choque& choque) {
    const Vector3 m = hasta - desde;
    const double a = m.length_squared();
    const Vector3 rel = desde - centro;
    const double c = rel.length_squared() - radio * radio;
    // A segment this short would divide by nearly zero below, so it is treated as a point that
    // hits only when it is inside or on the sphere.
    if (a <= 0.000001) {
        if (c > 0.0) return false;
        choque.t = 0.0;
        choque.punto = desde;
        const Vector3 n = desde - centro;
        choque.normal = n.length_squared() > 1e-12 ? n.normalized() : Vector3(0, 1, 0);
        return true;
    }
    const double b = 2.0 * rel.dot(m);
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    const double raiz = std::sqrt(disc);
    const double t_in = (-b - raiz) / (2.0 * a);
    const double t_out = (-b + raiz) / (2.0 * a);
    double t;
    // c <= 0 means the start is already inside or on the sphere, which counts as contact at once.
    if (c <= 0.0)
        t = 0.0;
    else if (t_in >= 0.0 && t_in <= 1.0)
        t = t_in;
    else if (t_out >= 0.0 && t_out <= 1.0)
        t = t_out;
    else
        return false;
    choque.t = t;
    choque.punto = desde + m * t;
    const Vector3 n = choque.punto - centro;
    choque.normal = n.length_squared() > 1e-12 ? n.normalized() : (-m).normalized();
    return true;
}

bool proyectil_prueba::_choque_en_segmento(const Vector3& desde, const Vector3& hasta, Choque& choque) const {
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return false;
    bool hay = false;
    for (engine::Node* n : arbol->get_nodes_in_group("enemigos_prueba")) {
        if (!objetivos::vivo(n)) continue;
        if (std::find(hit_ids.begin(), hit_ids.end(), n->get_instance_id()) != hit_ids.end()) continue;
        Choque c;
        if (!_interseccion_segmento_esfera(desde, hasta, objetivos::punto_mira(n), objetivos::radio(n) + MARGEN_ESFERA,
                                           c))
            continue;
        // Contacts compare by their fraction of the same segment. The strict test keeps the enemy
        // listed first when two are equal.
        if (!hay || c.t < choque.t) {
            choque = c;
            choque.victima = n;
            choque.inicio = desde;
            hay = true;
        }
    }
    return hay;
}

// True means the bullet has used up its step, by bouncing or by ending. False means the victim did
// not count: not an enemy, already dead or already hit.
bool proyectil_prueba::_impactar(engine::Node* victima, const Vector3& punto, const Vector3& normal) {
    ObjetivoEnemigo* enemigo = objetivos::como_enemigo(victima);
    if (!enemigo || !enemigo->alive) return false;
    const uint64_t id = victima->get_instance_id();
    if (std::find(hit_ids.begin(), hit_ids.end(), id) != hit_ids.end()) return false;
    if (engine::Node* padre = get_parent())
        chispas_impacto::crear(padre, punto, normal, victima->is_in_group("drones_interceptores") ? 1.6 : 1.0);
    // Recorded before the bounce search below, which would otherwise pick this same enemy at
    // distance zero or close to it.
    hit_ids.push_back(id);
    ServiciosJugador::reproducir(this, "impacto", punto);
    // Damage emits signals whose listeners may destroy the victim, so the reference is checked
    // before the pointer is used again.
    engine::ObjectRef<engine::Node> ref(victima);
    enemigo->take_damage(damage);
    if (ref.is_valid()) retroceso(victima);
    if (try_bounce()) return true;
    terminar();
    return true;
}

bool proyectil_prueba::try_bounce() {
    // A bounce needs an entry in both lists, so the shorter one sets how many there are.
    const size_t n = std::min(bounce_damage.size(), bounce_range.size());
    if (bounce_index < 0 || static_cast<size_t>(bounce_index) >= n) return false;
    // Both factors apply to the base values, not to the previous bounce: base_range 10 with 0.5
    // reaches 5, and base_damage 20 with 0.5 deals 10.
    const double reach = base_range * bounce_range[bounce_index];
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return false;
    const Vector3 aqui = get_global_position();
    engine::Node* mejor = nullptr;
    double mejor_d = 0.0;
    Vector3 mejor_p;
    for (engine::Node* e : arbol->get_nodes_in_group("enemigos_prueba")) {
        if (!objetivos::vivo(e)) continue;
        if (std::find(hit_ids.begin(), hit_ids.end(), e->get_instance_id()) != hit_ids.end()) continue;
        const Vector3 p = objetivos::punto_mira(e);
        const double d = aqui.distance_to(p);
        // Written as a negation so that a NaN distance is rejected too.
        if (!(d <= reach)) continue;
        if (!mejor || d <= mejor_d) {  // on equal distance the later one
            mejor = e;
            mejor_d = d;
            mejor_p = p;
        }
    }
    if (!mejor) return false;
    const Vector3 hacia = mejor_p - aqui;
    const double l2 = hacia.length_squared();
    // A target at the bullet's own position gives no direction to fly in. No field has changed
    // yet, so a false return leaves the bullet as it was.
    if (!std::isfinite(l2) || l2 < 0.000001) return false;
    direction = hacia / std::sqrt(l2);
    damage = base_damage * bounce_damage[bounce_index];
    remaining = reach;
    bounce_index += 1;
    mirar_direccion();
    return true;
}

void proyectil_prueba::physics_process(double delta) {
    if (finished) return;
    renormalizar();
    if (primer_paso_) {
        primer_paso_ = false;
        // The infinite default means no extra sweep. A finite point makes the first step also test
        // the stretch from there to the bullet's current position.
        if (origen_barrido.is_finite()) {
            Choque c;
            if (_choque_en_segmento(origen_barrido, get_global_position(), c)) {
                set_global_position(c.punto);
                if (_impactar(c.victima, c.punto, c.normal)) return;
            }
        }
    }
    // The last step is shortened to the range left. At speed 45 and 1/60 s a step is 0.75, so a
    // range of 10 takes 13 full steps and one of 0.25.
    const double distancia = std::min(speed * std::max(0.0, delta), remaining);
    const Vector3 desde = get_global_position();
    const Vector3 hasta = desde + direction * distancia;
    Choque c;
    if (_choque_en_segmento(desde, hasta, c)) {
        set_global_position(c.punto);
        // The rest of the step is not flown, even after a bounce; the new direction takes effect
        // on the next step.
        _impactar(c.victima, c.punto, c.normal);
        return;
    }
    set_global_position(hasta);
    remaining = std::max(0.0, remaining - distancia);
    if (remaining <= 0.0) terminar();
}
