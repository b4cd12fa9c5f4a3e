/*
 * Converts linear volumes to decibels and writes a channel's volume and switch to its audio bus,
 * which is looked up by name on each call.
 */
#include "scripts/audio/canal_sonido.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_server.h"

namespace canal_sonido {

double decibelios(double volumen) {
    // NaN and infinities count as silence, and negatives meet the same floor. 1.0 gives 0 dB, 0.5
    // about -6 dB.
    if (!std::isfinite(volumen)) volumen = 0.0;
    return 20.0 * std::log10(std::max(volumen, 0.0001));
}

void aplicar(std::string_view bus, double volumen_db, double volumen, bool activado, bool crear) {
    engine::AudioServer& servidor = engine::AudioServer::get();
    int indice = servidor.get_bus_index(bus);
    if (indice < 0 && crear) {
        indice = servidor.add_bus();
        servidor.set_bus_name(indice, std::string(bus));
        servidor.set_bus_send(indice, "Master");
    }
    if (indice < 0) return;
    servidor.set_bus_volume_db(indice, volumen_db);
    // The negated comparison also mutes on NaN.
    servidor.set_bus_mute(indice, !activado || !(volumen > 0.0));
}

}  // namespace canal_sonido
