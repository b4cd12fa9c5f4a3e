#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/game/oleada_config.h"

namespace engine { class Dictionary; }
class CatalogoEnemigos;

// One phase: its waves, the growth from phase to phase and the boss.
class ConfigOleadas {
public:
    // The waves of the cowboy's game scene.
    static constexpr const char* RUTA_FASE1 = "assets/data/oleadas_fase1";
    // Most enemies of one kind a wave may ask for in the data.
    static constexpr int64_t MAX_CANTIDAD = 10000;

    int64_t fase = 1;
    std::vector<OleadaConfig> oleadas;
    double incremento_cantidad = 0.2;
    int64_t incremento_simultaneos = 1;
    double aceleracion_aparicion = 0.15;
    double intervalo_minimo = 0.2;
    std::string jefe_id;
    // Metadata `apariciones_escaladas`: the phase the waves were grown for.
    std::optional<int64_t> apariciones_escaladas;

    int64_t cuantas() const { return static_cast<int64_t>(oleadas.size()); }
    // Wave `numero` (1-based), or null outside 1..cuantas().
    const OleadaConfig* oleada(int64_t numero) const;

    // Reads a wave table. Values that would stall a match (a live cap below 1,
    // a negative count, an interval that is not a positive number) are
    // reported in `errores` and replaced by the nearest usable value.
    static ConfigOleadas desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores = nullptr);
    // Shared instance of a package resource; its problems are logged once.
    static std::shared_ptr<const ConfigOleadas> cargar(std::string_view ruta);

    // One text for every wave id and the boss id that the catalogue cannot
    // spawn (no entry, no scene, or a scene path nobody registered).
    std::vector<std::string> problemas_catalogo(const CatalogoEnemigos* catalogo) const;
};
