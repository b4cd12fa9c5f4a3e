/*
 * Offers bonus cards for levels gained and applies the chosen one to the weapon, the experience
 * multiplier or the shared run state. Each level adds to pendientes; iniciar_seleccion sets the
 * free rerolls and draws cards, and elegir spends one pending choice, applies the card and reports
 * it through bono_elegido. The filter, the preview and the final check all compare valor, the
 * present value, with posterior, the value after a step, so the two must stay in the same units.
 * This node keeps only the offers and counts; the improved values live in the objects they belong
 * to.
 */
#include "scripts/game/bonos_partida.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/format.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/catalogo_bonos.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/efecto_suerte.h"

namespace {

constexpr double ALCANCE_MAXIMO = 10.0;
constexpr double RECARGA_MINIMA = 0.5;
constexpr double VELOCIDAD_MAXIMA = 2.0 * disparo_prueba::VELOCIDAD_BASE;
constexpr double DIFERENCIA_MINIMA = 0.000001;
constexpr int64_t MAXIMO_OFERTAS = 3;

// Currency of the drop-rate and crystal-value cards.
const char* divisa_frecuencia(std::string_view id) {
    if (id == "frecuencia_cristal_juego") return "cristales_juego";
    if (id == "frecuencia_monedas") return "monedas";
    if (id == "frecuencia_cristal_arma") return "cristales";
    if (id == "frecuencia_cristal_personaje") return "cristales_personaje";
    return nullptr;
}

const char* divisa_valor(std::string_view id) {
    if (id == "valor_cristal_juego") return "cristales_juego";
    if (id == "valor_cristal_arma") return "cristales";
    if (id == "valor_cristal_personaje") return "cristales_personaje";
    return nullptr;
}

const std::vector<double>* factores(const disparo_prueba* arma, std::string_view id) {
    if (!arma) return nullptr;
    if (id == "dano_rebote") return &arma->bounce_damage;
    if (id == "alcance_rebote") return &arma->bounce_range;
    return nullptr;
}

// The weakest bounce stands for the whole list, so the card stays useful until every factor
// reaches its cap of 1. An empty list counts as being at that cap.
double menor_factor(const std::vector<double>& lista) {
    if (lista.empty()) return 1.0;
    return *std::min_element(lista.begin(), lista.end());
}

// A capped card never moves a value the wrong way: a value a bad save left past
// the cap counts as at the cap, not as something the card should pull back.
double subir_hasta(double valor, double paso, double tope) { return std::max(valor, std::min(tope, valor + paso)); }
// With a floor of 0.5, a reload of 0.7 less 0.3 ends at 0.5, while one already at 0.4 stays at
// 0.4.
double bajar_hasta(double valor, double paso, double suelo) { return std::min(valor, std::max(suelo, valor - paso)); }

void sumar(engine::Dictionary& tabla, const char* clave, double paso) {
    tabla.set(clave, tabla.get_real(clave, 0.0) + paso);
}

}  // namespace

// The total grows by the fraction s, but the weapon takes the whole gain, because the character's
// share c is fixed. With w 10, c 5 and s 0.2 the total is 15, the weapon becomes 10 + 15 × 0.2 =
// 13, and the new total is 18.
CartaDano CartaDano::calcular(double w, double c, double s, std::optional<int64_t> perdigones) {
    CartaDano carta;
    carta.arma_antes = w;
    carta.porcentaje_total = s;
    const std::string porcentaje = Formato::decimal(s * 100.0);
    if (!perdigones) {
        carta.antes = w + c;
        carta.arma_despues = w + (w + c) * s;
        carta.despues = carta.arma_despues + c;
        carta.aporte_personaje = c;
        carta.unidad = engine::format("daño total · +%s %%", porcentaje.c_str());
        return carta;
    }
    // A count below 1 is taken as 1, which keeps the divisions below valid.
    const int64_t p = std::max<int64_t>(1, *perdigones);
    const double pd = static_cast<double>(p);
    // Here w is the damage per pellet, while c is shared among the pellets. With w 4, c 10 and 5
    // pellets each one deals 6, 30 in total; an s of 0.2 makes that 36, so w becomes 5.2 and each
    // pellet deals 7.2.
    const double total = (w + c / pd) * pd;
    carta.perdigones = p;
    carta.antes = total;
    carta.despues = total * (1.0 + s);
    carta.aporte_personaje = c / pd;
    carta.arma_despues = w + (total * s) / pd;
    carta.dano_perdigon_antes = w + c / pd;
    carta.dano_perdigon_despues = carta.arma_despues + c / pd;
    carta.unidad = engine::format("daño total de %lld perdigones · +%s %%", static_cast<long long>(p), porcentaje.c_str());
    return carta;
}

BonosPartida::BonosPartida() : engine::Node("Bonos"), catalogo(CatalogoBonos::cargar(CatalogoBonos::RUTA)) {}

// The signal has this object as its receiver, so the link is cut before the object goes away.
BonosPartida::~BonosPartida() { conexion_nivel_.disconnect(); }

void BonosPartida::configurar(apuntar_objetivo* personaje, ProgresionExperiencia* progreso) {
    jugador = personaje;
    progresion = progreso;
    rng.randomize();
    // The old link goes first, so configuring twice does not count a level twice.
    conexion_nivel_.disconnect();
    if (progreso) conexion_nivel_ = progreso->subio_nivel.connect(this, &BonosPartida::al_subir_nivel);
}

// Levels gained in quick succession queue up here, and each successful elegir spends one.
void BonosPartida::al_subir_nivel(int64_t) { pendientes += 1; }

// Looked up through the player on each call and null when the player or the weapon is missing, so
// callers must test it.
disparo_prueba* BonosPartida::arma() const {
    apuntar_objetivo* j = jugador.get();
    return j ? j->shooting.get() : nullptr;
}

double BonosPartida::dano_personaje() const {
    apuntar_objetivo* j = jugador.get();
    return j ? j->contact_damage : 0.0;
}

// An empty result means the weapon does not fire pellets, which selects the other damage formula
// in CartaDano.
std::optional<int64_t> BonosPartida::perdigones_arma() const {
    if (const auto* trabuco = dynamic_cast<const ArmaPerdigones*>(arma())) return trabuco->perdigones;
    return std::nullopt;
}

// For "dano" a pellet weapon gives its total with the character's share, any other only the
// weapon's own damage. Without a weapon the bounce factors read 1 and the other weapon values 0.
double BonosPartida::valor(std::string_view id) const {
    if (const char* divisa = divisa_frecuencia(id)) return EstadoPartida::frecuencia_botin(divisa);
    if (id == "valor_monedas") return EstadoPartida::valor_moneda();
    if (const char* divisa = divisa_valor(id)) return EstadoPartida::valor_cristal(divisa);
    if (id == "experiencia") {
        ProgresionExperiencia* p = progresion.get();
        return p ? p->multiplicador : 0.0;
    }
    if (id == "dano_rebote" || id == "alcance_rebote") {
        const std::vector<double>* lista = factores(arma(), id);
        return lista ? menor_factor(*lista) : 1.0;
    }
    const disparo_prueba* a = arma();
    if (!a) return 0.0;
    if (id == "dano") {
        if (auto p = perdigones_arma()) return CartaDano::calcular(a->weapon_damage, dano_personaje(), 0.0, p).antes;
        return a->weapon_damage;
    }
    if (id == "cadencia") return a->shots_per_second;
    if (id == "recarga") return a->reload_seconds;
    if (id == "alcance") return a->max_range;
    if (id == "velocidad") return a->projectile_speed;
    return 0.0;
}

// Changes nothing. Where a card could have no effect, as with no weapon, no progression or an
// unknown id, it returns the present value, and that equality is what makes disponibles drop the
// card.
double BonosPartida::posterior(std::string_view id, double aumento) const {
    const double actual = valor(id);
    if (divisa_frecuencia(id) || divisa_valor(id) || id == "valor_monedas") return actual + aumento;
    if (id == "experiencia") return progresion ? actual + aumento : actual;
    if (id == "dano_rebote" || id == "alcance_rebote") return subir_hasta(actual, aumento, 1.0);
    const disparo_prueba* a = arma();
    if (!a) return actual;
    if (id == "dano") {
        const CartaDano carta = CartaDano::calcular(a->weapon_damage, dano_personaje(), aumento, perdigones_arma());
        return perdigones_arma() ? carta.despues : carta.arma_despues;
    }
    if (id == "cadencia") return subir_hasta(actual, aumento, EstadoPartida::CONFIG_ARMAS->limite_cadencia());
    if (id == "recarga") return bajar_hasta(actual, aumento, RECARGA_MINIMA);
    if (id == "alcance") return subir_hasta(actual, aumento, ALCANCE_MAXIMO);
    // The step is a fraction of the base speed and not of the present one, so a step of 0.1 adds
    // the same tenth each time, up to twice the base.
    if (id == "velocidad") return subir_hasta(actual, disparo_prueba::VELOCIDAD_BASE * aumento, VELOCIDAD_MAXIMA);
    return actual;
}

std::vector<BonoCatalogo> BonosPartida::disponibles() const {
    std::vector<BonoCatalogo> lista;
    if (!catalogo) return lista;
    const bool cadencia_util = EstadoPartida::cadencia_tiene_utilidad();
    const disparo_prueba* a = arma();
    for (const BonoCatalogo& entrada : catalogo->bonos) {
        // Works on a copy, so the scaling below leaves the catalogue's own steps untouched.
        BonoCatalogo bono = entrada;
        if (bono.id == "cadencia") {
            if (!cadencia_util) continue;
            // The submachine gun fires far faster: its steps are five times larger.
            if (EstadoPartida::personaje_actual == "ganster")
                for (double& v : bono.valores) v *= 5.0;
        }
        // Only the "rebote" requirement can be met, and only by a weapon with bounce factors; a
        // bonus with any other requirement is left out.
        if (!bono.requiere.empty()) {
            const bool con_rebotes = a && !a->bounce_damage.empty();
            if (bono.requiere != "rebote" || !con_rebotes) continue;
        }
        if (bono.valores.empty()) continue;
        // The step of the lowest rarity decides whether the card still does anything: a range
        // already at 10 is not offered. The negated comparison drops a NaN difference too.
        if (!(std::fabs(posterior(bono.id, bono.valores.front()) - valor(bono.id)) > DIFERENCIA_MINIMA)) continue;
        lista.push_back(std::move(bono));
    }
    return lista;
}

int64_t BonosPartida::rareza_aleatoria() {
    const int64_t ultima = catalogo ? std::max<int64_t>(0, catalogo->cuantas_rarezas() - 1) : 0;
    double suerte = EstadoPartida::caracteristica_personaje("suerte");
    // The limit of 0.8 leaves the lowest rarity at least a fifth of the draws.
    suerte = std::isfinite(suerte) ? std::clamp(suerte, 0.0, 0.8) : 0.0;
    int64_t rareza = 0;
    // Each rarity upward needs another lucky draw. With luck 0.5 and four rarities the chances are
    // 1/2, 1/4, 1/8 and 1/8; with luck 0 it is always the first.
    while (rareza < ultima) {
        if (rng.randf() >= suerte) break;
        rareza += 1;
    }
    return rareza;
}

const std::vector<engine::Dictionary>& BonosPartida::generar_ofertas() {
    ofertas.clear();
    std::vector<BonoCatalogo> lista = disponibles();
    const int64_t cuantas = std::min<int64_t>(MAXIMO_OFERTAS, static_cast<int64_t>(lista.size()));
    for (int64_t k = 0; k < cuantas; ++k) {
        const int64_t indice = rng.randi_range(0, static_cast<int64_t>(lista.size()) - 1);
        BonoCatalogo bono = std::move(lista[static_cast<std::size_t>(indice)]);
        // A drawn card leaves the list, so one set of offers does not repeat a catalogue entry.
        lista.erase(lista.begin() + indice);
        const int64_t rareza = rareza_aleatoria();
        ofertas.push_back(previsualizar(bono, rareza));
    }
    return ofertas;
}

engine::Dictionary BonosPartida::previsualizar(const BonoCatalogo& bono, int64_t rareza) const {
    engine::Dictionary oferta;
    int64_t tope = static_cast<int64_t>(bono.valores.size());
    if (catalogo) tope = std::min(tope, catalogo->cuantas_rarezas());
    if (tope <= 0) return oferta;
    // A bonus with fewer steps than there are rarities gives its last one: with 3 steps, rarity 4
    // becomes 2. One with no steps has already returned an empty dictionary.
    const int64_t r = std::clamp<int64_t>(rareza, 0, tope - 1);
    const std::size_t i = static_cast<std::size_t>(r);
    const double paso = bono.valores[i];
    oferta.set("id", bono.id);
    oferta.set("nombre", bono.nombre);
    oferta.set("unidad", bono.unidad);
    oferta.set("rareza", r);
    const bool con_color = catalogo && i < catalogo->colores.size();
    const bool con_nombre = catalogo && i < catalogo->rarezas.size();
    oferta.set("color", con_color ? catalogo->colores[i] : engine::Color(1, 1, 1));
    oferta.set("categoria", con_nombre ? catalogo->rarezas[i] : std::string());
    oferta.set("antes", valor(bono.id));
    oferta.set("despues", posterior(bono.id, paso));
    oferta.set("nivel_antes", elecciones.get_int(bono.id, 0));
    // The raw step is what elegir reads back; the values before and after serve for display and
    // are worked out again when the card is chosen.
    oferta.set("aumento", paso);
    const disparo_prueba* a = arma();
    // Replaces the earlier values with totals that include the character's share, which valor
    // leaves out for a weapon without pellets.
    if (bono.id == "dano" && a) {
        const std::optional<int64_t> p = perdigones_arma();
        const CartaDano carta = CartaDano::calcular(a->weapon_damage, dano_personaje(), paso, p);
        oferta.set("nombre", "Daño");
        oferta.set("unidad", carta.unidad);
        oferta.set("antes", carta.antes);
        oferta.set("despues", carta.despues);
        oferta.set("arma_antes", carta.arma_antes);
        oferta.set("arma_despues", carta.arma_despues);
        oferta.set("aporte_personaje", carta.aporte_personaje);
        oferta.set("porcentaje_total", carta.porcentaje_total);
        if (p) {
            oferta.set("dano_perdigon_antes", carta.dano_perdigon_antes);
            oferta.set("dano_perdigon_despues", carta.dano_perdigon_despues);
            oferta.set("perdigones", carta.perdigones);
        }
    }
    return oferta;
}

const std::vector<engine::Dictionary>& BonosPartida::iniciar_seleccion() {
    // Set anew for each selection, so unspent rerolls do not add up. The cast below drops
    // fractions: 2.7 gives 2.
    const double total = EstadoPartida::total_juego("refresco_gratis");
    // A corrupt total must not turn into an endless or negative count.
    refrescos_gratis_xp = std::isfinite(total) ? static_cast<int64_t>(std::clamp(total, 0.0, 1000000.0)) : 0;
    return generar_ofertas();
}

bool BonosPartida::refrescar_gratis() {
    // Every refusal comes before the decrement, so a failed reroll costs nothing.
    if (pendientes <= 0 || refrescos_gratis_xp <= 0) return false;
    apuntar_objetivo* j = jugador.get();
    if (!j || j->health <= 0.0) return false;
    if (disponibles().empty()) return false;
    refrescos_gratis_xp -= 1;
    generar_ofertas();
    return true;
}

// Expects the step with any luck multiplier already in it. Currency bonuses add up in
// EstadoPartida without a cap here, while capped weapon values go through the same limits as the
// preview.
void BonosPartida::aplicar(std::string_view id, double paso) {
    if (const char* divisa = divisa_frecuencia(id)) {
        sumar(EstadoPartida::bonos_frecuencia_divisas, divisa, paso);
        return;
    }
    if (id == "valor_monedas") {
        EstadoPartida::bono_valor_moneda += paso;
        return;
    }
    if (const char* divisa = divisa_valor(id)) {
        sumar(EstadoPartida::bonos_valor_cristales, divisa, paso);
        return;
    }
    if (id == "experiencia") {
        if (ProgresionExperiencia* p = progresion.get()) p->multiplicador = posterior(id, paso);
        return;
    }
    disparo_prueba* a = arma();
    if (!a) return;
    if (id == "dano_rebote" || id == "alcance_rebote") {
        std::vector<double>& lista = id == "dano_rebote" ? a->bounce_damage : a->bounce_range;
        // Each bounce rises by itself: a step of 0.1 turns 0.5 and 0.95 into 0.6 and 1.
        for (double& f : lista) f = subir_hasta(f, paso, 1.0);
    } else if (id == "dano") {
        if (const std::optional<int64_t> p = perdigones_arma()) {
            // The gain is spread over the pellets; the character's share stays.
            const double antes = valor(id);
            // Both values are totals, so for 5 pellets going from 30 to 36 the damage per pellet
            // gains 6 / 5 = 1.2.
            a->weapon_damage += (posterior(id, paso) - antes) / static_cast<double>(std::max<int64_t>(1, *p));
        } else {
            a->weapon_damage = posterior(id, paso);
        }
    } else if (id == "cadencia") {
        a->shots_per_second = posterior(id, paso);
    } else if (id == "recarga") {
        // Kept because the ratio needs the old time: going from 2 seconds to 1.5 with 1 second
        // left leaves 0.75.
        const double anterior = a->reload_seconds;
        const double nueva = posterior(id, paso);
        // A reload under way keeps its proportion of the new, shorter time.
        if (anterior > 0.0) a->reload_remaining *= nueva / anterior;
        a->reload_seconds = nueva;
    } else if (id == "alcance") {
        a->max_range = posterior(id, paso);
    } else if (id == "velocidad") {
        a->projectile_speed = posterior(id, paso);
    }
}

// All refusals come before the first change, so a false result leaves the offers and the pending
// choice as they were.
bool BonosPartida::elegir(int64_t indice) {
    if (pendientes <= 0) return false;
    if (indice < 0 || indice >= static_cast<int64_t>(ofertas.size())) return false;
    apuntar_objetivo* j = jugador.get();
    if (!j || j->health <= 0.0) return false;
    // A copy, because ofertas is cleared before the rarity is read for the signal.
    const engine::Dictionary oferta = ofertas[static_cast<std::size_t>(indice)];
    const std::string id = oferta.get_string("id");
    if (id == "cadencia" && !EstadoPartida::cadencia_tiene_utilidad()) return false;
    const double aumento = oferta.get_real("aumento", 0.0);
    if (!std::isfinite(aumento)) return false;
    // Compares with the values of this moment, so a card that has lost its effect since it was
    // drawn is refused.
    if (aproximadamente_igual(posterior(id, aumento), valor(id))) return false;

    // A result below 1 counts as 1. With a step of 0.1 and a factor of 3 the card applies 0.3, and
    // capped values still stop at their cap.
    const int64_t factor = std::max<int64_t>(1, EstadoPartida::sortear_multiplicador(id));
    const double paso = aumento * static_cast<double>(factor);
    // The cowboy's and the gangster's damage card reports the total, as the pirate's does.
    const double extra = id == "dano" && !perdigones_arma() ? dano_personaje() : 0.0;
    // Read before aplicar, as despues is read after it, so the signal reports the change that
    // really took place, caps and luck included.
    const double antes = valor(id) + extra;
    aplicar(id, paso);

    const int64_t eleccion = elecciones.get_int(id, 0) + 1;
    elecciones.set(id, eleccion);
    pendientes -= 1;
    ofertas.clear();

    SonidoFX::reproducir(this, "mejora");
    EfectoSuerte::mostrar(this, factor);

    const double despues = valor(id) + extra;
    // Emitted once the counts and offers are settled, so a listener sees the finished state.
    bono_elegido.emit(id, antes, despues, oferta.get_int("rareza", 0), eleccion);
    return true;
}
