#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/variant.h"

// The player readout the HUD shows, as plain values: read every frame, so
// it must cost next to nothing to build and to compare. An empty optional
// is the missing-value mark.
struct LecturaHud {
    std::optional<double> vida;
    std::optional<double> vida_maxima;
    std::optional<std::string> arma;
    std::optional<int64_t> municion;
    std::optional<int64_t> municion_maxima;
    // Only with two guns.
    std::optional<int64_t> municion_izquierda;
    std::optional<double> recarga;
    bool objetivo = false;

    bool operator==(const LecturaHud&) const = default;

    // From the dictionary form (`adaptador_personaje::leer`): a value that is
    // not a number (the weapon: not a text) counts as missing.
    static LecturaHud de_diccionario(const engine::Dictionary& datos);
    // The dictionary form: every key, nil when missing; "municion_izquierda"
    // only when there is one.
    engine::Dictionary a_diccionario() const;
};
