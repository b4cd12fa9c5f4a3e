/*
 * Prices weapon upgrades and works out what they give: the next step, the sum of the steps bought,
 * and a stat after a step with its cap applied. Tables start from built-in values that loaded data
 * may replace. Price growth comes from the balance profile, and so does damage growth unless the
 * catalog sets its own. Fire rate and magazine size have caps that follow the magazine tier, so
 * those two depend on the run state when no tier is passed.
 */
#include "scripts/game/mejoras_armas.h"

#include <algorithm>

#include "scripts/game/datos_recurso.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/recurso_compartido.h"
#include "scripts/ui/estado_partida.h"

namespace {

// The entry of a per-tier list for a tier clamped to the list.
template <class T>
T por_nivel(const std::vector<T>& lista, int64_t nivel) {
    // A list of 3 with tier 7 gives the entry at index 2, and a negative tier gives the first. The
    // list must not be empty: the last index would be -1 and the clamp bounds would cross, so
    // callers test for that first.
    const int64_t ultimo = static_cast<int64_t>(lista.size()) - 1;
    return lista[static_cast<std::size_t>(std::clamp<int64_t>(nivel, 0, ultimo))];
}

}  // namespace

MejorasArmas::MejorasArmas(std::shared_ptr<const PerfilBalance> perfil)
    : perfil_(perfil ? std::move(perfil) : PerfilBalance::por_defecto()) {
    nombres = {{"alcance", "Alcance del arma"},
               {"cadencia", "Cadencia"},
               {"cargador", "Tamaño del cargador"},
               {"dano", "Daño del arma"},
               {"recarga", "Recarga rápida"},
               {"velocidad", "Velocidad del proyectil"},
               {"valor_cristal", "Valor de cristales"},
               {"frecuencia_cristal", "Frecuencia de cristales de arma"},
               {"dano_rebote", "Daño de rebotes"},
               {"alcance_rebote", "Alcance de rebotes"}};
    precios = {{"alcance", 8},        {"cadencia", 8},           {"cargador", 10},
               {"dano", 8},           {"recarga", 8},            {"velocidad", 8},
               {"valor_cristal", 15}, {"frecuencia_cristal", 15}, {"dano_rebote", 50},
               {"alcance_rebote", 50}};
    aumentos = {{"alcance", 0.25},      {"cadencia", 0.1},           {"cargador", 1.0},
                {"dano", 2.0},          {"recarga", 0.1},            {"velocidad", 2.25},
                {"valor_cristal", 0.2}, {"frecuencia_cristal", 0.05}, {"dano_rebote", 0.05},
                {"alcance_rebote", 0.05}};
}

MejorasArmas MejorasArmas::desde_datos(const engine::Dictionary& datos,
                                       std::shared_ptr<const PerfilBalance> perfil) {
    // Begins as the default catalog, and each read passes the current value as its fallback, so
    // partial data changes only what it names.
    MejorasArmas catalogo(std::move(perfil));
    catalogo.leer_tablas(datos);
    catalogo.cadencia_maxima = datos_recurso::real(datos, "cadencia_maxima", catalogo.cadencia_maxima);
    catalogo.cargador_maximo = datos_recurso::entero(datos, "cargador_maximo", catalogo.cargador_maximo);
    catalogo.capacidades_cargador =
        datos_recurso::enteros(datos, "capacidades_cargador", catalogo.capacidades_cargador);
    catalogo.cadencias_por_cargador =
        datos_recurso::reales(datos, "cadencias_por_cargador", catalogo.cadencias_por_cargador);
    catalogo.recarga_minima = datos_recurso::real(datos, "recarga_minima", catalogo.recarga_minima);
    catalogo.crecimiento_dano = datos_recurso::real(datos, "crecimiento_dano", catalogo.crecimiento_dano);
    return catalogo;
}

std::shared_ptr<const MejorasArmas> MejorasArmas::cargar(std::string_view ruta) {
    // The loader owns a copy of the path, since a string_view would depend on the caller's buffer.
    std::string copia(ruta);
    return recurso_compartido<MejorasArmas>(ruta, [copia](const engine::Dictionary& datos) {
        MejorasArmas catalogo = desde_datos(datos, PerfilBalance::compartido());
        catalogo.ruta = copia;
        return catalogo;
    });
}

double MejorasArmas::factor_dano() const {
    return crecimiento_dano > 0.0 ? crecimiento_dano : perfil_->factor_dano();
}

// The halving comes after the growth and its rounding, so "valor_cristal" may cost a fraction:
// base 15 with no purchases gives 7.5.
double MejorasArmas::precio(std::string_view id, int64_t compras) const {
    const double p = PerfilBalance::precio(precio_base(id), compras, perfil_->porcentaje_normal());
    return id == "valor_cristal" ? p * 0.5 : p;
}

// Step granted by the next purchase after `compras` earlier ones. Only damage compounds; the other
// ids give the same step each time.
double MejorasArmas::mejora(std::string_view id, int64_t compras) const {
    if (id == "dano") return PerfilBalance::mejora(aumento(id), compras, factor_dano());
    return aumento(id);
}

// Must agree with mejora(): it is the sum of the steps for purchases 0 to compras - 1. Three
// fire-rate purchases give 3 * 0.1 = 0.3. No stat cap is applied here; that happens in aplicar().
double MejorasArmas::acumulado(std::string_view id, int64_t compras) const {
    if (id == "dano") return PerfilBalance::acumulado(aumento(id), compras, factor_dano());
    return aumento(id) * static_cast<double>(std::max<int64_t>(0, compras));
}

double MejorasArmas::limite_cadencia(int64_t nivel_cargador) const {
    if (cadencias_por_cargador.empty()) return cadencia_maxima;
    return por_nivel(cadencias_por_cargador, nivel_cargador);
}

double MejorasArmas::limite_cadencia() const {
    return limite_cadencia(EstadoPartida::nivel_cargador());
}

int64_t MejorasArmas::limite_cargador(int64_t nivel_cargador) const {
    if (capacidades_cargador.empty()) return cargador_maximo;
    return por_nivel(capacidades_cargador, nivel_cargador);
}

double MejorasArmas::aplicar(std::string_view id, double valor, double aumento) const {
    return aplicar(id, valor, aumento, EstadoPartida::nivel_cargador());
}

// The parameter `aumento` hides the inherited method of that name here. A value already past its
// cap is pulled back to it, not left alone: fire rate 2.95 plus 0.1 under a cap of 3.0 gives 3.0.
double MejorasArmas::aplicar(std::string_view id, double valor, double aumento, int64_t nivel_cargador) const {
    if (id == "alcance") return std::min(10.0, valor + aumento);
    if (id == "dano_rebote" || id == "alcance_rebote") return std::min(1.0, valor + aumento);
    if (id == "velocidad") return std::min(90.0, valor + aumento);
    if (id == "cadencia") return std::min(limite_cadencia(nivel_cargador), valor + aumento);
    if (id == "cargador") return std::min(static_cast<double>(limite_cargador(nivel_cargador)), valor + aumento);
    // Reload is a time, so the step is subtracted and the bound is a floor: 0.55 - 0.1 stops at
    // 0.5.
    if (id == "recarga") return std::max(recarga_minima, valor - aumento);
    return valor + aumento;
}
