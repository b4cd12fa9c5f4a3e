// Phase-start snapshot: free bonuses, normalisation and the values derived
// from purchases that the currency intake and the save need.
#include <algorithm>
#include <cmath>

#include "scripts/game/config_progresion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/reglas_botin.h"
#include "scripts/ui/estado_partida.h"

using engine::Dictionary;
using engine::Variant;

namespace {

// Default stats of the character's weapon companion.
struct DisparoInicial {
    double dano;
    double cadencia;
    int64_t cargador;
    double recarga;
    double velocidad;
};

// Values follow the field order of the struct: damage, rate, magazine, reload, speed. Any name
// other than the two listed gets the last row, so a new character needs its own line only if it
// differs.
DisparoInicial disparo_inicial(const std::string& personaje) {
    if (personaje == "ganster") return {5.0, 8.0, 20, 3.0, 45.0};
    if (personaje == "pirata") return {13.5, 1.0, 1, 3.0, 45.0};
    return {10.0, 1.0, 8, 3.0, 45.0};
}

// The weapon companion's stats as a snapshot stores them.
double valor_disparo(const DisparoInicial& d, std::string_view id) {
    if (id == "cadencia") return d.cadencia;
    if (id == "cargador") return static_cast<double>(d.cargador);
    if (id == "dano") return d.dano;
    if (id == "recarga") return d.recarga;
    if (id == "velocidad") return d.velocidad;
    // Every unlisted id ends here too, so a misspelt one would silently read as 5.0. The number
    // must stay equal to ALCANCE_BASE.
    return 5.0;  // "alcance"
}

constexpr double VIDA_BASE = 300.0;
constexpr double ALCANCE_BASE = 5.0;
// Used when a snapshot holds neither requisito_base nor requisito.
constexpr int64_t REQUISITO_SIN_INSTANTANEA = 50;
// The order matters: normalizar_inicio_fase pairs each id by index with its bases array.
const char* const IDS_ARMA_INSTANTANEA[] = {"alcance", "cadencia", "cargador", "dano", "recarga", "velocidad"};
// These four hold dictionaries and are emptied together; bono_valor_moneda is a plain number and
// is handled beside them.
const char* const CLAVES_BONOS[] = {"bonos_caracteristicas", "bonos_gratuitos", "bonos_valor_cristales",
                                    "bonos_frecuencia_divisas"};

// A missing key or a value of another type counts as empty.
bool objeto_no_vacio(const Variant& valor) {
    const Dictionary* objeto = valor.dictionary_ptr();
    return objeto && !objeto->empty();
}

// A rounded luck extra, halves away from zero; 0 for a value that is not finite.
double extra_redondeado(double extra) {
    // Callers clamp the result and cast it to an integer. A NaN would pass through the clamp, and
    // casting it is undefined.
    return std::isfinite(extra) ? std::round(extra) : 0.0;
}

}  // namespace

// Purchases and the conserved coin values are left alone; only what was granted for free goes,
// along with mejoras.
void EstadoPartida::limpiar_bonos_gratuitos() {
    bonos_caracteristicas.clear();
    bonos_frecuencia_divisas.clear();
    bonos_valor_cristales.clear();
    bono_valor_moneda = 0.0;
    mejoras.clear();
}

// One non-empty bonus group is enough. The coin bonus is compared against a small tolerance so
// rounding residue does not count, and a negative bonus does.
bool EstadoPartida::instantanea_tiene_bonos_gratuitos(const Dictionary& datos) {
    for (const char* clave : CLAVES_BONOS)
        if (objeto_no_vacio(datos.get(clave))) return true;
    return std::fabs(datos_recurso::real(datos, "bono_valor_moneda", 0.0)) > 0.0000001;
}

// Rebuilds the snapshot from base stats plus purchases, which drops the effect of free bonuses
// already mixed into the stored numbers. Keys not set here, such as nivel and xp, pass through as
// they were. An empty snapshot stays empty, so it still reads as absent.
Dictionary EstadoPartida::normalizar_inicio_fase(const Dictionary& datos) {
    Dictionary resultado = datos;
    if (resultado.empty()) return resultado;

    const DisparoInicial base = disparo_inicial(personaje_actual);
    const MejorasArmas& armas = *CONFIG_ARMAS;
    const double bases[] = {ALCANCE_BASE, base.cadencia, static_cast<double>(base.cargador),
                            base.dano,    base.recarga,  base.velocidad};
    for (int i = 0; i < 6; ++i) {
        const char* id = IDS_ARMA_INSTANTANEA[i];
        const double valor = armas.aplicar(id, bases[i], total_arma(id));
        if (std::string_view(id) == "cargador")
            resultado.set(id, datos_recurso::a_entero(Variant(valor)));
        else
            resultado.set(id, valor);
    }
    // Must follow the loop, because it replaces the magazine computed there with the pirate's own
    // count of charges.
    if (personaje_actual == "pirata") {
        resultado.set("cargador", cargas_pirata());
        resultado.set("perdigones", perdigones_pirata());
        resultado.set("dispersion", concentracion_pirata());
    }

    const double vida_maxima = VIDA_BASE + total_personaje("vida") + total_permanente("vida");
    resultado.set("vida_maxima", vida_maxima);
    // Current life is read from the input and capped at the new maximum: with a maximum of 350, a
    // stored 400 becomes 350 and a missing value starts full at 350.
    resultado.set("vida", std::min(datos_recurso::real(datos, "vida", vida_maxima), vida_maxima));
    resultado.set("contacto", dano_personaje_inicial() + total_personaje("dano") + total_permanente("fuerza"));
    resultado.set("multiplicador", CONFIG_PROGRESION->multiplicador_inicial + total_personaje("experiencia"));

    // Older keys serve as fallback: requisito stands in when requisito_base is absent, and 50 when
    // both are.
    const int64_t requisito_base = datos_recurso::entero(
        datos, "requisito_base", datos_recurso::entero(datos, "requisito", REQUISITO_SIN_INSTANTANEA));
    // Purchases can at most halve the requirement. With a base of 50, a total of 0.25 gives 37.5,
    // rounded up to 38, while a total of 0.7 is held at a factor of 0.5 and gives 25.
    const double factor = std::clamp(1.0 - total_personaje("requisito"), 0.5, 1.0);
    resultado.set("requisito_base", requisito_base);
    resultado.set("factor_requisito", factor);
    resultado.set("requisito", std::max<int64_t>(1, datos_recurso::a_entero(Variant(
                                                        std::ceil(static_cast<double>(requisito_base) * factor)))));

    // With every group empty and the coin bonus at zero, instantanea_tiene_bonos_gratuitos returns
    // false for the result, so it is not normalised again.
    for (const char* clave : CLAVES_BONOS) resultado.set(clave, Dictionary());
    resultado.set("bono_valor_moneda", 0.0);

    // Records how much of each purchase total is already inside the numbers above.
    // atributos_recuperados subtracts these, so only later purchases are added: with 20 life
    // included and a total of 35, it adds 15.
    resultado.set("permanentes_incluidas",
                  Dictionary{{"fuerza", total_permanente("fuerza")}, {"vida", total_permanente("vida")}});
    resultado.set("personaje_permanente_incluida", Dictionary{{"vida", total_personaje("vida")},
                                                              {"dano", total_personaje("dano")},
                                                              {"experiencia", total_personaje("experiencia")}});
    Dictionary arma_incluida;
    for (const char* id : IDS_ARMA_INSTANTANEA) arma_incluida.set(id, total_arma(id));
    resultado.set("arma_permanente_incluida", arma_incluida);
    return resultado;
}

// A snapshot without free bonuses is returned unchanged, keeping the stored stats instead of
// recomputing them.
Dictionary EstadoPartida::normalizar_inicio_fase_si_necesario(const Dictionary& datos) {
    return instantanea_tiene_bonos_gratuitos(datos) ? normalizar_inicio_fase(datos) : datos;
}

// A multiplier starting at 1.0. With 0.2 conserved from earlier phases, 0.1 from current purchases
// and no free bonus, each coin counts as 1.3.
double EstadoPartida::valor_moneda() {
    return 1.0 + valor_moneda_conservado + total_permanente("monedas") + bono_valor_moneda;
}

// Each crystal draws on its own purchase group, and any id other than the two named uses the
// weapon group. The free bonus is looked up under the id passed in.
double EstadoPartida::valor_cristal(std::string_view divisa) {
    double total = 0.0;
    if (divisa == "cristales_personaje")
        total = total_personaje("valor_cristal");
    else if (divisa == "cristales_juego")
        total = total_juego("valor_cristal");
    else
        total = total_arma("valor_cristal");
    return 1.0 + total + datos_recurso::real(bonos_valor_cristales, divisa, 0.0);
}

// Base contact damage before purchases; it is separate from the weapon damage in disparo_inicial.
double EstadoPartida::dano_personaje_inicial() {
    if (personaje_actual == "ganster") return 5.0;
    if (personaje_actual == "pirata") return 22.5;
    return 10.0;
}

// The result stays between 10 and 40. With 12 purchases and a luck extra of 1.5, which rounds to
// 2, it gives 24.
int64_t EstadoPartida::perdigones_pirata() {
    const double comprados = static_cast<double>(compras_de(compras_arma, "perdigones")) +
                             extra_redondeado(extra_suerte("arma", "perdigones"));
    return 10 + static_cast<int64_t>(std::clamp(comprados, 0.0, 30.0));
}

// Starts at one charge and stops at ten, however many purchases or extras there are.
int64_t EstadoPartida::cargas_pirata() {
    const double comprados =
        static_cast<double>(compras_de(compras_arma, "cargas")) + extra_redondeado(extra_suerte("arma", "cargas"));
    return 1 + static_cast<int64_t>(std::clamp(comprados, 0.0, 9.0));
}

// Stored as the pirate's dispersion, so more levels give a smaller number, from 20 down to 10. The
// luck extra is not rounded here: 3 purchases and 0.5 extra give 16.5.
double EstadoPartida::concentracion_pirata() {
    double niveles = static_cast<double>(compras_de(compras_personaje, "concentracion")) +
                     extra_suerte("personaje", "concentracion");
    if (!std::isfinite(niveles)) niveles = 0.0;
    return std::max(10.0, 20.0 - std::clamp(niveles, 0.0, 10.0));
}

namespace {

// A missing group or id gives 0.0, meaning nothing was included yet, so the caller adds the whole
// current total.
double incluido(const Dictionary& datos, std::string_view grupo, std::string_view id) {
    const Dictionary* incluidos = datos.get(grupo).dictionary_ptr();
    return incluidos ? datos_recurso::real(*incluidos, id, 0.0) : 0.0;
}

// The magazine as a whole number of rounds, from a real that may be huge.
int64_t cargador_entero(double valor) {
    return datos_recurso::a_entero(Variant(valor));
}

// Rounds up so a fraction is never lost, and keeps the result at 1 or more, so levelling always
// needs some experience.
int64_t requisito_con_factor(int64_t base, double factor) {
    return std::max<int64_t>(1, datos_recurso::a_entero(Variant(std::ceil(static_cast<double>(base) * factor))));
}

}  // namespace

// Brings a saved snapshot up to date by adding only the purchases made since it was taken. It
// works on a copy, so neither continuacion nor inicio_fase changes and repeated calls do not pile
// up. The saved snapshot wins over the one in memory.
Dictionary EstadoPartida::atributos_recuperados() {
    const Dictionary* guardada = continuacion.get("inicio_fase").dictionary_ptr();
    Dictionary datos = guardada ? *guardada : inicio_fase;

    double contacto = datos_recurso::real(datos, "contacto", dano_personaje_inicial()) + total_permanente("fuerza") -
                      incluido(datos, "permanentes_incluidas", "fuerza");
    // Without a stored maximum the current life serves as one, and without that the base of 300.
    double vida_maxima =
        datos_recurso::real(datos, "vida_maxima", datos_recurso::real(datos, "vida", VIDA_BASE)) +
        total_permanente("vida") - incluido(datos, "permanentes_incluidas", "vida");
    datos.set("valor_moneda", valor_moneda());
    datos.set("frecuencia_monedas", frecuencia_botin("monedas"));
    datos.set("frecuencia_cristal", frecuencia_botin("cristales"));

    const DisparoInicial base = disparo_inicial(personaje_actual);
    const MejorasArmas& armas = *CONFIG_ARMAS;
    for (const char* id : IDS_ARMA_INSTANTANEA) {
        const double inicial = datos_recurso::real(datos, id, valor_disparo(base, id));
        // The saved value already contains the included part, so only the difference is applied: 3
        // included and 5 now means applying 2.
        const double valor = armas.aplicar(id, inicial, total_arma(id) - incluido(datos, "arma_permanente_incluida", id));
        if (std::string_view(id) == "cargador")
            datos.set(id, cargador_entero(valor));
        else
            datos.set(id, valor);
    }
    // These three are computed whole from purchases, not as a difference, and so replace the
    // magazine set in the loop.
    if (personaje_actual == "pirata") {
        datos.set("cargador", cargas_pirata());
        datos.set("perdigones", perdigones_pirata());
        datos.set("dispersion", concentracion_pirata());
    }
    // The crystal bonus is taken from the snapshot being recovered, while valor_moneda above uses
    // the live fields.
    const Dictionary* bonos_cristal = datos.get("bonos_valor_cristales").dictionary_ptr();
    datos.set("valor_cristal", 1.0 + total_arma("valor_cristal") +
                                   (bonos_cristal ? datos_recurso::real(*bonos_cristal, "cristales", 0.0) : 0.0));
    for (const char* id : {"dano_rebote", "alcance_rebote"}) {
        const std::vector<double> factores = factores_rebote(id);
        // Several rebounds can each have a factor; the snapshot keeps the lowest, or 1.0 when
        // there are none. The empty test also protects the dereference.
        datos.set(id, factores.empty() ? 1.0 : *std::min_element(factores.begin(), factores.end()));
    }

    // Permanent purchases were added above; this adds the character purchases, tracked in their
    // own group so neither is counted twice.
    vida_maxima += total_personaje("vida") - incluido(datos, "personaje_permanente_incluida", "vida");
    contacto += total_personaje("dano") - incluido(datos, "personaje_permanente_incluida", "dano");
    datos.set("vida_maxima", vida_maxima);
    datos.set("contacto", contacto);
    datos.set("multiplicador", datos_recurso::real(datos, "multiplicador", 1.0) + total_personaje("experiencia") -
                                   incluido(datos, "personaje_permanente_incluida", "experiencia"));

    // The reduction is applied to the base, not to a requirement already reduced, so recovering
    // again does not shrink it further.
    const int64_t requisito_base = datos_recurso::entero(
        datos, "requisito_base", datos_recurso::entero(datos, "requisito", REQUISITO_SIN_INSTANTANEA));
    const double factor = 1.0 - total_personaje("requisito");
    datos.set("requisito_base", requisito_base);
    datos.set("factor_requisito", factor);
    datos.set("requisito", requisito_con_factor(requisito_base, factor));
    return datos;
}

// Turns a finished phase into the starting snapshot of the next one and saves it at wave 1. Does
// nothing unless an advance is pending and there is a saved run to advance.
void EstadoPartida::avanzar_fase_pendiente() {
    if (!fase_pendiente || continuacion.empty()) return;
    // The stored phase is raised to at least 1 before adding, so a missing or zero phase leads to
    // phase 2.
    const int64_t nueva_fase = std::max<int64_t>(1, datos_recurso::entero(continuacion, "fase", 1)) + 1;

    // Here the snapshot in memory is preferred and the saved one is the fallback, the reverse of
    // atributos_recuperados.
    Dictionary datos = inicio_fase;
    if (datos.empty()) datos = datos_recurso::diccionario(continuacion, "inicio_fase", {});
    for (const char* clave : CLAVES_BONOS) datos.set(clave, Dictionary());
    datos.set("bono_valor_moneda", 0.0);
    limpiar_bonos_gratuitos();

    // All balances end with the phase, and the two mirrored fields are zeroed with them so the HUD
    // does not show the old amounts.
    for (const std::string& divisa : divisas.keys()) divisas.set(divisa, 0.0);
    monedas = 0.0;
    cristales = 0.0;

    const DisparoInicial base = disparo_inicial(personaje_actual);
    const MejorasArmas& armas = *CONFIG_ARMAS;
    // Weapon stats restart from the character's base with the full purchase total, not from the
    // old snapshot, so nothing is compounded from phase to phase.
    for (const char* id : IDS_ARMA_INSTANTANEA) {
        const double valor = armas.aplicar(id, valor_disparo(base, id), total_arma(id));
        if (std::string_view(id) == "cargador")
            datos.set(id, cargador_entero(valor));
        else
            datos.set(id, valor);
    }
    datos.set("multiplicador", CONFIG_PROGRESION->multiplicador_inicial + total_personaje("experiencia"));
    datos.set("contacto", dano_personaje_inicial() + total_personaje("dano"));
    datos.set("vida_maxima", VIDA_BASE + total_personaje("vida"));
    datos.set("vida", VIDA_BASE + total_personaje("vida"));
    // Permanent strength and life are left out of contacto and vida_maxima above, so zero is
    // recorded as included. Whatever is bought in the new phase is then added in full.
    datos.set("permanentes_incluidas", Dictionary{{"fuerza", 0.0}, {"vida", 0.0}});
    datos.set("nivel", int64_t{1});
    datos.set("xp", 0.0);
    const int64_t requisito_base = CONFIG_PROGRESION->requisito_inicial_fase(nueva_fase);
    datos.set("requisito_base", requisito_base);
    datos.set("requisito", requisito_con_factor(requisito_base, 1.0 - total_personaje("requisito")));

    // Coin value and drop rate carry on; strength and life end with the phase.
    valor_moneda_conservado += total_permanente("monedas");
    frecuencia_moneda_conservada += total_permanente("frecuencia_monedas");
    extras_suerte.erase("monedas");
    for (const std::string& id : IDS_COMPRAS_PERMANENTES) compras_permanentes.set(id, int64_t{0});

    // Character and weapon purchases survive the change of phase and are already in the new stats,
    // so their totals are marked as included.
    datos.set("personaje_permanente_incluida", Dictionary{{"vida", total_personaje("vida")},
                                                          {"dano", total_personaje("dano")},
                                                          {"experiencia", total_personaje("experiencia")}});
    Dictionary arma_incluida;
    for (const char* id : IDS_ARMA_INSTANTANEA) arma_incluida.set(id, total_arma(id));
    datos.set("arma_permanente_incluida", arma_incluida);

    // The flag is cleared before saving, so a second call returns at once instead of skipping a
    // phase.
    inicio_fase = datos;
    fase_pendiente = false;
    guardar_continuacion(1, nueva_fase);
}

// Adds base chance, purchases and free bonus for one currency. Without explicit rules it uses
// CONFIG_BOTIN, and an unknown currency gives 0.0. The sum is not capped here.
double EstadoPartida::frecuencia_botin(std::string_view divisa, const ReglasBotin* reglas) {
    const ReglasBotin& r = reglas ? *reglas : *CONFIG_BOTIN;
    const double extra = datos_recurso::real(bonos_frecuencia_divisas, divisa, 0.0);
    if (divisa == "monedas")
        return r.probabilidad_moneda + frecuencia_moneda_conservada + total_permanente("frecuencia_monedas") + extra;
    if (divisa == "cristales") return r.probabilidad_cristal_arma + total_arma("frecuencia_cristal") + extra;
    if (divisa == "cristales_personaje")
        return r.probabilidad_cristal_personaje + total_personaje("frecuencia_cristal") + extra;
    // The base chance for this crystal is fixed here and does not change with the rules passed in.
    if (divisa == "cristales_juego") return 0.01 + total_juego("frecuencia_cristal") + extra;
    return 0.0;
}

// Luck starts at 0.03 and stops at 0.8, so a total of 0.9 still gives 0.8. Dodge has no base and
// stops at 0.5. Other ids have no upper limit but never go below zero.
double EstadoPartida::caracteristica_personaje(std::string_view id) {
    const double total = total_personaje(id);
    if (id == "suerte") return std::min(0.8, 0.03 + total);
    if (id == "esquiva") return std::min(0.5, total);
    return std::max(0.0, total);
}
