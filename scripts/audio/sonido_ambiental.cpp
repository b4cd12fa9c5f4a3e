/*
 * Plays one looping clip and shapes it by volume alone. configurar() runs once to set the stream,
 * bus and silent starting level; actualizar() then runs every frame, walks the level toward
 * strength times gain and starts or stops playback. The player's own volume in dB is the one
 * record of the level, turned back to linear on each call.
 */
#include "scripts/audio/sonido_ambiental.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/canal_sonido.h"
#include "scripts/audio/sonido_fx.h"

namespace {
constexpr double UMBRAL = 0.001;
}

SonidoAmbiental::SonidoAmbiental(std::string nombre) : AudioStreamPlayer(std::move(nombre)) {}

void SonidoAmbiental::configurar(std::string_view ruta, std::string_view id) {
    SonidoFX::configurar();
    set_process_mode(engine::ProcessMode::Always);
    std::string error;
    auto origen = engine::AudioStream::load_resource(ruta, &error);
    if (origen) {
        auto clip = origen->duplicate();
        clip->set_loop(true);
        if (clip->format() == engine::AudioFormat::Wav) {
            // The loop end from the data size: 2 bytes a sample for 16-bit
            // data (else 1), times 2 channels for stereo (else 1). The stream
            // keeps it within the clip for other widths.
            const auto& datos = *clip->data();
            // 16-bit stereo gives 4 bytes a frame, so 400000 data bytes put the loop end at frame
            // 100000.
            int64_t por_trama = (datos.source_bits == 16 ? 2 : 1) * (datos.channels == 2 ? 2 : 1);
            clip->set_loop_begin(0);
            clip->set_loop_end(datos.source_data_bytes() / por_trama);
        } else {
            clip->set_loop_offset(0.0);
        }
        set_stream(clip);
    } else {
        engine::log_error("sonido: " + error);
    }
    set_bus(SonidoFX::BUS);
    set_volume_db(canal_sonido::decibelios(0.0));
    add_to_group("fx_ambiente");
    set_meta("fx_id", std::string(id));
}

void SonidoAmbiental::actualizar(double intensidad, double delta, double ganancia) {
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return;
    // The death replay plays its own copies meanwhile.
    if (arbol->get_meta("repeticion_muerte", false).as_bool(true)) return;
    if (!std::isfinite(intensidad)) intensidad = 0.0;
    // Pause sets the target to zero instead of stopping, so the sound fades out and back in.
    double destino = arbol->is_paused() ? 0.0 : intensidad * ganancia;
    if (!std::isfinite(destino)) destino = 0.0;
    double nivel = std::pow(10.0, get_volume_db() / 20.0);
    double paso = std::isfinite(delta) ? std::max(0.0, delta) * RAPIDEZ : 0.0;
    // A 0.05 s frame moves the level 0.02: from 0.10 toward 0.22 it reaches 0.12. min and max stop
    // it at the target.
    nivel = nivel < destino ? std::min(destino, nivel + paso) : std::max(destino, nivel - paso);
    set_volume_db(canal_sonido::decibelios(nivel));
    if (intensidad > UMBRAL && !is_playing()) {
        play();
    } else if (intensidad <= UMBRAL && nivel < UMBRAL && is_playing()) {
        // Stopping also waits for the fade to end.
        stop();
    }
}
