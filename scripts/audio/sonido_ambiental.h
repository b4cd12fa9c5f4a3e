#pragma once

#include <string_view>

#include "engine/audio/audio_stream_player.h"

// A looping ambient sound (rain, wind) on the "FX" bus whose level follows a
// weather strength, moving at most 0.4 per second.
class SonidoAmbiental : public engine::AudioStreamPlayer {
public:
    static constexpr double GANANCIA_POR_DEFECTO = 0.22;
    static constexpr double RAPIDEZ = 0.4;  // linear level per second

    explicit SonidoAmbiental(std::string nombre = "SonidoAmbiental");

    // Loads a private copy of the clip at package path `ruta`, looping over
    // its whole length, silent until the first actualizar().
    void configurar(std::string_view ruta, std::string_view id);
    // Every frame, with the weather's strength (0..1), the frame time and the
    // effect's gain.
    void actualizar(double intensidad, double delta, double ganancia = GANANCIA_POR_DEFECTO);
};
