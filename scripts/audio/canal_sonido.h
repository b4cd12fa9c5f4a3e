#pragma once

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
