#pragma once

namespace engine { class Variant; }

// Sun position from date, time and coordinates. For now only the coordinate
// check that the options store judges a stored location with.
class PosicionSolar {
public:
    PosicionSolar() = delete;

    // Both numbers (whole or real), finite, latitude within −90..90 and
    // longitude within −180..180; false for anything else, absent values included.
    static bool coordenadas_validas(const engine::Variant& latitud, const engine::Variant& longitud);
};
