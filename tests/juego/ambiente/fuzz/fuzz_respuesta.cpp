// Fuzz entry for the geolocation reply reader: any bytes as the reply body.
// A crash, a sanitizer report or a broken invariant stops the fuzzer; the
// test suite replays the seed corpus through the same check.
#include "tests/juego/ambiente/fuzz/probar_respuesta.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/variant.h"
#include "scripts/environment/posicion_solar.h"

bool probar_respuesta(std::string_view cuerpo) {
    const engine::Dictionary r = PosicionSolar::leer_respuesta(cuerpo);
    if (!(r == PosicionSolar::leer_respuesta(cuerpo))) return false;  // no hidden state
    if (r.empty()) return true;
    // An accepted reply: exactly the two coordinates, real, finite, in range.
    if (r.size() != 2 || !r.get("latitud").is_real() || !r.get("longitud").is_real()) return false;
    if (!PosicionSolar::coordenadas_validas(r.get("latitud"), r.get("longitud"))) return false;
    if (cuerpo.size() > PosicionSolar::LIMITE_RESPUESTA) return false;
    // The sun can be placed from it.
    const engine::Vector3 sol = PosicionSolar::direccion(1710936000, r.get_real("latitud"), r.get_real("longitud"));
    return std::fabs(sol.length() - 1.0) < 1e-9;
}

#ifdef JUEGO_FUZZ_ENTRADA
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    if (!probar_respuesta(std::string_view(reinterpret_cast<const char*>(datos), tamano))) std::abort();
    return 0;
}
#endif
