/*
 * Reads the loot rates from data, passing each member's default as the fallback, and rolls
 * fractional rates into whole amounts. cargar shares one instance per path through
 * recurso_compartido.
 */
#include "scripts/game/reglas_botin.h"

#include <cmath>

#include "engine/core/random.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

ReglasBotin ReglasBotin::desde_datos(const engine::Dictionary& datos) {
    ReglasBotin reglas;
    reglas.probabilidad_moneda = datos_recurso::real(datos, "probabilidad_moneda", reglas.probabilidad_moneda);
    reglas.probabilidad_cristal_arma =
        datos_recurso::real(datos, "probabilidad_cristal_arma", reglas.probabilidad_cristal_arma);
    reglas.probabilidad_cristal_personaje =
        datos_recurso::real(datos, "probabilidad_cristal_personaje", reglas.probabilidad_cristal_personaje);
    reglas.cristales_por_caida = datos_recurso::entero(datos, "cristales_por_caida", reglas.cristales_por_caida);
    return reglas;
}

std::shared_ptr<const ReglasBotin> ReglasBotin::cargar(std::string_view ruta) {
    return recurso_compartido<ReglasBotin>(ruta, &ReglasBotin::desde_datos);
}

int64_t ReglasBotin::cantidad(double frecuencia, engine::RandomNumberGenerator& rng) {
    // Infinity and NaN are refused here, before the floor and the integer conversion.
    if (!std::isfinite(frecuencia) || frecuencia <= 0.0) return 0;
    const double tasa = ajustar_paso_divisa(frecuencia);
    const double entera = std::floor(tasa);
    const double fraccion = tasa - entera;
    int64_t resultado = datos_recurso::a_entero(engine::Variant(entera));
    // A rate of 2.4 gives 3 when the draw falls below 0.4 and 2 otherwise, so the average stays
    // 2.4.
    if (fraccion > 0.0 && rng.randf() < fraccion) ++resultado;
    return resultado;
}
