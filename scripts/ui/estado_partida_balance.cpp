// Per-phase balance log: the records, the HUD summary and the save between phases.
#include <algorithm>
#include <cmath>
#include <string>

#include "scripts/game/datos_recurso.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/meta_hud.h"

using engine::Dictionary;

namespace {

// Drops the fraction, so 59.9 gives 59; NaN or infinity gives 0 instead of reaching the integer
// conversion.
int64_t segundos_enteros(double segundos) {
    return std::isfinite(segundos) ? datos_recurso::a_entero(engine::Variant(std::trunc(segundos))) : 0;
}

}  // namespace

// Returns a reference into `registro_balance`, so writes through it change the log itself. A phase
// with no record, or whose entry is not a dictionary, gets a zeroed one first, which means that
// even a pure read such as the HUD summary can add an entry.
Dictionary& EstadoPartida::datos_balance_fase(int64_t numero) {
    engine::Variant& registro = registro_balance[std::to_string(numero)];
    if (!registro.is_dictionary()) {
        registro = Dictionary{{"intentos", int64_t{0}},       {"muertes", int64_t{0}},
                              {"completadas", int64_t{0}},    {"combate_segundos", 0.0},
                              {"tiendas_segundos", 0.0},      {"elecciones_segundos", 0.0},
                              {"bajas", int64_t{0}},          {"oleada_maxima", int64_t{0}}};
    }
    return *registro.dictionary_ptr();
}

EstadisticasFaseHud EstadoPartida::estadisticas_fase_hud(int64_t numero) {
    const Dictionary& registro = datos_balance_fase(numero);
    // Summed before truncating: 10.6 + 5.6 + 0.0 shows as 16, not 15.
    const double total = datos_recurso::real(registro, "combate_segundos", 0.0) +
                         datos_recurso::real(registro, "tiendas_segundos", 0.0) +
                         datos_recurso::real(registro, "elecciones_segundos", 0.0);
    // The first attempt is not a retry: 3 attempts give 2, and 0 attempts stay at 0.
    // `tiempo_intento` is a single run-wide value, so that figure does not depend on `numero`.
    return {std::max<int64_t>(0, datos_recurso::entero(registro, "intentos", 0) - 1),
            datos_recurso::entero(registro, "oleada_maxima", 0), segundos_enteros(tiempo_intento),
            segundos_enteros(total)};
}

Dictionary EstadoPartida::resumen_estadisticas_fase(int64_t numero) {
    const EstadisticasFaseHud e = estadisticas_fase_hud(numero);
    return Dictionary{
        {"reintentos", e.reintentos},
        {"oleada_maxima", e.oleada_maxima},
        {"vida_segundos", e.vida_segundos},
        {"total_segundos", e.total_segundos},
    };
}

void EstadoPartida::guardar_balance_en_preparacion() {
    // With an empty `continuacion`, the defaults below would write a save at wave 1 of phase 1.
    if (en_partida || continuacion.empty()) return;
    guardar_continuacion(datos_recurso::entero(continuacion, "oleada", 1), datos_recurso::entero(continuacion, "fase", 1),
                         true);
}

// Unlike `guardar_balance_en_preparacion`, this has no guard and leaves `sin_bonos` false.
void EstadoPartida::guardar_en_su_oleada() {
    guardar_continuacion(datos_recurso::entero(continuacion, "oleada", 1), datos_recurso::entero(continuacion, "fase", 1));
}

void EstadoPartida::registrar_oleada_maxima(int64_t numero_fase, int64_t numero_oleada) {
    Dictionary& registro = datos_balance_fase(numero_fase);
    // Keeps the maximum, so replaying an earlier wave never lowers the record.
    registro.set("oleada_maxima", std::max(datos_recurso::entero(registro, "oleada_maxima", 0), numero_oleada));
}

void EstadoPartida::registrar_tiempo_balance(double delta, std::string_view tipo, int64_t numero) {
    if (!std::isfinite(delta) || delta <= 0.0) return;
    // Only these three names form keys that `estadisticas_fase_hud` adds up.
    if (tipo != "combate" && tipo != "tiendas" && tipo != "elecciones") return;
    Dictionary& registro = datos_balance_fase(numero);
    const std::string clave = std::string(tipo) + "_segundos";
    registro.set(clave, datos_recurso::real(registro, clave, 0.0) + delta);
}
