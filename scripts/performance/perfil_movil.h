#pragma once

#include <string_view>

#include "engine/core/variant.h"
#include "engine/io/io_result.h"

namespace engine { class Viewport; }

// The mobile profile: lowers the rendering cost on Android phones. Other parts
// read `activo` to lower their own effect counts. A marker file in the user
// data folder switches the profile for one run and asks for a measurement.
class PerfilMovil {
public:
    PerfilMovil() = delete;

    static constexpr const char* MARCADOR = "medir_rendimiento.json";
    static constexpr int ANCHO_BASE = 1280;
    static constexpr int ALTO_BASE = 720;
    static constexpr int ATLAS_SOMBRAS = 1024;

    static bool activo;                          // the profile is on
    static bool medir;                           // the marker asked for a measurement
    static engine::Dictionary configuracion_medicion;  // the marker's content
    static engine::Dictionary estadisticas;      // merge results by label

    using Borrado = engine::IoResult (*)(std::string_view nombre);

    // Reads the marker file, then sets up the root window; once per process.
    static void configurar(engine::Viewport* ventana);
    // The same with the platform and the marker's removal given, for tests.
    static void configurar(engine::Viewport* ventana, bool android, Borrado borrar);

    // Process-start values (the profile on only on Android), for tests.
    static void reiniciar();
};
