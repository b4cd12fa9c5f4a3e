#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

// What the three channel classes share: pushing a channel's volume and
// switch onto its bus.
namespace canal_sonido {

// 20 · log10(max(volumen, 0.0001)): silence is -80 dB.
double decibelios(double volumen);

// Sets the bus's volume in dB and mutes it when the channel is off or at 0.
// With `crear`, a missing bus is first appended and sent into "Master".
void aplicar(std::string_view bus, double volumen_db, double volumen, bool activado, bool crear);

}  // namespace canal_sonido

// The switch and the volume every channel class holds, and the calls that
// change them. `Canal` gives its start volume (VOLUMEN_INICIAL) and its
// `configurar`, which pushes them onto its bus.
template <class Canal>
class EstadoCanal {
public:
    EstadoCanal() = delete;

    static inline double volumen = Canal::VOLUMEN_INICIAL;  // linear, 0..1
    static inline bool activado = true;

    static void cambiar_volumen(double valor) {
        volumen = std::isnan(valor) ? 0.0 : std::clamp(valor, 0.0, 1.0);
        Canal::configurar();
    }
    static void activar(bool valor) {
        activado = valor;
        Canal::configurar();
    }
    // Back to the start values (tests).
    static void reiniciar() {
        volumen = Canal::VOLUMEN_INICIAL;
        activado = true;
    }
};
