#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"
#include "engine/io/io_result.h"

// The player's options between runs, in "opciones.cfg" in the user data
// folder. It owns no option: every value lives in a class-level field of the
// run state, the sound channels or the environment settings; the store only
// snapshots them, applies a snapshot back, and writes and reads the file.
class PreferenciasJuego {
public:
    PreferenciasJuego() = delete;

    static constexpr const char* SECCION = "opciones";
    static constexpr const char* RUTA = "opciones.cfg";

    // The file, relative to the user data folder.
    static std::string ruta;

    // The 41 keys, in the order they are applied and written.
    static const std::vector<std::string>& claves();

    // Every option's current value, keys in table order.
    static engine::Dictionary actuales();
    // Applies every key in table order (clamped or wrapped where it has a
    // range), then refreshes the environment once. A missing key takes its
    // start value, except the window, debug, panels, camera and effects keys,
    // which keep their current value.
    static void aplicar(const engine::Dictionary& datos);
    // Writes the 41 keys over the file, atomically: a failed save leaves the
    // previous file as it was and returns the error.
    static engine::IoResult guardar();
    // Reads the file and applies it; a missing or unreadable file changes
    // nothing. A stored value of another type than the option's is ignored.
    static void cargar();

    // The file location back to its start value, for tests.
    static void reiniciar();
};
