#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/vector3.h"

namespace engine {
class Variant;
class Dictionary;
}  // namespace engine

// The true sun from a UTC moment and a place, the coordinate check, and the
// geolocation service's reply reader. No state.
class PosicionSolar {
public:
    PosicionSolar() = delete;

    // Longest reply body the location query accepts.
    static constexpr std::size_t LIMITE_RESPUESTA = 16384;

    // Unit vector toward the sun: +X east, +Y up, +Z south. `instante_utc` in
    // seconds since 1970-01-01 00:00 UTC; degrees, north and east positive.
    // Non-finite coordinates count as 0.
    static engine::Vector3 direccion(int64_t instante_utc, double latitud, double longitud);

    // Both numbers (whole or real), finite, latitude within −90..90 and
    // longitude within −180..180; false for anything else, absent values included.
    static bool coordenadas_validas(const engine::Variant& latitud, const engine::Variant& longitud);

    // {"latitud", "longitud"} from a reply that is a UTF-8 JSON object with
    // "success" true and valid "latitude" and "longitude"; empty otherwise.
    static engine::Dictionary leer_respuesta(std::string_view cuerpo);
};
