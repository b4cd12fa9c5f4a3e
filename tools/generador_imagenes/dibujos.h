#pragma once

#include "lienzo.h"

namespace generador {

// Weapon pictures of the HUD's weapon plate, drawn facing right.
Lienzo revolver();
// tier 0: straight magazine; 1: drum of 50; 2: drum of 100.
Lienzo thompson(int tier);
Lienzo trabuco();
// One cartridge mark, pale so the HUD's tint colours it.
Lienzo cartucho();

// The options screen's speaker, sounding or muted, pale for the button's tint.
Lienzo altavoz(bool silenciado);

// Character portraits, square.
Lienzo retrato_vaquero();
Lienzo retrato_ganster();
Lienzo retrato_pirata();

}  // namespace generador
