/*
 * Holds a target strength that is set by hand or drawn at random, with a countdown to the next
 * draw. configurar picks the mode, avanzar runs the countdown, and capturar and restaurar carry
 * the whole state, generator included, through a dictionary.
 */
#include "scripts/environment/variacion_meteorologica.h"

#include <algorithm>
#include <cmath>

namespace {

double en_rango(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

}  // namespace

VariacionMeteorologica::VariacionMeteorologica(double intervalo_min_, double intervalo_max_)
    : intervalo_min(intervalo_min_), intervalo_max(intervalo_max_) {}

void VariacionMeteorologica::configurar(bool aleatorio, double manual) {
    // Only the switch into random mode draws, so repeated calls keep the running target and wait.
    if (aleatorio && !activo) sortear();
    activo = aleatorio;
    if (!activo) objetivo = en_rango(manual);
}

void VariacionMeteorologica::avanzar(double delta) {
    if (!activo) return;
    restante -= delta > 0.0 ? delta : 0.0;
    // Written as a negation so that a NaN wait draws anew instead of never ending.
    if (!(restante > 0.0)) sortear();
}

void VariacionMeteorologica::sortear() {
    objetivo = rng.randf();
    restante = rng.randf_range(intervalo_min, intervalo_max);
}

engine::Dictionary VariacionMeteorologica::capturar() const {
    return {{"activo", activo},
            {"objetivo", objetivo},
            {"restante", restante},
            {"estado_rng", static_cast<int64_t>(rng.state())}};
}

void VariacionMeteorologica::restaurar(const engine::Dictionary& datos) {
    activo = datos.get_bool("activo", activo);
    objetivo = en_rango(datos.get_real("objetivo", objetivo));
    // A negative or non-finite wait from a bad snapshot draws at the next step.
    const double espera = datos.get_real("restante", restante);
    restante = std::isfinite(espera) ? std::max(0.0, espera) : 0.0;
    if (datos.has("estado_rng")) rng.set_state(static_cast<uint64_t>(datos.get_int("estado_rng")));
}
