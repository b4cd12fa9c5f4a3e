// Currency intake and the HUD snapshot.
#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/meta_hud.h"

using engine::Dictionary;
using engine::Variant;

namespace {

// An absent optional becomes a default Variant, so the key still appears in the dictionary instead
// of being dropped.
template <class T>
Variant opcional(const std::optional<T>& valor) {
    return valor ? Variant(*valor) : Variant();
}

// These four ids are scaled by a value factor and stored as reals; any other id is counted in
// whole units by sumar_divisa.
bool es_divisa_con_valor(std::string_view id) {
    return id == "monedas" || id == "cristales" || id == "cristales_personaje" || id == "cristales_juego";
}

}  // namespace

// A currency with no entry in the dictionary reads as 0.0, so callers need not test for the key
// first.
double EstadoPartida::saldo(std::string_view divisa) {
    return datos_recurso::real(divisas, divisa, 0.0);
}

// Adds an intake to one balance, refreshes the two mirrored fields, then logs and saves. Zero or
// negative amounts return before anything changes, so this cannot be used to spend.
void EstadoPartida::sumar_divisa(std::string_view id, int64_t cantidad) {
    if (cantidad <= 0) return;
    const double saldo_antes = saldo(id);
    double factor = 1.0;
    double saldo_despues = 0.0;
    if (es_divisa_con_valor(id)) {
        factor = id == "monedas" ? valor_moneda() : valor_cristal(id);
        // The factor applies to the new amount only, never to the balance held. With 10 held, 4
        // picked up and a factor of 1.5, the sum handed to ajustar_paso_divisa is 16.
        saldo_despues = ajustar_paso_divisa(saldo_antes + static_cast<double>(cantidad) * factor);
        divisas.set(id, saldo_despues);
    } else {
        // Integer arithmetic keeps these balances whole, and the factor logged for them stays at
        // 1.0.
        const int64_t entero = datos_recurso::a_entero(divisas.get(id), 0) + cantidad;
        saldo_despues = static_cast<double>(entero);
        divisas.set(id, entero);
    }
    // monedas and cristales are copies that meta_hud reads, so they must follow every change made
    // in the dictionary.
    monedas = saldo("monedas");
    cristales = saldo("cristales");

    if (modo_prueba) {
        // The effective amount is the difference between the two balances, so it includes whatever
        // the step adjustment added or removed.
        RegistroPrueba::evento("divisa", Dictionary{{"divisa", std::string(id)},
                                                    {"cantidad_base", cantidad},
                                                    {"multiplicador", factor},
                                                    {"cantidad_efectiva", saldo_despues - saldo_antes},
                                                    {"saldo_antes", saldo_antes},
                                                    {"saldo_despues", saldo_despues},
                                                    {"fase", opcional(fase)},
                                                    {"oleada", opcional(oleada)}});
    }
    // A save needs both a wave and a phase to be filed under; an intake outside a run changes the
    // balance in memory only.
    if (en_partida && fase && oleada) guardar_continuacion(*oleada, *fase);
}

// Coins and weapon crystals come from the mirrored fields, while the other two crystal balances
// are read from the dictionary on each call.
MetaHud EstadoPartida::meta_hud() {
    MetaHud m;
    m.fase = fase;
    m.oleada = oleada;
    m.oleadas = oleadas_totales;
    m.monedas = monedas;
    m.cristales = cristales;
    m.cristales_personaje = saldo("cristales_personaje");
    m.cristales_juego = saldo("cristales_juego");
    m.nivel = nivel;
    m.experiencia = experiencia;
    m.experiencia_maxima = experiencia_maxima;
    if (fase) m.estadisticas = estadisticas_fase_hud(*fase);
    // Every context counts as a test run on the HUD.
    m.prueba = true;
    m.jefe_nombre = jefe_nombre;
    m.jefe_vida = jefe_vida;
    m.jefe_vida_maxima = jefe_vida_maxima;
    return m;
}

// Builds on meta_hud so both forms show the same state. Without a phase, estadisticas_fase is an
// empty dictionary rather than a null value.
Dictionary EstadoPartida::datos_meta() {
    const MetaHud m = meta_hud();
    return Dictionary{
        {"fase", opcional(m.fase)},
        {"oleada", opcional(m.oleada)},
        {"oleadas", opcional(m.oleadas)},
        {"monedas", opcional(m.monedas)},
        {"cristales", opcional(m.cristales)},
        {"cristales_personaje", m.cristales_personaje},
        {"cristales_juego", m.cristales_juego},
        {"nivel", opcional(m.nivel)},
        {"experiencia", opcional(m.experiencia)},
        {"experiencia_maxima", opcional(m.experiencia_maxima)},
        {"estadisticas_fase", m.fase ? resumen_estadisticas_fase(*m.fase) : Dictionary()},
        {"prueba", m.prueba},
        {"jefe_nombre", m.jefe_nombre},
        {"jefe_vida", opcional(m.jefe_vida)},
        {"jefe_vida_maxima", opcional(m.jefe_vida_maxima)},
    };
}
