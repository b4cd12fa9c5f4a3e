/*
 * Keeps one test log at a time in static state: iniciar_sesion picks a file name and opens the
 * log, evento appends JSON lines to it, and cerrar_sesion writes the last line. activo gates the
 * writing, while sesion and ruta outlive the close until the next opening or reiniciar.
 */
#include "scripts/game/registro_prueba.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/io/user_data.h"
#include "engine/os/clock.h"
#include "engine/os/os.h"
#include "scripts/ui/estado_partida.h"

bool RegistroPrueba::activo = false;
std::string RegistroPrueba::sesion;
std::string RegistroPrueba::ruta;
int64_t RegistroPrueba::inicio_ms = 0;
int64_t RegistroPrueba::eventos = 0;

namespace {

// Draws before giving up on a free file name within the same second.
constexpr int INTENTOS_NOMBRE = 8;

// Zero padding keeps the width fixed, so number 42 ends the id as 0042 and ids sort by time as
// plain text.
std::string id_sesion(const engine::DateTime& fecha, int64_t numero) {
    return engine::format("%04lld%02d%02d_%02d%02d%02d_%04lld", static_cast<long long>(fecha.year),
                          fecha.month, fecha.day, fecha.hour, fecha.minute, fecha.second,
                          static_cast<long long>(numero));
}

std::string archivo_de(const std::string& id) {
    return std::string(RegistroPrueba::DIRECTORIO) + "/partida_prueba_" + id + ".jsonl";
}

int64_t ahora_ms() {
    return static_cast<int64_t>(engine::OS::ticks_msec());
}

}  // namespace

void RegistroPrueba::iniciar_sesion() {
    if (activo && !sesion.empty()) return;
    (void)engine::UserData::make_folders(DIRECTORIO);

    const engine::DateTime fecha = engine::OS::utc_datetime();
    // Two logs opened in the same second would share a file when they draw
    // the same number; draw again while the name is taken.
    std::string id;
    for (int intento = 0; intento < INTENTOS_NOMBRE; ++intento) {
        id = id_sesion(fecha, engine::GlobalRandom::randi_range(0, 9999));
        if (!engine::UserData::exists(archivo_de(id))) break;
    }
    sesion = id;
    ruta = archivo_de(id);
    // Elapsed times are measured from this monotonic reading, so a change of the wall clock does
    // not distort them.
    inicio_ms = ahora_ms();
    eventos = 0;
    // Must precede the first evento, which drops its line while activo is false.
    activo = true;

    const bool doble = EstadoPartida::modo_doble;
    evento("sesion_iniciada",
           engine::Dictionary{{"proyecto", doble ? "Varnholt · dos pistolas" : "Varnholt · partida temporal de prueba"},
                              {"variante", doble ? "dos_pistolas" : "general"},
                              {"guardado", ruta_continuacion_activa()}});
}

void RegistroPrueba::evento(std::string_view tipo, const engine::Dictionary& datos) {
    if (!activo || ruta.empty()) return;
    const double t = engine::OS::unix_time();
    // Floored to whole seconds for the readable time; t keeps the fraction.
    const engine::DateTime fecha = engine::datetime_from_unix(static_cast<int64_t>(std::floor(t)));
    engine::Dictionary linea{{"sesion", sesion},
                             {"t", t},
                             {"iso", engine::datetime_to_iso(fecha, ' ')},
                             {"ms", ahora_ms() - inicio_ms},
                             {"evento", std::string(tipo)}};
    for (const auto& [clave, valor] : datos) linea.set(clave, valor);

    // Opened, appended and closed per line, so a crash loses nothing logged.
    if (!engine::UserData::append(ruta, engine::to_json(engine::Variant(linea)) + "\n")) return;
    // Reached only after a successful append, so failed lines are not counted.
    ++eventos;
}

void RegistroPrueba::cerrar_sesion() {
    if (!activo) return;
    const int64_t transcurrido = ahora_ms() - inicio_ms;
    // The count is read before this line is appended: after three written lines it reports 3, and
    // the counter then moves to 4. activo is cleared afterwards, or evento would drop the line.
    evento("sesion_cerrada", engine::Dictionary{{"eventos", eventos},
                                                {"duracion_s", static_cast<double>(transcurrido) / 1000.0}});
    activo = false;
}

std::string RegistroPrueba::ruta_continuacion_activa() {
    return EstadoPartida::ruta_continuacion;
}

std::string RegistroPrueba::ruta_absoluta() {
    if (ruta.empty()) return {};
    return engine::UserData::path(ruta);
}

void RegistroPrueba::reiniciar() {
    activo = false;
    sesion.clear();
    ruta.clear();
    inicio_ms = 0;
    eventos = 0;
}
