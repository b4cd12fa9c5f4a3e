/*
 * Converts the HUD readout between its struct and its dictionary form. An empty optional is
 * written as nil, and nil reads back as empty, so missing values survive the trip in both
 * directions.
 */
#include "scripts/ui/lectura_hud.h"

#include "scripts/game/datos_recurso.h"

using engine::Dictionary;
using engine::Variant;

namespace {

using datos_recurso::entero_si_numero;
using datos_recurso::real_si_numero;

template <class T>
Variant opcional(const std::optional<T>& valor) {
    // A default-built Variant is nil, the mark for a missing value.
    return valor ? Variant(*valor) : Variant();
}

}  // namespace

LecturaHud LecturaHud::de_diccionario(const Dictionary& datos) {
    LecturaHud l;
    l.vida = real_si_numero(datos.get("vida"));
    l.vida_maxima = real_si_numero(datos.get("vida_maxima"));
    if (const Variant& arma = datos.get("arma"); arma.is_string()) l.arma = arma.as_string();
    l.municion = entero_si_numero(datos.get("municion"));
    l.municion_maxima = entero_si_numero(datos.get("municion_maxima"));
    l.municion_izquierda = entero_si_numero(datos.get("municion_izquierda"));
    l.recarga = real_si_numero(datos.get("recarga"));
    // Unlike the other fields this one has no missing state: without a usable value it becomes
    // false.
    l.objetivo = datos.get("objetivo").as_bool(false);
    return l;
}

Dictionary LecturaHud::a_diccionario() const {
    Dictionary d{{"vida", opcional(vida)},
                 {"vida_maxima", opcional(vida_maxima)},
                 {"arma", opcional(arma)},
                 {"municion", opcional(municion)},
                 {"municion_maxima", opcional(municion_maxima)},
                 {"recarga", opcional(recarga)},
                 {"objetivo", objetivo}};
    // The key is left out instead of written as nil, so its presence alone tells readers that
    // there is a left gun.
    if (municion_izquierda) d.set("municion_izquierda", *municion_izquierda);
    return d;
}
