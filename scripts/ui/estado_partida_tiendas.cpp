// Crystal-shop offers, refreshes, free refreshes, entry and the one-shot
// access token.
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

using E = EstadoPartida;
using Ids = std::vector<std::string>;

bool contiene(const Ids& lista, std::string_view id) {
    return std::find(lista.begin(), lista.end(), id) != lista.end();
}

// The parts of one weapon or character shop.
struct Tienda {
    // Indexes both tiendas_visitadas and usos_refresco_gratis, so the literals "arma", "personaje"
    // and "juego" used elsewhere must match it exactly.
    const char* clave;
    const char* divisa;
    // From here on the members are references into EstadoPartida. Writing through a Tienda, even a
    // const one, changes the real offers, purchases and refresh count.
    Ids& ofertas;
    Ids& adquiridas;
    int64_t& refrescos;
};

Tienda tienda(bool personaje) {
    if (personaje) return {"personaje", "cristales_personaje", E::ofertas_personaje, E::adquiridas_personaje,
                           E::refrescos_personaje};
    return {"arma", "cristales", E::ofertas_arma, E::adquiridas_arma, E::refrescos_arma};
}

Tienda tienda_juego() {
    return {"juego", "cristales_juego", E::ofertas_juego, E::adquiridas_juego, E::refrescos_juego};
}

void guardar_tienda() {
    // Reuses the wave and phase already held in continuacion, so saving from a shop keeps the run
    // at the same point. Either value falls back to 1 when absent.
    E::guardar_continuacion(datos_recurso::entero(E::continuacion, "oleada", 1),
                            datos_recurso::entero(E::continuacion, "fase", 1));
}

Variant lista(const Ids& ids) {
    Array resultado;
    for (const std::string& id : ids) resultado.emplace_back(id);
    return Variant(std::move(resultado));
}

// A uniformly chosen element of a non-empty list.
template <class T>
const T& al_azar(const std::vector<T>& lista) {
    // The upper bound is the last index, so an empty list would have no valid range. sortear
    // checks asequibles before calling.
    return lista[static_cast<std::size_t>(
        engine::GlobalRandom::randi_range(0, static_cast<int64_t>(lista.size()) - 1))];
}

// The draw shared by the three shops. `posicion_fija` puts the affordable
// replacement at position 0 (game shop) instead of a random one;
// `maximo` is the number of cards shown.
Ids sortear(Ids disponibles, double saldo, const Ids& anteriores, double (*coste)(std::string_view),
            bool posicion_fija, bool sin_limite_repeticion) {
    // Works on the by-value copy, so the caller's list keeps its order.
    engine::GlobalRandom::shuffle(disponibles);
    // With fewer than three ids available, all of them are shown; with none, the result is empty.
    Ids ofertas(disponibles.begin(), disponibles.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, disponibles.size())));
    Ids asequibles;
    // Prices the whole available list, not only the drawn cards, because the replacement below may
    // come from outside the draw.
    for (const std::string& id : disponibles)
        if (coste(id) <= saldo) asequibles.push_back(id);
    auto alguna_asequible = [&](const Ids& cartas) {
        return std::any_of(cartas.begin(), cartas.end(), [&](const std::string& id) { return contiene(asequibles, id); });
    };
    // Guarantees a purchasable card whenever one exists. With a balance of 5, drawn cards costing
    // 6, 8 and 9 and another available at 4, the last one takes over a position. It cannot
    // duplicate a shown card, since this branch requires that no shown card is in asequibles.
    if (!ofertas.empty() && !alguna_asequible(ofertas) && !asequibles.empty()) {
        const std::size_t posicion =
            posicion_fija ? 0
                          : static_cast<std::size_t>(
                                engine::GlobalRandom::randi_range(0, static_cast<int64_t>(ofertas.size()) - 1));
        ofertas[posicion] = al_azar(asequibles);
    }
    // Order is ignored: {c, a, b} after {a, b, c} counts as a repeat. An empty anteriores never
    // matches a non-empty draw.
    const bool repite = ofertas.size() == anteriores.size() &&
                        std::all_of(ofertas.begin(), ofertas.end(), [&](const std::string& id) { return contiene(anteriores, id); });
    if (!repite || !(sin_limite_repeticion || disponibles.size() > ofertas.size())) return ofertas;
    // Breaks a repeat by swapping in a single card that is not on show. The list is already
    // shuffled, so the first candidate found is a random one.
    for (const std::string& candidata : disponibles) {
        if (contiene(ofertas, candidata)) continue;
        for (std::size_t posicion = 0; posicion < ofertas.size(); ++posicion) {
            Ids prueba = ofertas;
            prueba[posicion] = candidata;
            // The swap must not remove the last affordable card. If only a is affordable in {a, b,
            // c} and the candidate d is too expensive, {d, b, c} is rejected and {a, d, c} is
            // returned.
            if (asequibles.empty() || alguna_asequible(prueba)) return prueba;
        }
    }
    // With distinct ids this is reached when every available card is already on show, so the
    // repeat has to stand.
    return ofertas;
}

// These three wrappers give the shops' prices one common signature, so sortear and
// alguna_compra_asequible can take them as plain function pointers.
double coste_arma(std::string_view id) {
    return E::coste_bono_tienda(false, id);
}
double coste_personaje(std::string_view id) {
    return E::coste_bono_tienda(true, id);
}
double coste_juego(std::string_view id) {
    return E::CONFIG_JUEGO->precio(id, E::compras_de(E::compras_juego, id));
}

// Available ids that may be bought now: when the shop has been visited, only
// the offered cards not yet bought.
bool alguna_compra_asequible(const Ids& disponibles, const Tienda& t, double (*coste)(std::string_view)) {
    // Before the first visit any available id counts, because the first draw will include an
    // affordable card if there is one. Afterwards, with a, b and c on offer and a already bought,
    // only b and c can count.
    const bool visitada = E::tiendas_visitadas.get_bool(t.clave, false);
    for (const std::string& id : disponibles) {
        if (visitada && (!contiene(t.ofertas, id) || contiene(t.adquiridas, id))) continue;
        if (coste(id) <= E::saldo(t.divisa)) return true;
    }
    return false;
}

}  // namespace

// --- availability

Ids EstadoPartida::bonos_arma_disponibles() {
    // Acts as an allow list: a weapon upgrade added to the catalogue stays hidden from "pirata"
    // until its id is added here.
    static const char* const PIRATA[] = {"dano", "alcance", "cadencia", "recarga", "velocidad", "valor_cristal",
                                         "frecuencia_cristal"};
    const MejorasArmas& catalogo = *CONFIG_ARMAS;
    const Dictionary valores = atributos_recuperados();
    const bool pirata = personaje_actual == "pirata";
    Ids ids;
    for (const std::string& id : catalogo.nombres.keys()) {
        if (id == "cadencia" && !cadencia_tiene_utilidad()) continue;
        if (pirata && std::find(std::begin(PIRATA), std::end(PIRATA), id) == std::end(PIRATA)) continue;
        // The two rebound upgrades are offered only after at least one purchase of "rebotes".
        if ((id == "dano_rebote" || id == "alcance_rebote") && compras_de(compras_arma, "rebotes") <= 0) continue;
        const double v = datos_recurso::real(valores, id, 0.0);
        // Applies the upgrade to the current value as a trial and drops the id if the result is
        // practically unchanged, so the player is not offered a card with no effect, such as one
        // whose value has reached a limit.
        if (!aproximadamente_igual(v, catalogo.aplicar(id, v, catalogo.mejora(id, compras_de(compras_arma, id)))))
            ids.push_back(id);
    }
    return ids;
}

Ids EstadoPartida::bonos_personaje_disponibles() {
    const MejorasPersonaje& catalogo = *CONFIG_PERSONAJE;
    const Dictionary valores = valores_personaje();
    Ids ids;
    for (const std::string& id : catalogo.nombres.keys()) {
        // Fixed upgrades never enter the random draw; puede_entrar_tienda tests fixed purchases
        // separately.
        if (catalogo.es_fijo(id)) continue;
        const double v = datos_recurso::real(valores, id, 0.0);
        if (!aproximadamente_igual(v, catalogo.aplicar(id, v, catalogo.mejora(id, compras_de(compras_personaje, id)))))
            ids.push_back(id);
    }
    return ids;
}

Ids EstadoPartida::bonos_juego_disponibles() {
    return IDS_COMPRAS_JUEGO;
}

// The price depends on how many times this id has been bought, so it must be asked for again after
// each purchase.
double EstadoPartida::coste_bono_tienda(bool personaje, std::string_view id) {
    if (personaje) return CONFIG_PERSONAJE->precio(id, compras_de(compras_personaje, id));
    return CONFIG_ARMAS->precio(id, compras_de(compras_arma, id));
}

// --- drawing

Ids EstadoPartida::generar_ofertas_tienda(bool personaje, double saldo_disponible, const Ids& anteriores) {
    return sortear(personaje ? bonos_personaje_disponibles() : bonos_arma_disponibles(), saldo_disponible, anteriores,
                   personaje ? &coste_personaje : &coste_arma, false, false);
}

// Unlike the other two shops, a forced affordable card goes to position 0 here.
Ids EstadoPartida::generar_ofertas_juego(double saldo_disponible, const Ids& anteriores) {
    return sortear(bonos_juego_disponibles(), saldo_disponible, anteriores, &coste_juego, true, true);
}

namespace {

void primera_visita(const Tienda& t, Ids (*sorteo)(double, const Ids&)) {
    // Makes the call repeatable: reopening a visited shop keeps its cards and purchases. The draw
    // happens again only once the flag is cleared, as reiniciar_mejoras_personaje does for two of
    // the shops.
    if (E::tiendas_visitadas.get_bool(t.clave, false)) return;
    E::tiendas_visitadas.set(t.clave, true);
    // The first draw costs nothing. The old offers are passed as the previous set, and are
    // replaced only when the new list is complete.
    t.ofertas = sorteo(E::saldo(t.divisa), t.ofertas);
    t.adquiridas.clear();
    // Saving comes last, so it runs with the flag, the new cards and the emptied purchases in
    // place.
    guardar_tienda();
}

}  // namespace

void EstadoPartida::preparar_ofertas_arma() {
    primera_visita(tienda(false), [](double s, const Ids& a) { return generar_ofertas_tienda(false, s, a); });
}

void EstadoPartida::preparar_ofertas_personaje() {
    primera_visita(tienda(true), [](double s, const Ids& a) { return generar_ofertas_tienda(true, s, a); });
}

void EstadoPartida::preparar_ofertas_juego() {
    primera_visita(tienda_juego(), &generar_ofertas_juego);
}

// --- refreshes

int64_t EstadoPartida::precio_refresco(int64_t refrescos) {
    // The growth is passed as a whole percentage: an AUMENTO_REFRESCO_PORCENTAJE of 25 would give
    // 125. The cast drops any fraction of the price.
    return static_cast<int64_t>(
        PerfilBalance::precio(PRECIO_REFRESCO_INICIAL, refrescos, 100 + AUMENTO_REFRESCO_PORCENTAJE));
}

int64_t EstadoPartida::precio_refresco_arma() {
    return precio_refresco(refrescos_arma);
}
int64_t EstadoPartida::precio_refresco_personaje() {
    return precio_refresco(refrescos_personaje);
}
int64_t EstadoPartida::precio_refresco_juego() {
    return precio_refresco(refrescos_juego);
}

// The allowance comes from the game shop's upgrade but is counted per shop. A total of 2.7 allows
// 2 in each; a shop that has used 1 has 1 left.
int64_t EstadoPartida::refrescos_gratis_disponibles(std::string_view clave_tienda) {
    const double permitidos = std::floor(total_juego("refresco_gratis"));
    // The total is bounded before the integer conversion, and a non-finite one gives no free
    // refreshes.
    const int64_t permitidos_enteros =
        std::isfinite(permitidos) ? datos_recurso::a_entero(Variant(std::clamp(permitidos, 0.0, 1000000.0))) : 0;
    return std::max<int64_t>(0, permitidos_enteros - datos_recurso::entero(usos_refresco_gratis, clave_tienda, 0));
}

bool EstadoPartida::consumir_refresco_gratis(std::string_view clave_tienda) {
    if (refrescos_gratis_disponibles(clave_tienda) <= 0) return false;
    usos_refresco_gratis.set(clave_tienda, datos_recurso::entero(usos_refresco_gratis, clave_tienda, 0) + 1);
    return true;
}

bool EstadoPartida::puede_refrescar_tienda(bool personaje) {
    if (continuacion.empty()) return false;
    const Tienda t = tienda(personaje);
    const double coste = refrescos_gratis_disponibles(t.clave) > 0 ? 0.0 : static_cast<double>(precio_refresco(t.refrescos));
    // A refresh must leave enough to buy something. With a balance of 10 and a price of 4, 6
    // remains: a bonus costing 6 permits the refresh, but if the cheapest costs 7 it is refused. A
    // free refresh leaves the full 10.
    const double resto = saldo(t.divisa) - coste;
    if (resto < 0.0) return false;
    for (const std::string& id : personaje ? bonos_personaje_disponibles() : bonos_arma_disponibles())
        if (coste_bono_tienda(personaje, id) <= resto) return true;
    return false;
}

bool EstadoPartida::puede_refrescar_juego() {
    if (continuacion.empty()) return false;
    const double coste = refrescos_gratis_disponibles("juego") > 0 ? 0.0 : static_cast<double>(precio_refresco_juego());
    const double resto = saldo("cristales_juego") - coste;
    if (resto < 0.0) return false;
    for (const std::string& id : bonos_juego_disponibles())
        if (coste_juego(id) <= resto) return true;
    return false;
}

namespace {

bool refrescar(bool personaje) {
    const Tienda t = tienda(personaje);
    // Decided once, before anything changes, so the price, the payment and the counter all follow
    // the same choice.
    const bool gratis = E::refrescos_gratis_disponibles(t.clave) > 0;
    const double coste = gratis ? 0.0 : static_cast<double>(E::precio_refresco(t.refrescos));
    if (E::saldo(t.divisa) < coste || !E::puede_refrescar_tienda(personaje)) return false;

    // Draws against the balance left after paying, so the affordable card is still affordable once
    // the charge below is made.
    t.ofertas = E::generar_ofertas_tienda(personaje, E::saldo(t.divisa) - coste, t.ofertas);
    t.adquiridas.clear();
    E::divisas.set(t.divisa, ajustar_paso_divisa(E::saldo(t.divisa) - coste));
    // cristales holds a second copy of the weapon shop's balance and must follow each change to
    // it.
    if (!personaje) E::cristales = E::saldo("cristales");
    E::tiendas_visitadas.set(t.clave, true);
    // A free refresh spends one use and leaves refrescos alone, so it does not raise the next paid
    // price.
    if (gratis)
        E::consumir_refresco_gratis(t.clave);
    else
        ++t.refrescos;
    guardar_tienda();
    if (E::modo_prueba) {
        RegistroPrueba::evento(personaje ? "refresco_personaje" : "refresco_arma",
                               Dictionary{{"coste", coste},
                                          {personaje ? "saldo" : "cristales", E::saldo(t.divisa)},
                                          {"refrescos", t.refrescos},
                                          {"ofertas", lista(t.ofertas)}});
    }
    return true;
}

}  // namespace

bool EstadoPartida::refrescar_ofertas_arma() {
    return refrescar(false);
}

bool EstadoPartida::refrescar_ofertas_personaje() {
    return refrescar(true);
}

bool EstadoPartida::refrescar_ofertas_juego() {
    if (!puede_refrescar_juego()) return false;
    // A free use is tried first. Only when none is left is the price charged, and it is read
    // before the counter rises.
    if (!consumir_refresco_gratis("juego")) {
        divisas.set("cristales_juego",
                    ajustar_paso_divisa(saldo("cristales_juego") - static_cast<double>(precio_refresco_juego())));
        ++refrescos_juego;
    }
    adquiridas_juego.clear();
    // Drawn after the payment, so saldo already gives the reduced balance.
    ofertas_juego = generar_ofertas_juego(saldo("cristales_juego"), ofertas_juego);
    tiendas_visitadas.set("juego", true);
    guardar_en_su_oleada();
    return true;
}

// --- entry and visits

bool EstadoPartida::puede_entrar_tienda(bool personaje) {
    if (continuacion.empty()) return false;
    // Purchases outside the random cards are enough to open the shop, even when no card is
    // affordable.
    if (personaje && (puede_comprar_fijo_personaje() || (personaje_actual == "pirata" && puede_comprar_concentracion())))
        return true;
    if (!personaje) {
        if (personaje_actual == "pirata" &&
            (puede_comprar_fijo_pirata("perdigones") || puede_comprar_fijo_pirata("cargas") ||
             puede_comprar_fijo_pirata("doble")))
            return true;
        for (const char* especial : {"rebotes", "doble", "cargador50", "cargador100"})
            if (puede_comprar_especial(especial)) return true;
    }
    const Tienda t = tienda(personaje);
    const Ids disponibles = personaje ? bonos_personaje_disponibles() : bonos_arma_disponibles();
    if (alguna_compra_asequible(disponibles, t, personaje ? &coste_personaje : &coste_arma)) return true;
    // A refresh counts only after the first visit, since an unvisited shop still has its free
    // first draw.
    return tiendas_visitadas.get_bool(t.clave, false) && puede_refrescar_tienda(personaje);
}

bool EstadoPartida::puede_entrar_juego() {
    if (continuacion.empty()) return false;
    if (alguna_compra_asequible(bonos_juego_disponibles(), tienda_juego(), &coste_juego)) return true;
    return tiendas_visitadas.get_bool("juego", false) && puede_refrescar_juego();
}

bool EstadoPartida::iniciar_visita_tienda(bool personaje) {
    // One pending access blocks a second visit to either shop until consumir_acceso_tienda clears
    // it.
    if (!acceso_tienda_pendiente.empty() || !puede_entrar_tienda(personaje)) return false;
    if (personaje)
        preparar_ofertas_personaje();
    else
        preparar_ofertas_arma();
    guardar_en_su_oleada();
    // Granted last, after the offers exist and the save has been requested.
    acceso_tienda_pendiente = personaje ? "personaje" : "arma";
    return true;
}

bool EstadoPartida::consumir_acceso_tienda(bool personaje) {
    // A request for the other shop fails and leaves the pending access in place; a matching one
    // succeeds once.
    if (acceso_tienda_pendiente != (personaje ? "personaje" : "arma")) return false;
    acceso_tienda_pendiente.clear();
    return true;
}
