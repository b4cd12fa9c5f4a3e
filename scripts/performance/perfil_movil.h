#pragma once

#include <string_view>
#include <vector>

#include "engine/core/variant.h"
#include "engine/io/io_result.h"

#include "scripts/performance/copias_movil.h"
#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/piezas_dinamicas.h"

namespace engine {
class Node;
class Node3D;
class Viewport;
}  // namespace engine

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
    static constexpr double DISTANCIA_SOMBRA_SOL = 28.0;

    static bool activo;                          // the profile is on
    static bool medir;                           // the marker asked for a measurement
    static engine::Dictionary configuracion_medicion;  // the marker's content
    static engine::Dictionary estadisticas;      // merge results by label
    static CopiasMovil copias;                   // lighter copies of meshes, shared

    using Fusion = FusionMallas;

    using Borrado = engine::IoResult (*)(std::string_view nombre);

    // Reads the marker file, then sets up the root window; once per process.
    static void configurar(engine::Viewport* ventana);
    // The same with the platform and the marker's removal given, for tests.
    static void configurar(engine::Viewport* ventana, bool android, Borrado borrar);

    // Merges the desert decoration, the shrubs and the player character and
    // shortens the sun's shadow; called by the match manager when it is ready.
    static void aplicar_escena(engine::Node* escena);
    // Merges an actor's body, guns and rigid parts; for the player and every
    // enemy right after it entered the graph.
    static void aplicar_actor(engine::Node3D* actor);

    // Process-start values (the profile on only on Android, no copies), for tests.
    static void reiniciar();
};
