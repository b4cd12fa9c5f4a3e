/*
 * Splits a knockback in two: aplicar() fixes where the slide starts and ends, and avanzar() plays
 * it out step by step. They share origen, destino, elapsed and activo, so a further push of the
 * same shot during a slide restarts its clock but carries on from its old goal. The allowance in
 * acumulado starts again with each new shot id.
 */
#include "scripts/enemies/retroceso_disparo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/math/math_util.h"
#include "scripts/enemies/rayo_mundo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"
#include "scripts/tests/enemigo_esfera.h"

using engine::Vector3;

namespace {
constexpr double ALTURA_RAYO = 0.6;
}

void retroceso_disparo::aplicar(enemigo_esfera* enemigo, int64_t shot_id, const Vector3& direccion, double cantidad) {
    if (!enemigo || !enemigo->alive || !(cantidad > 0.0)) return;
    if (shot_id != shot_actual) {
        shot_actual = shot_id;
        acumulado = 0.0;
        activo = false;
        destino = enemigo->get_global_position();
    }
    // Pushes of 0.7 and 0.6 from one shot are granted 0.7 and then 0.3. The jefe share is taken
    // afterwards, so the allowance is spent at the full amount.
    const double concedido = std::min(cantidad, std::max(0.0, LIMITE_POR_DISPARO - acumulado));
    if (concedido <= 0.000001) return;
    acumulado += concedido;
    const double empuje = enemigo->get_meta("jefe", false).as_bool() ? concedido * PARTE_JEFE : concedido;

    Vector3 dir(direccion.x, 0.0, direccion.z);
    if (!dir.is_finite() || dir.length_squared() < 0.000001) {
        const Vector3 z = enemigo->get_global_basis().z;
        dir = Vector3(-z.x, 0.0, -z.z);
        if (!dir.is_finite() || dir.length_squared() < 0.000001) return;
    }
    dir = dir.normalized();

    const Vector3 actual = enemigo->get_global_position();
    const Vector3 inicio = activo ? destino : actual;
    origen = actual;
    Vector3 objetivo = inicio + dir * empuje;

    if (const auto* campo = enemigo->campo_navigation()) {
        if (*campo) objetivo = (*campo)->sweep(origen, objetivo, (*campo)->radius);
    } else {
        const Vector3 arriba(0.0, ALTURA_RAYO, 0.0);
        if (auto golpe = rayo_mundo::lanzar(enemigo, origen + arriba, objetivo + arriba)) objetivo = *golpe - arriba;
    }
    // The slide stays level at the height of its start, whatever the sweep or ray returned.
    objetivo.y = origen.y;
    destino = objetivo;
    elapsed = 0.0;
    activo = true;
}

bool retroceso_disparo::avanzar(double delta, enemigo_esfera* enemigo) {
    if (!activo) return false;
    if (!enemigo || !enemigo->alive) {
        activo = false;
        return false;
    }
    elapsed += std::max(0.0, delta);
    const double t = engine::math::clamp(elapsed / DURACION, 0.0, 1.0);
    // Cubic ease-out: halfway through DURACION, t is 0.5 and 0.875 of the path is already covered.
    // Past DURACION t stays at 1, which holds the enemy on destino.
    const double suave = 1.0 - std::pow(1.0 - t, 3.0);
    enemigo->set_global_position(origen + (destino - origen) * suave);
    // Fifteen summed 1/60 steps fall a hair short of 0.25 s; the tolerance
    // keeps the hold from lasting one step more.
    if (elapsed >= DURACION + RECUPERACION - 1e-9) {
        activo = false;
        enemigo->set_global_position(destino);
    }
    return true;
}
