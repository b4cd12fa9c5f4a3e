/*
 * Holds the growth curves that upgrade catalogs share and the profile that tunes them. Prices are
 * computed in whole numbers with rounding at each step, gains in floating point with a closed
 * formula, and both have upper stops.
 */
#include "scripts/game/perfil_balance.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

PerfilBalance PerfilBalance::desde_datos(const engine::Dictionary& datos) {
    PerfilBalance perfil;
    perfil.id = datos_recurso::texto(datos, "id", perfil.id);
    perfil.precio_normal_porcentaje =
        datos_recurso::entero(datos, "precio_normal_porcentaje", perfil.precio_normal_porcentaje);
    perfil.precio_monedas_porcentaje =
        datos_recurso::entero(datos, "precio_monedas_porcentaje", perfil.precio_monedas_porcentaje);
    perfil.crecimiento_dano = datos_recurso::real(datos, "crecimiento_dano", perfil.crecimiento_dano);
    perfil.crecimiento_vida = datos_recurso::real(datos, "crecimiento_vida", perfil.crecimiento_vida);
    perfil.objetivo_segundos_fase10 =
        datos_recurso::real(datos, "objetivo_segundos_fase10", perfil.objetivo_segundos_fase10);
    return perfil;
}

std::shared_ptr<const PerfilBalance> PerfilBalance::cargar(std::string_view ruta) {
    return recurso_compartido<PerfilBalance>(ruta, &PerfilBalance::desde_datos);
}

std::shared_ptr<const PerfilBalance> PerfilBalance::compartido() {
    return cargar(RUTA);
}

// Built once on first use and shared by all callers; unlike compartido(), it reads no data.
std::shared_ptr<const PerfilBalance> PerfilBalance::por_defecto() {
    static const std::shared_ptr<const PerfilBalance> perfil = std::make_shared<const PerfilBalance>();
    return perfil;
}

// Adding 99 before dividing rounds up: base 8 at 115 percent gives 1019 / 100 = 10, then 12.
double PerfilBalance::precio(int64_t base, int64_t compras, int64_t porcentaje) {
    // A price never runs negative: negative data would make the loop diverge
    // below zero, past any guard.
    __int128 c = std::max<int64_t>(0, base);
    const __int128 p = std::max<int64_t>(0, porcentaje);
    for (int64_t i = 0; i < std::max<int64_t>(0, compras); ++i) {
        if (c > LIMITE_PRECIO) return TOPE;
        // 128 bits: at most LIMITE_PRECIO times a 64-bit percentage.
        const __int128 siguiente = (c * p + 99) / 100;
        // Reached at 100 percent, at price 0, or when rounding up holds a shrinking price, such as
        // 1 at 50 percent.
        if (siguiente == c) break;  // a fixed point: later steps change nothing
        c = siguiente;
    }
    return static_cast<double>(c);
}

double PerfilBalance::mejora(double base, int64_t compras, double crecimiento) {
    // Past LIMITE_EXPONENTE purchases the step stops growing.
    const int64_t e = std::min(std::max<int64_t>(0, compras), LIMITE_EXPONENTE);
    return std::min(TOPE, base * std::pow(crecimiento, static_cast<double>(e)));
}

double PerfilBalance::acumulado(double base, int64_t compras, double crecimiento) {
    if (compras <= 0) return 0.0;
    // Growth 1 would divide by zero below.
    if (aproximadamente_igual(crecimiento, 1.0)) return base * static_cast<double>(compras);
    const int64_t e = std::min(compras, LIMITE_EXPONENTE);
    // Sum of the compounding steps: base 2, growth 1.5 and three purchases give 2 * 2.375 / 0.5 =
    // 9.5, which is 2 + 3 + 4.5. Purchases beyond the exponent limit add nothing to it.
    return std::min(TOPE, base * (std::pow(crecimiento, static_cast<double>(e)) - 1.0) / (crecimiento - 1.0));
}
