#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

// Event log of a test run: one file per opened log under "registros" in the
// user data folder, one compact JSON object per line. Only the test contexts
// open a log; while none is open every event is dropped. Every failure is
// silent: logging never interrupts the game.
class RegistroPrueba {
public:
    RegistroPrueba() = delete;

    // Folder of the logs, inside the user data folder.
    static constexpr const char* DIRECTORIO = "registros";

    static bool activo;
    static std::string sesion;   // log id, YYYYMMDD_HHMMSS_NNNN (UTC)
    static std::string ruta;     // log file, relative to the user data folder
    static int64_t inicio_ms;    // monotonic clock when the log opened
    static int64_t eventos;      // lines written to this log

    // Opens a log and writes its first line; nothing while one is open.
    static void iniciar_sesion();
    // One line with the common members, then `datos` (which override them).
    static void evento(std::string_view tipo, const engine::Dictionary& datos = engine::Dictionary());
    // Writes the closing line and closes the log; nothing when none is open.
    static void cerrar_sesion();

    static std::string ruta_continuacion_activa();
    // Absolute path of the last opened log; empty when none was ever opened.
    static std::string ruta_absoluta();

    // Back to the process-start state, for tests.
    static void reiniciar();
};
