/*
 * Prices character upgrades and computes their steps, totals and capped results. An id's price
 * growth depends on whether it is on the fixed list, with the balance profile's percentage for the
 * rest. Damage and life steps compound through the profile curves and the other steps are flat.
 * Caps are applied both to the total bought and to a value being raised, and for luck these two
 * caps differ.
 */
#include "scripts/game/mejoras_personaje.h"

#include <algorithm>

#include "scripts/game/datos_recurso.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/recurso_compartido.h"

namespace {

constexpr double TOPE_PUNTERIA = 12.0;
// Bounds what purchases alone add up to in acumulado(); TOPE_SUERTE bounds the whole value in
// aplicar(), which may hold more than purchases.
constexpr double TOPE_SUERTE_TOTAL = 0.77;
constexpr double TOPE_SUERTE = 0.8;
constexpr double TOPE_ESQUIVA = 0.5;

}  // namespace

MejorasPersonaje::MejorasPersonaje(std::shared_ptr<const PerfilBalance> perfil)
    : perfil_(perfil ? std::move(perfil) : PerfilBalance::por_defecto()) {
    nombres = {{"suerte", "Suerte"},
               {"defensa", "Defensa"},
               {"esquiva", "Esquiva"},
               {"recuperacion", "Regeneración de vida"},
               {"valor_cristal", "Valor de cristales de personaje"},
               {"frecuencia_cristal", "Frecuencia de cristales de personaje"},
               {"vida", "Vida del personaje"},
               {"dano", "Daño del personaje"},
               {"experiencia", "Experiencia obtenida"},
               {"requisito", "Reducción de XP necesaria"}};
    precios = {{"suerte", 100},       {"defensa", 100},           {"esquiva", 100}, {"recuperacion", 100},
               {"valor_cristal", 15}, {"frecuencia_cristal", 15}, {"vida", 12},     {"dano", 10},
               {"experiencia", 10},   {"requisito", 15}};
    aumentos = {{"suerte", 0.01},       {"defensa", 2.5},            {"esquiva", 0.005}, {"recuperacion", 1.0},
                {"valor_cristal", 0.2}, {"frecuencia_cristal", 0.05}, {"vida", 30.0},     {"dano", 2.0},
                {"experiencia", 0.05},  {"requisito", 0.05}};
}

MejorasPersonaje MejorasPersonaje::desde_datos(const engine::Dictionary& datos,
                                               std::shared_ptr<const PerfilBalance> perfil) {
    MejorasPersonaje catalogo(std::move(perfil));
    catalogo.leer_tablas(datos);
    // The fixed list may come from data, and porcentaje() reads it, so editing it changes prices
    // as well as where an id is sold.
    catalogo.FIJOS = datos_recurso::textos(datos, "FIJOS", catalogo.FIJOS);
    catalogo.reduccion_maxima = datos_recurso::real(datos, "reduccion_maxima", catalogo.reduccion_maxima);
    catalogo.crecimiento_dano = datos_recurso::real(datos, "crecimiento_dano", catalogo.crecimiento_dano);
    return catalogo;
}

std::shared_ptr<const MejorasPersonaje> MejorasPersonaje::cargar(std::string_view ruta) {
    std::string copia(ruta);
    return recurso_compartido<MejorasPersonaje>(ruta, [copia](const engine::Dictionary& datos) {
        MejorasPersonaje catalogo = desde_datos(datos, PerfilBalance::compartido());
        catalogo.ruta = copia;
        return catalogo;
    });
}

bool MejorasPersonaje::es_fijo(std::string_view id) const {
    return std::find(FIJOS.begin(), FIJOS.end(), id) != FIJOS.end();
}

// The order matters: "punteria" is settled before the list is consulted, and "suerte" gets 150
// only while it is on the list; taken off, it grows at the profile's normal percentage.
int64_t MejorasPersonaje::porcentaje(std::string_view id) const {
    if (id == "punteria") return 200;
    if (es_fijo(id)) return id == "suerte" ? 150 : 120;
    return perfil_->porcentaje_normal();
}

double MejorasPersonaje::factor_dano() const {
    return crecimiento_dano > 0.0 ? crecimiento_dano : perfil_->factor_dano();
}

// Luck at base 100 and 150 percent costs 100, 150, 225, then 338, since each step rounds up. The
// halving for "valor_cristal" follows the rounding and can leave half a crystal.
double MejorasPersonaje::precio(std::string_view id, int64_t compras) const {
    const double p = PerfilBalance::precio(precio_base(id), compras, porcentaje(id));
    return id == "valor_cristal" ? p * 0.5 : p;
}

// Damage may use this catalog's own growth, but life always takes the profile's. The step is not
// trimmed near a cap, so it can exceed what aplicar() really adds.
double MejorasPersonaje::mejora(std::string_view id, int64_t compras) const {
    if (id == "dano") return PerfilBalance::mejora(aumento(id), compras, factor_dano());
    if (id == "vida") return PerfilBalance::mejora(aumento(id), compras, perfil_->factor_vida());
    return aumento(id);
}

// Caps cut the flat totals: 120 dodge purchases would be 0.6 and give 0.5, and 80 luck purchases
// would be 0.8 and give 0.77. Damage and life return earlier, bounded only by the profile curve.
double MejorasPersonaje::acumulado(std::string_view id, int64_t compras) const {
    if (id == "dano") return PerfilBalance::acumulado(aumento(id), compras, factor_dano());
    if (id == "vida") return PerfilBalance::acumulado(aumento(id), compras, perfil_->factor_vida());
    const double v = aumento(id) * static_cast<double>(std::max<int64_t>(0, compras));
    if (id == "punteria") return std::min(TOPE_PUNTERIA, v);
    if (id == "suerte") return std::min(TOPE_SUERTE_TOTAL, v);
    if (id == "esquiva") return std::min(TOPE_ESQUIVA, v);
    if (id == "requisito") return std::min(reduccion_maxima, v);
    return v;
}

// Caps the resulting value, not the step: luck at 0.795 plus 0.01 becomes 0.8. "requisito" holds
// the reduction itself, so it rises towards reduccion_maxima.
double MejorasPersonaje::aplicar(std::string_view id, double valor, double aumento) const {
    const double v = valor + aumento;
    if (id == "punteria") return std::min(TOPE_PUNTERIA, v);
    if (id == "suerte") return std::min(TOPE_SUERTE, v);
    if (id == "esquiva") return std::min(TOPE_ESQUIVA, v);
    if (id == "requisito") return std::min(reduccion_maxima, v);
    return v;
}
