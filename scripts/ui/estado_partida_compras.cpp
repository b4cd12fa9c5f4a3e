// Purchases in the crystal shops and with coins: cards, fixed upgrades,
// weapon specials, the pirate's purchases, and the purchase luck.
// Every refusal returns false before anything changes.
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"

using engine::Dictionary;
using engine::Variant;

namespace {

using E = EstadoPartida;

bool contiene(const std::vector<std::string>& lista, std::string_view id) {
    return std::find(lista.begin(), lista.end(), id) != lista.end();
}

// Test mode alone produces events; in a normal run the call does nothing, so no purchase may
// depend on it.
void anotar(std::string_view evento, const Dictionary& datos) {
    if (E::modo_prueba) RegistroPrueba::evento(evento, datos);
}

// The continuation's own wave and phase.
void guardar_compra() {
    // Missing values count as 1. The save is rebuilt from the run state, so balances, counters and
    // acquired lists must already hold the purchase when this runs. The result is not passed on:
    // if the write fails, the purchase stands in memory and guardar_continuacion leaves the reason
    // in error_guardado.
    E::guardar_continuacion(datos_recurso::entero(E::continuacion, "oleada", 1),
                            datos_recurso::entero(E::continuacion, "fase", 1));
}

// Prices and steps are looked up by this counter, so raising it also moves the item on to its next
// price.
void sumar_compra(Dictionary& compras, std::string_view id, int64_t cantidad = 1) {
    compras.set(id, E::compras_de(compras, id) + cantidad);
}

// Luck never multiplies these.
bool sin_suerte(std::string_view id) {
    // For these ids sortear_multiplicador returns 1 without drawing a random number.
    return id == "rebotes" || id == "doble" || id == "dano_rebote" || id == "alcance_rebote";
}

// Indexed by the bounces already bought: the first costs 500, the second 1000, the third 2000.
constexpr int64_t PRECIOS_REBOTE[] = {500, 1000, 2000};
// Must match the number of prices above, since precio_especial clamps its index to 0..2.
constexpr int64_t LIMITE_REBOTES = 3;
constexpr int64_t PRECIO_DOBLE = 1000;

}  // namespace

// --- values the shops display and compare

Dictionary EstadoPartida::valores_personaje() {
    // The keys double as upgrade ids: comprar_mejora_personaje and puede_comprar_fijo_personaje
    // look up the current value by id, and an id without a key here reads as 0.0 there.
    const Dictionary atributos = atributos_recuperados();
    // Null when the phase snapshot holds no such object; the bonus then counts as 0.0 below.
    const Dictionary* bonos = inicio_fase.get("bonos_valor_cristales").dictionary_ptr();
    Dictionary valores;
    for (const char* id : {"punteria", "defensa", "recuperacion", "suerte", "esquiva"})
        valores.set(id, caracteristica_personaje(id));
    valores.set("vida", datos_recurso::real(atributos, "vida_maxima", 300.0));
    // The character's damage is kept in the attributes under "contacto", and the experience factor
    // under "multiplicador"; the shop ids differ from both.
    valores.set("dano", datos_recurso::real(atributos, "contacto", dano_personaje_inicial()));
    valores.set("experiencia", datos_recurso::real(atributos, "multiplicador", 1.0));
    valores.set("requisito", total_personaje("requisito"));
    valores.set("frecuencia_cristal", frecuencia_botin("cristales_personaje"));
    // A factor around 1.0: a purchased total of 0.2 and a phase bonus of 0.1 give 1.3.
    valores.set("valor_cristal", 1.0 + total_personaje("valor_cristal") +
                                     (bonos ? datos_recurso::real(*bonos, "cristales_personaje", 0.0) : 0.0));
    return valores;
}

Dictionary EstadoPartida::valores_juego() {
    // "multiplicacion" is the finished factor, not the level total: a total of 2 is given as 3.
    return Dictionary{{"frecuencia_cristal", frecuencia_botin("cristales_juego")},
                      {"valor_cristal", valor_cristal("cristales_juego")},
                      {"multiplicacion", static_cast<double>(multiplicador_compras())},
                      {"refresco_gratis", total_juego("refresco_gratis")}};
}

bool EstadoPartida::cadencia_tiene_utilidad() {
    // False only for a pirate whose cargas_pirata() is 1 or less; comprar_mejora_arma then refuses
    // "cadencia" even if it is on offer.
    return personaje_actual != "pirata" || cargas_pirata() > 1;
}

// --- cards

bool EstadoPartida::comprar_mejora_arma(std::string_view id) {
    if (id == "cadencia" && !cadencia_tiene_utilidad()) return false;
    const MejorasArmas& catalogo = *CONFIG_ARMAS;
    if (continuacion.empty() || !catalogo.tiene(id)) return false;
    // An offer sells once: its id stays in adquiridas_arma until that list is emptied.
    if (!contiene(ofertas_arma, id) || contiene(adquiridas_arma, id)) return false;
    // n counts the purchases already made. Step and price are both read with it before
    // sumar_compra raises it, so the amount checked is the amount charged.
    const int64_t n = compras_de(compras_arma, id);
    const double paso = catalogo.mejora(id, n);
    const double v = datos_recurso::real(atributos_recuperados(), id, 0.0);
    // Refuses a step that would leave the value practically as it is, so crystals are not spent
    // for nothing.
    if (aproximadamente_igual(v, catalogo.aplicar(id, v, paso))) return false;
    const double coste = catalogo.precio(id, n);
    if (saldo("cristales") < coste) return false;

    divisas.set("cristales", saldo("cristales") - coste);
    // cristales repeats the weapon balance held in divisas and has to be refreshed after each
    // change to it.
    cristales = saldo("cristales");
    registrar_suerte_compra("arma", id, paso);
    if (id == "dano_rebote" || id == "alcance_rebote") {
        // One purchase improves all the bounces owned, each through its own counter, such as
        // "dano_rebote_0". With two bounces and no upgrades the factors go from 0.75 and 0.5 to
        // 0.8 and 0.55. A bounce already at 1.0 is passed over, so its counter stops there. For
        // characters other than the cowboy the list is empty and only the general counter rises.
        const std::vector<double> factores = factores_rebote(id);
        for (std::size_t i = 0; i < factores.size(); ++i)
            if (factores[i] < 1.0) sumar_compra(compras_arma, std::string(id) + "_" + std::to_string(i));
    }
    sumar_compra(compras_arma, id);
    adquiridas_arma.emplace_back(id);
    guardar_compra();
    anotar("compra_arma", Dictionary{{"id", std::string(id)},
                                     {"coste", coste},
                                     {"cristales", saldo("cristales")},
                                     {"compras", compras_de(compras_arma, id)}});
    return true;
}

bool EstadoPartida::comprar_mejora_personaje(std::string_view id) {
    const MejorasPersonaje& catalogo = *CONFIG_PERSONAJE;
    if (continuacion.empty() || !catalogo.tiene(id)) return false;
    // Fixed upgrades need no offer and are never added to the acquired list, so they can be bought
    // again as long as the value still changes and the balance covers the price.
    const bool fijo = catalogo.es_fijo(id);
    if (!fijo && (!contiene(ofertas_personaje, id) || contiene(adquiridas_personaje, id))) return false;
    const int64_t n = compras_de(compras_personaje, id);
    const double paso = catalogo.mejora(id, n);
    const double v = datos_recurso::real(valores_personaje(), id, 0.0);
    if (aproximadamente_igual(v, catalogo.aplicar(id, v, paso))) return false;
    const double coste = catalogo.precio(id, n);
    if (saldo("cristales_personaje") < coste) return false;

    divisas.set("cristales_personaje", ajustar_paso_divisa(saldo("cristales_personaje") - coste));
    registrar_suerte_compra("personaje", id, paso);
    sumar_compra(compras_personaje, id);
    if (!fijo) adquiridas_personaje.emplace_back(id);
    guardar_compra();
    anotar("compra_personaje", Dictionary{{"id", std::string(id)},
                                          {"coste", coste},
                                          {"compras", compras_de(compras_personaje, id)},
                                          {"saldo", saldo("cristales_personaje")}});
    return true;
}

bool EstadoPartida::comprar_mejora_juego(std::string_view id) {
    const MejorasJuego& catalogo = *CONFIG_JUEGO;
    if (continuacion.empty() || !catalogo.tiene(id)) return false;
    if (!contiene(ofertas_juego, id) || contiene(adquiridas_juego, id)) return false;
    const int64_t n = compras_de(compras_juego, id);
    // Unlike the weapon and character cards, this one has no check for an unchanged value; offer
    // and price alone decide.
    const double coste = catalogo.precio(id, n);
    if (saldo("cristales_juego") < coste) return false;

    divisas.set("cristales_juego", ajustar_paso_divisa(saldo("cristales_juego") - coste));
    // The luck is drawn before the counter rises, so the draw cannot count this very purchase. The
    // step passed here does not depend on n.
    registrar_suerte_compra("juego", id, catalogo.aumento(id));
    sumar_compra(compras_juego, id);
    adquiridas_juego.emplace_back(id);
    guardar_compra();
    anotar("compra_juego", Dictionary{{"id", std::string(id)},
                                      {"coste", coste},
                                      {"compras", compras_de(compras_juego, id)},
                                      {"saldo", saldo("cristales_juego")}});
    return true;
}

bool EstadoPartida::puede_comprar_fijo_personaje() {
    if (continuacion.empty()) return false;
    // Concentration is a fixed purchase outside the catalogue, so it is asked about first;
    // otherwise one affordable catalogue upgrade is enough.
    if (personaje_actual == "pirata" && puede_comprar_concentracion()) return true;
    const MejorasPersonaje& catalogo = *CONFIG_PERSONAJE;
    const Dictionary valores = valores_personaje();
    for (const std::string& id : catalogo.FIJOS) {
        const int64_t n = compras_de(compras_personaje, id);
        const double v = datos_recurso::real(valores, id, 0.0);
        // Being affordable is not enough: the step must also raise the value, or the shop would
        // announce a purchase that gives nothing.
        if (catalogo.aplicar(id, v, catalogo.mejora(id, n)) > v && catalogo.precio(id, n) <= saldo("cristales_personaje"))
            return true;
    }
    return false;
}

// --- weapon specials

int64_t EstadoPartida::precio_especial(std::string_view id) {
    // The clamp keeps the index inside the table: after three bounces the price still reads 2000,
    // and the limit in puede_comprar_especial is what refuses a fourth.
    if (id == "rebotes") return PRECIOS_REBOTE[std::clamp<int64_t>(compras_de(compras_arma, "rebotes"), 0, 2)];
    if (id == "doble") return PRECIO_DOBLE;
    if (id == "cargador50") return 500;
    if (id == "cargador100") return 1000;
    // An unknown id costs 0 and so always looks affordable; puede_comprar_especial has to reject
    // it by name.
    return 0;
}

bool EstadoPartida::puede_comprar_especial(std::string_view id) {
    if (personaje_actual == "pirata" || continuacion.empty()) return false;
    const double cristales_arma = saldo("cristales");
    const bool alcanza = cristales_arma >= static_cast<double>(precio_especial(id));
    if (personaje_actual == "ganster") {
        // The magazines go in order: cargador50 needs level 0 and cargador100 level 1, so the
        // second cannot be bought first. "doble" goes on to the shared limit below.
        if (id == "cargador50") return nivel_cargador() == 0 && alcanza;
        if (id == "cargador100") return nivel_cargador() == 1 && alcanza;
        if (id != "doble") return false;
    } else if (id != "rebotes" && id != "doble") {
        return false;
    }
    const int64_t limite = id == "rebotes" ? LIMITE_REBOTES : 1;
    return compras_de(compras_arma, id) < limite && alcanza;
}

bool EstadoPartida::comprar_especial(std::string_view id) {
    if (!puede_comprar_especial(id)) return false;
    // Read before the counter rises; afterwards the first bounce would be charged at 1000 instead
    // of 500.
    const int64_t coste = precio_especial(id);
    divisas.set("cristales", saldo("cristales") - static_cast<double>(coste));
    cristales = saldo("cristales");
    // Specials draw no luck, so the multiplier of an earlier purchase must not linger here.
    ultimo_multiplicador = 1;
    // Both magazines share the counter "cargadores": buying one and then the other takes it from 0
    // to 2.
    const char* clave = (id == "cargador50" || id == "cargador100") ? "cargadores" : nullptr;
    const std::string contador = clave ? std::string(clave) : std::string(id);
    sumar_compra(compras_arma, contador);
    guardar_compra();
    anotar("compra_arma_especial",
           Dictionary{{"id", std::string(id)}, {"coste", coste}, {"compras", compras_de(compras_arma, contador)}});
    return true;
}

std::vector<double> EstadoPartida::factores_rebote(std::string_view id) {
    std::vector<double> factores;
    if (personaje_actual != "vaquero") return factores;
    const int64_t rebotes = std::clamp<int64_t>(compras_de(compras_arma, "rebotes"), 0, LIMITE_REBOTES);
    for (int64_t i = 0; i < rebotes; ++i) {
        const double mejoras = static_cast<double>(compras_de(compras_arma, std::string(id) + "_" + std::to_string(i)));
        // Each further bounce starts 0.25 lower: 0.75, 0.5, 0.25. An upgrade adds 0.05, so the
        // second bounce with three upgrades gives 0.5 + 0.15 = 0.65. The result never passes 1.0.
        factores.push_back(std::min(1.0, 0.75 - 0.25 * static_cast<double>(i) + 0.05 * mejoras));
    }
    return factores;
}

// --- the pirate's purchases

int64_t EstadoPartida::precio_perdigones() {
    // The clamp freezes the price from 30 purchases on and treats a negative counter as 0. The two
    // prices below work alike, with their own bounds.
    return static_cast<int64_t>(
        PerfilBalance::precio(100, std::clamp<int64_t>(compras_de(compras_arma, "perdigones"), 0, 30), 120));
}

int64_t EstadoPartida::precio_cargas() {
    return static_cast<int64_t>(
        PerfilBalance::precio(250, std::clamp<int64_t>(compras_de(compras_arma, "cargas"), 0, 9), 150));
}

int64_t EstadoPartida::precio_concentracion() {
    return static_cast<int64_t>(
        PerfilBalance::precio(100, std::clamp<int64_t>(compras_de(compras_personaje, "concentracion"), 0, 30), 150));
}

bool EstadoPartida::puede_comprar_fijo_pirata(std::string_view id) {
    if (personaje_actual != "pirata" || continuacion.empty()) return false;
    int64_t coste = 0;
    if (id == "perdigones") {
        // The limit is on the current total, not on the number of purchases.
        if (perdigones_pirata() >= 40) return false;
        coste = precio_perdigones();
    } else if (id == "cargas") {
        if (cargas_pirata() >= 10) return false;
        coste = precio_cargas();
    } else if (id == "doble") {
        if (compras_de(compras_arma, "doble") > 0) return false;
        coste = PRECIO_DOBLE;
    } else {
        return false;
    }
    return saldo("cristales") >= static_cast<double>(coste);
}

bool EstadoPartida::comprar_fijo_pirata(std::string_view id) {
    if (!puede_comprar_fijo_pirata(id)) return false;
    // The last case can only be "doble", as the check above has turned away other ids.
    const int64_t coste = id == "perdigones" ? precio_perdigones() : id == "cargas" ? precio_cargas() : PRECIO_DOBLE;
    divisas.set("cristales", saldo("cristales") - static_cast<double>(coste));
    cristales = saldo("cristales");
    if (id == "doble") {
        // Set to 1 rather than added to, since it is owned or not. The other two count up and draw
        // luck with a step of 1.0, so a factor of 3 records 2 extra units.
        compras_arma.set("doble", int64_t{1});
        ultimo_multiplicador = 1;
    } else {
        sumar_compra(compras_arma, id);
        registrar_suerte_compra("arma", id, 1.0);
    }
    guardar_compra();
    anotar("compra_fijo_pirata",
           Dictionary{{"id", std::string(id)}, {"coste", coste}, {"compras", compras_de(compras_arma, id)}});
    return true;
}

bool EstadoPartida::puede_comprar_concentracion() {
    // This purchase lowers towards a floor: at 10.0 or below it is refused.
    return personaje_actual == "pirata" && !continuacion.empty() && concentracion_pirata() > 10.0 &&
           saldo("cristales_personaje") >= static_cast<double>(precio_concentracion());
}

bool EstadoPartida::comprar_concentracion() {
    if (!puede_comprar_concentracion()) return false;
    const int64_t coste = precio_concentracion();
    divisas.set("cristales_personaje",
                ajustar_paso_divisa(saldo("cristales_personaje") - static_cast<double>(coste)));
    sumar_compra(compras_personaje, "concentracion");
    registrar_suerte_compra("personaje", "concentracion", 1.0);
    guardar_compra();
    anotar("compra_concentracion",
           Dictionary{{"coste", coste}, {"compras", compras_de(compras_personaje, "concentracion")}});
    return true;
}

// --- coin upgrades

bool EstadoPartida::comprar_permanente(std::string_view id) {
    const MejorasPermanentes& catalogo = *CONFIG_PERMANENTES;
    if (continuacion.empty() || !catalogo.tiene(id)) return false;
    const int64_t n = compras_de(compras_permanentes, id);
    const int64_t coste = catalogo.precio(id, n);
    const double paso = catalogo.mejora(id, n);
    // A step that is not finite or not positive is refused along with a short balance, so it never
    // reaches the luck extras.
    if (saldo("monedas") < static_cast<double>(coste) || !std::isfinite(paso) || paso <= 0.0) return false;

    divisas.set("monedas", ajustar_paso_divisa(saldo("monedas") - static_cast<double>(coste)));
    registrar_suerte_compra("monedas", id, paso);
    sumar_compra(compras_permanentes, id);
    monedas = saldo("monedas");
    guardar_compra();
    anotar("compra_permanente", Dictionary{{"id", std::string(id)},
                                           {"coste", coste},
                                           {"monedas", saldo("monedas")},
                                           {"compras", compras_de(compras_permanentes, id)}});
    return true;
}

// --- purchase luck

int64_t EstadoPartida::multiplicador_compras() {
    // Only whole levels count: a total of 2.7 gives 2 levels and a factor of 3.
    const double niveles = std::floor(total_juego("multiplicacion"));
    if (!std::isfinite(niveles) || niveles <= 0.0) return 1;
    // Capped as a real before the conversion, so the factor is at most 1000001.
    return 1 + datos_recurso::a_entero(Variant(std::min(niveles, 1000000.0)));
}

int64_t EstadoPartida::sortear_multiplicador(std::string_view id) {
    // Reset first, so each way out leaves the field equal to the value returned.
    ultimo_multiplicador = 1;
    if (sin_suerte(id)) return 1;
    const int64_t m = multiplicador_compras();
    // With a factor of 1 the generator is not touched and its sequence does not advance.
    if (m > 1 && rng_compras.randf() < caracteristica_personaje("suerte")) ultimo_multiplicador = m;
    return ultimo_multiplicador;
}

void EstadoPartida::registrar_suerte_compra(std::string_view tienda, std::string_view id, double aumento) {
    const int64_t factor = sortear_multiplicador(id);
    if (factor <= 1) return;
    Variant& entrada = extras_suerte[tienda];
    // An absent or wrongly typed entry becomes an empty object, otherwise the pointer below would
    // be null.
    if (!entrada.is_dictionary()) entrada = Dictionary();
    Dictionary& extras = *entrada.dictionary_ptr();
    // Only the surplus is stored, because the counter already covers the normal step: a step of 5
    // with a factor of 3 adds 10 to earlier extras.
    extras.set(id, datos_recurso::real(extras, id, 0.0) + aumento * static_cast<double>(factor - 1));
}
