/*
 * Turns the loosely typed run-state dictionary into a MetaHud, field by field, so that the HUD
 * works with plain values. A value of the wrong type does not stop the conversion: depending on
 * the field it becomes an empty optional, zero, false or an empty string.
 */
#include "scripts/ui/meta_hud.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/datos_recurso.h"

using engine::Dictionary;
using engine::Variant;

namespace {

using datos_recurso::entero_si_numero;
using datos_recurso::real_si_numero;

// Seconds as the HUD's clock shows them: negative and non-finite as 0.
int64_t segundos(const Variant& v) {
    const double s = v.as_real(0.0);
    const double acotado = std::isfinite(s) ? std::max(0.0, s) : 0.0;
    // The cap keeps the cast inside int64_t, since casting a larger double is undefined behaviour.
    // The cast drops the fraction: 59.9 gives 59, while -3.0 has already become 0 above.
    return static_cast<int64_t>(std::min(acotado, 9.0e15));
}

}  // namespace

MetaHud MetaHud::de_diccionario(const Dictionary& meta) {
    MetaHud m;
    m.fase = entero_si_numero(meta.get("fase"));
    m.oleada = entero_si_numero(meta.get("oleada"));
    m.oleadas = entero_si_numero(meta.get("oleadas"));
    m.monedas = real_si_numero(meta.get("monedas"));
    m.cristales = real_si_numero(meta.get("cristales"));
    // These two are plain doubles, so a missing amount reads as 0 and cannot be told from a real
    // zero.
    m.cristales_personaje = meta.get("cristales_personaje").as_real(0.0);
    m.cristales_juego = meta.get("cristales_juego").as_real(0.0);
    m.nivel = entero_si_numero(meta.get("nivel"));
    m.experiencia = real_si_numero(meta.get("experiencia"));
    m.experiencia_maxima = real_si_numero(meta.get("experiencia_maxima"));
    const Dictionary estadisticas = meta.get_dictionary("estadisticas_fase");
    m.estadisticas.reintentos = datos_recurso::a_entero(estadisticas.get("reintentos"), 0);
    m.estadisticas.oleada_maxima = datos_recurso::a_entero(estadisticas.get("oleada_maxima"), 0);
    m.estadisticas.vida_segundos = segundos(estadisticas.get("vida_segundos"));
    m.estadisticas.total_segundos = segundos(estadisticas.get("total_segundos"));
    m.prueba = meta.get("prueba").as_bool(false);
    const Variant& nombre_jefe = meta.get("jefe_nombre");
    // A value of another type leaves the name empty instead of being turned into text.
    if (nombre_jefe.is_string()) m.jefe_nombre = nombre_jefe.as_string();
    m.jefe_vida = real_si_numero(meta.get("jefe_vida"));
    m.jefe_vida_maxima = real_si_numero(meta.get("jefe_vida_maxima"));
    return m;
}
