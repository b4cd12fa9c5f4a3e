/*
 * Eases a value toward its target: configurar stores the start and the target, avanzar blends them
 * by elapsed time, and fijar leaves the glide finished.
 */
#include "scripts/environment/transicion_ambiental.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace {

// Non-finite targets count as 0 so that the value never leaves 0..1.
double en_rango(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

}  // namespace

void TransicionAmbiental::configurar(double nuevo) {
    nuevo = en_rango(nuevo);
    if (!iniciado) {
        fijar(nuevo);
        iniciado = true;
        return;
    }
    // The storm passes its target every frame; restarting the clock each time would stall the
    // glide.
    if (engine::math::is_equal_approx(objetivo, nuevo)) return;
    desde = valor;
    objetivo = nuevo;
    transcurrido = 0.0;
}

bool TransicionAmbiental::avanzar(double delta) {
    if (transcurrido >= DURACION) return false;
    transcurrido = std::min(DURACION, transcurrido + (delta > 0.0 ? delta : 0.0));
    // From 0 to 1, after 1 of the 4 seconds, the value is 0.156.
    valor = en_rango(desde + (objetivo - desde) * engine::math::smoothstep(0.0, 1.0, transcurrido / DURACION));
    return true;
}

void TransicionAmbiental::fijar(double nuevo) {
    valor = en_rango(nuevo);
    desde = valor;
    objetivo = valor;
    transcurrido = DURACION;
    iniciado = true;
}
