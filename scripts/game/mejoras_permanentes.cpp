/*
 * Prices the coin upgrades and computes their steps and totals. Prices go through the profile's
 * whole-number curve with its coin percentage, while steps follow a power of a growth factor held
 * by this catalog, per id or shared. Coin frequency is the exception: its step never grows, and
 * both the step and the total treat it so.
 */
#include "scripts/game/mejoras_permanentes.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/recurso_compartido.h"

MejorasPermanentes::MejorasPermanentes(std::shared_ptr<const PerfilBalance> perfil)
    : perfil_(perfil ? std::move(perfil) : PerfilBalance::por_defecto()) {
    nombres = {{"fuerza", "Fuerza del personaje"},
               {"vida", "Vida máxima"},
               {"monedas", "Monedas más valiosas"},
               {"frecuencia_monedas", "Frecuencia de monedas"}};
    precios_iniciales = {{"fuerza", 20}, {"vida", 30}, {"monedas", 40}, {"frecuencia_monedas", 40}};
    mejoras_iniciales = {{"fuerza", 2.0}, {"vida", 30.0}, {"monedas", 0.2}, {"frecuencia_monedas", 0.05}};
}

MejorasPermanentes MejorasPermanentes::desde_datos(const engine::Dictionary& datos,
                                                   std::shared_ptr<const PerfilBalance> perfil) {
    // Fields start at the built-in values, which serve as the fallback of each read.
    MejorasPermanentes catalogo(std::move(perfil));
    catalogo.nombres = datos_recurso::diccionario(datos, "nombres", catalogo.nombres);
    catalogo.precios_iniciales = datos_recurso::diccionario(datos, "precios_iniciales", catalogo.precios_iniciales);
    catalogo.mejoras_iniciales = datos_recurso::diccionario(datos, "mejoras_iniciales", catalogo.mejoras_iniciales);
    catalogo.crecimiento_mejora = datos_recurso::real(datos, "crecimiento_mejora", catalogo.crecimiento_mejora);
    catalogo.crecimientos = datos_recurso::diccionario(datos, "crecimientos", catalogo.crecimientos);
    return catalogo;
}

std::shared_ptr<const MejorasPermanentes> MejorasPermanentes::cargar(std::string_view ruta) {
    std::string copia(ruta);
    return recurso_compartido<MejorasPermanentes>(ruta, [copia](const engine::Dictionary& datos) {
        MejorasPermanentes catalogo = desde_datos(datos, PerfilBalance::compartido());
        catalogo.ruta = copia;
        return catalogo;
    });
}

double MejorasPermanentes::primera_mejora(std::string_view id) const {
    return datos_recurso::real(mejoras_iniciales, id, 0.0);
}

// An entry in `crecimientos` wins; an id without one uses the shared growth.
double MejorasPermanentes::factor_mejora(std::string_view id) const {
    return datos_recurso::real(crecimientos, id, crecimiento_mejora);
}

// An id without a base price starts from 0 and stays at 0 however many purchases are given.
int64_t MejorasPermanentes::precio(std::string_view id, int64_t compras) const {
    const double p = PerfilBalance::precio(datos_recurso::entero(precios_iniciales, id, 0), compras,
                                           perfil_->porcentaje_monedas());
    // At most TOPE, which a 64-bit whole number holds exactly.
    return static_cast<int64_t>(std::min(p, PerfilBalance::TOPE));
}

// With first step 2.0 and growth 1.2, the step after two purchases is 2.0 * 1.44 = 2.88. A
// negative count gives the first step.
double MejorasPermanentes::mejora(std::string_view id, int64_t compras) const {
    if (id == "frecuencia_monedas") return primera_mejora(id);
    return primera_mejora(id) *
           std::pow(factor_mejora(id), static_cast<double>(std::max<int64_t>(0, compras)));
}

double MejorasPermanentes::acumulado(std::string_view id, int64_t compras) const {
    if (compras <= 0) return 0.0;
    const double primera = primera_mejora(id);
    const double g = factor_mejora(id);
    // A growth of 1 would divide by zero in the formula below, and one very near it would lose
    // precision, so equal steps are multiplied instead.
    if (id == "frecuencia_monedas" || aproximadamente_igual(g, 1.0))
        return primera * static_cast<double>(compras);
    // Closed form of the sum of the steps from mejora(). With 2.0, growth 1.2 and three purchases:
    // 2.0 * 0.728 / 0.2 = 7.28, the same as 2.0 + 2.4 + 2.88. Changing one formula means changing
    // the other.
    return primera * (std::pow(g, static_cast<double>(compras)) - 1.0) / (g - 1.0);
}
