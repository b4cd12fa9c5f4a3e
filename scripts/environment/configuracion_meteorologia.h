#pragma once

#include <array>
#include <string_view>
#include <utility>

// The weather episodes' tables: main kinds, durations, secondary rules and
// each main kind's compatible kinds, cloud cover and wind ranges.
class ConfiguracionMeteorologia {
public:
    ConfiguracionMeteorologia() = delete;

    using Rango = std::pair<double, double>;

    static constexpr std::array<std::string_view, 5> PRINCIPALES = {"lluvia", "tormenta", "arena", "niebla", "calor"};
    static constexpr double CALMA_INICIAL_MIN = 240.0;
    static constexpr double CALMA_INICIAL_MAX = 420.0;
    static constexpr double CALMA_MIN = 300.0;
    static constexpr double CALMA_MAX = 600.0;
    static constexpr double EPISODIO_MIN = 60.0;
    static constexpr double EPISODIO_MAX = 180.0;
    static constexpr double PROBABILIDAD_SECUNDARIO = 0.2;
    static constexpr int EPISODIOS_ENTRE_SECUNDARIOS = 5;

    static bool es_principal(std::string_view tipo);
    static bool compatible(std::string_view principal, std::string_view otro);
    // 0..0 for a kind without a row.
    static Rango nubes_episodio(std::string_view tipo);
    static Rango viento_episodio(std::string_view tipo);

    static constexpr Rango intervalo_episodio() { return {EPISODIO_MIN, EPISODIO_MAX}; }
    static constexpr Rango intervalo_calma_inicial() { return {CALMA_INICIAL_MIN, CALMA_INICIAL_MAX}; }
    static constexpr Rango intervalo_calma() { return {CALMA_MIN, CALMA_MAX}; }
};
