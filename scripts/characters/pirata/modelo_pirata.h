#pragma once

#include <string>

#include "scripts/characters/generador_figura.h"

namespace engine {
class Node3D;
}

// The pirate's looks: the figure in coat, sash and tricorne, and his
// blunderbuss.
namespace modelo_pirata {

// Coat with turned-back cuffs (Puno_vuelto_R / _L, worn in both views), shirt,
// sash, breeches, boots, tricorne, beard and eye patch; the third-person arms
// (Casaca_Mangas, Manos) and the first-person ones (Mangas_Primera_Persona,
// Cuerpo_humano_Brazos_Primera), which the pirate hides until that view.
generador_figura::Definicion definicion();

// The blunderbuss, weapon frame (unscaled; shown at 0.8): barrel along -z, top
// along +y, the bell's mouth at (0, 0.064, -0.359) with the marker
// Boca_disparo, the butt at (0, -0.055, 0.299), the grip under the lock at
// (±0.016, -0.047, 0.102), the fore-end at (-0.016, -0.032, -0.1). The
// stowed ramrod Baqueta_madera lies under the barrel around (0.014, -0.004,
// -0.156), 0.182 long; the flint lock (Martillo_cuello_cisne, Mordaza_*,
// Silex, Tornillo_mordaza, Rastrillo_tapa_cazoleta) turns about
// Pivote_martillo and Pivote_rastrillo.
engine::Node3D* construir_trabuco(engine::Node3D* padre, const std::string& nombre = "Pistola");

}  // namespace modelo_pirata
