/*
 * Turns a character id and a magazine tier into the picture path or the caption that goes with
 * them. Both tables are indexed through the same clamp, so picture and caption agree for a given
 * tier.
 */
#include "scripts/ui/ilustraciones_armas.h"

#include <algorithm>

namespace {

// Keeps the index inside the three-entry tables: -4 becomes 0 and 7 becomes 2.
int64_t nivel(int64_t tier) { return std::clamp<int64_t>(tier, 0, 2); }

}  // namespace

std::string ilustraciones_armas::thompson(int64_t tier) {
    static const char* const RUTAS[] = {"assets/ui/iconos/thompson_recto_ilustrada_v1.png",
                                        "assets/ui/iconos/thompson_tambor50_ilustrada_v1.png",
                                        "assets/ui/iconos/thompson_tambor100_ilustrada_v1.png"};
    return RUTAS[nivel(tier)];
}

std::string ilustraciones_armas::nombre_cargador(int64_t tier) {
    static const char* const NOMBRES[] = {"CARGADOR RECTO · HASTA 30 BALAS", "TAMBOR · HASTA 50 BALAS",
                                          "TAMBOR · HASTA 100 BALAS"};
    return NOMBRES[nivel(tier)];
}

std::string ilustraciones_armas::arma(std::string_view personaje, int64_t tier) {
    if (personaje == "ganster") return thompson(tier);
    if (personaje == "pirata") return "assets/ui/iconos/trabuco_ilustrado_v1.png";
    // Fallback for ids other than the two above, unknown or empty ones included; the tier has no
    // effect here.
    return "assets/ui/iconos/revolver_ilustrado_v2.png";
}
