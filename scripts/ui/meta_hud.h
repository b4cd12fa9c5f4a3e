#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/variant.h"

// The phase statistics line of the HUD.
struct EstadisticasFaseHud {
    int64_t reintentos = 0;
    int64_t oleada_maxima = 0;
    // Whole seconds.
    int64_t vida_segundos = 0;
    int64_t total_segundos = 0;
    bool operator==(const EstadisticasFaseHud&) const = default;
};

// The run-state snapshot the HUD shows, as plain values: the controller
// builds one every frame, so it must cost next to nothing to build and to
// compare. An empty optional is the missing-value mark.
struct MetaHud {
    std::optional<int64_t> fase;
    std::optional<int64_t> oleada;
    std::optional<int64_t> oleadas;
    std::optional<double> monedas;
    std::optional<double> cristales;
    double cristales_personaje = 0.0;
    double cristales_juego = 0.0;
    std::optional<int64_t> nivel;
    std::optional<double> experiencia;
    std::optional<double> experiencia_maxima;
    // Zero when there is no phase.
    EstadisticasFaseHud estadisticas;
    bool prueba = false;
    std::string jefe_nombre;
    std::optional<double> jefe_vida;
    std::optional<double> jefe_vida_maxima;

    bool operator==(const MetaHud&) const = default;

    // From the dictionary form (`EstadoPartida::datos_meta`): a value that is
    // not a number counts as missing; numbers shown whole become whole the
    // way the HUD shows them.
    static MetaHud de_diccionario(const engine::Dictionary& meta);
};
