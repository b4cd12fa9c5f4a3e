/*
 * Turns one shot into a volley of pellet nodes spawned at the muzzle marker and parented beside
 * the shooter. Each step first copies the run's upgrades, lets the base class run its clocks, then
 * picks the gun whose turn it is. Damage, range, spread and speed are frozen into members before
 * the spawn loop, so the pellets of one volley share them. Spending the charge comes after the
 * spawn, and next_left carries the turn into the next call.
 */
#include "scripts/characters/pirata/disparo_trabuco.h"

#include <algorithm>
#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/pirata/perdigon.h"
#include "scripts/characters/rig_personaje.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"

using engine::Vector3;
namespace m = engine::math;

namespace {
using rig_personaje::hijo3d;
// Rejects NaN, infinite and near-zero vectors (length up to 1e-6), so what passes can be
// normalized.
bool util(const Vector3& v) { return v.is_finite() && v.length_squared() > 1e-12; }
}  // namespace

disparo_trabuco::disparo_trabuco() {
    weapon_damage = 13.5;
    shots_per_second = 1.0;
    reload_seconds = 3.0;
    max_range = 5.0;
    projectile_speed = VELOCIDAD_BASE;
    magazine_capacity = 1;
    ammunition = left_ammunition = 1;
    perdigones = 10;
    dispersion = 20.0;
    _rng.randomize();
}

// Each pellet carries weapon_damage in full but only a share of the character's own damage: with
// 22.5 and 10 pellets, 13.5 + 22.5 / 10 = 15.75. The floor of 1 prevents a division by zero.
double disparo_trabuco::dano_por_perdigon(double dano_personaje) const {
    return weapon_damage + dano_personaje / static_cast<double>(std::max<int64_t>(1, perdigones));
}

double disparo_trabuco::dano_por_descarga(double dano_personaje) const {
    return dano_por_perdigon(dano_personaje) * static_cast<double>(std::max<int64_t>(1, perdigones));
}

void disparo_trabuco::sincronizar_mejoras() {
    using E = EstadoPartida;
    perdigones = E::perdigones_pirata();
    dispersion = E::concentracion_pirata();
    const int64_t capacidad = E::cargas_pirata();
    if (capacidad != magazine_capacity) {
        // A larger capacity fills only at the next reload.
        magazine_capacity = capacidad;
        // min can only lower the count: a drop in capacity from 3 to 2 cuts a full gun to 2.
        ammunition = std::min(ammunition, capacidad);
        left_ammunition = std::min(left_ammunition, capacidad);
    }
    const bool doble = E::compras_de(E::compras_arma, "doble") > 0;
    // Acts on the change alone, so the second gun gets its full load once; doing it on every step
    // would keep refilling it.
    if (doble && !dual) {
        dual = true;
        left_ammunition = magazine_capacity;
    } else if (!doble && dual) {
        dual = false;
        if (engine::Node3D* izquierda = left_gun.get()) izquierda->hide();
    }
}

void disparo_trabuco::iniciar_recarga(engine::Node3D* model) {
    if (reload_remaining > 0.0) return;
    disparo_prueba::iniciar_recarga(model);
}

// grados is the full opening angle, so 20 allows 10 degrees off the axis; u1 = 0.25 gives
// sqrt(0.25) * 10 = 5 degrees. A zero, negative or NaN angle returns the axis itself.
Vector3 disparo_trabuco::_direccion_cono(const Vector3& base, double grados) {
    const Vector3 b = vectores::normalizado(base);
    if (!(grados > 0.0) || b == Vector3()) return b;
    const double mitad = m::deg_to_rad(grados) / 2.0;
    const double u1 = _rng.randf();
    const double u2 = _rng.randf();
    // The square root spreads the pellets evenly over the cone's cross-section.
    const double angulo = std::sqrt(u1) * mitad;
    const double azimut = u2 * 2.0 * m::PI;
    // A cross product with a parallel vector vanishes, so an axis within about 18 degrees of
    // vertical takes X as its reference instead of Y.
    const Vector3 referencia = std::fabs(b.dot(Vector3(0, 1, 0))) < 0.95 ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 tangente = vectores::normalizado(b.cross(referencia));
    const Vector3 bitangente = vectores::normalizado(b.cross(tangente));
    const Vector3 d = b * std::cos(angulo) +
                      (tangente * std::cos(azimut) + bitangente * std::sin(azimut)) * std::sin(angulo);
    return util(d) ? d.normalized() : b;
}

void disparo_trabuco::advance(double delta, apuntar_objetivo* model, engine::Node* target, bool ready_to_fire) {
    sincronizar_mejoras();
    // Its capacity is at least one charge, so the base's refill is its own.
    if (correr_relojes(delta, model)) return;
    // Tested before ready_to_fire and the target, so two empty guns reload even with nothing to
    // shoot at.
    if (dual && ammunition <= 0 && left_ammunition <= 0) {
        iniciar_recarga(model);
        return;
    }
    if (!ready_to_fire || !objetivos::vivo(target) || cooldown > 0.0 || !model) return;

    bool izquierda = dual && next_left;
    bool cierre_forzado = false;
    if (dual) {
        const int64_t turno = izquierda ? left_ammunition : ammunition;
        const int64_t otro = izquierda ? ammunition : left_ammunition;
        // An empty gun passes its turn to a loaded one. cierre_forzado then forces a reload after
        // this shot, whatever next_left says.
        if (turno <= 0 && otro > 0) {
            izquierda = !izquierda;
            cierre_forzado = true;
        }
    }
    if ((izquierda ? left_ammunition : ammunition) <= 0) {
        iniciar_recarga(model);
        return;
    }
    engine::Node3D* arma = izquierda ? left_gun.get() : hijo3d(model, "Pistola");
    engine::Node3D* boca = hijo3d(arma, "SalidaProyectil");
    if (!arma || !boca) return;  // no muzzle: no discharge, no charge spent

    const Vector3 salida = boca->get_global_position();
    Vector3 base = objetivos::punto_mira(target) - salida;
    // A target right at the muzzle gives no direction: the shot then follows the model's facing,
    // and world -Z if that fails too.
    if (!util(base)) base = -model->get_global_basis().z;
    if (!util(base)) base = Vector3(0, 0, -1);
    base = base.normalized();

    // One id per volley, shared by its pellets and handed on with their knockback.
    _disparo_actual = _siguiente_disparo;
    _siguiente_disparo += 1;
    _perdigones_disparo = std::clamp<int64_t>(perdigones, 1, MAX_PERDIGONES);
    _dano_disparo = dano_por_perdigon(model->contact_damage);
    _alcance_disparo = max_range;
    _dispersion_disparo = dispersion;
    _velocidad_disparo = velocidad_efectiva();

    // The push is flattened to the ground plane; a vertical shot uses the model's facing instead.
    Vector3 empuje(base.x, 0.0, base.z);
    if (!util(empuje)) empuje = Vector3(-model->get_global_basis().z.x, 0.0, -model->get_global_basis().z.z);
    empuje = vectores::normalizado(empuje);

    if (engine::Node* padre = model->get_parent()) {
        for (int64_t i = 0; i < _perdigones_disparo; ++i) {
            auto* p = padre->add_child<perdigon>();
            p->set_global_position(salida);
            // Pellet 0 always flies at the aim point.
            p->direction = i == 0 ? base : _direccion_cono(base, _dispersion_disparo);
            p->origen_barrido = model->get_global_position();
            p->damage = p->base_damage = _dano_disparo;
            p->base_range = p->remaining = _alcance_disparo;
            p->bounce_damage.clear();
            p->bounce_range.clear();
            p->speed = _velocidad_disparo;
            p->shot_id = _disparo_actual;
            p->retroceso_distancia = RETROCESO_PERDIGON;
            p->retroceso_direccion = empuje;
            const Vector3& d = p->direction;
            p->set_basis(engine::Basis::looking_at(d, std::fabs(d.y) > 0.99 ? Vector3(1, 0, 0) : Vector3(0, 1, 0)));
        }
    }
    gastar_disparo(model, target, izquierda, "trabuco", salida);
    if (dual) next_left = !izquierda;
    // With two single-charge guns, the right one fires and next_left becomes true, so no reload
    // starts; the left one then fires, next_left turns false and both reload together.
    const bool recargar = cierre_forzado || (!dual && ammunition <= 0) ||
                          (dual && (ammunition <= 0 || left_ammunition <= 0) && !next_left);
    if (recargar) iniciar_recarga(model);
}
