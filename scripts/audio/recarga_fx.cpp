#include "scripts/audio/recarga_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "scripts/audio/actores_sonoros.h"

namespace {
constexpr double TONO_MINIMO = 0.25;
constexpr double TONO_MAXIMO = 4.0;
}  // namespace

void RecargaFx::paso_fisico(engine::AudioPlayer& reproductor, double) {
    auto* lector = dynamic_cast<PersonajeConRecarga*>(personaje.get());
    if (!lector || !(lector->vida_actual() > 0.0) || !(lector->recarga_restante() > 0.0)) {
        reproductor.stop();
        if (engine::Node* nodo = reproductor.as_node()) nodo->queue_free();
        return;
    }
    const auto& clip = reproductor.get_stream();
    double largo = clip ? clip->get_length() : 0.0;
    double total = lector->recarga_total();
    // A reload time of 0 (or nonsense) would divide by zero: such a reload is
    // as fast as the sound can go, and joining it starts at the beginning.
    bool tiempo_valido = std::isfinite(total) && total > 0.0;
    double tono = tiempo_valido ? std::clamp(largo / total, TONO_MINIMO, TONO_MAXIMO) : TONO_MAXIMO;
    reproductor.set_pitch_scale(tono);
    if (iniciado) return;
    iniciado = true;
    double hecho = tiempo_valido ? std::clamp(1.0 - lector->recarga_restante() / total, 0.0, 1.0) : 0.0;
    reproductor.play(largo * hecho);
}
