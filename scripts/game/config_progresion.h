#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine { class Dictionary; }

// Experience curve of a run.
class ConfigProgresion {
public:
    static constexpr const char* RUTA = "assets/data/progresion";
    // No requirement, kill experience or phase requirement exceeds it.
    static constexpr int64_t LIMITE_REQUISITO = 1000000000000000;

    int64_t requisito_inicial = 50;
    double factor_requisito = 1.125;
    double factor_fase = 2.0;
    double factor_requisito_fase = 2.0;
    double multiplicador_inicial = 1.0;

    static ConfigProgresion desde_datos(const engine::Dictionary& datos);
    static std::shared_ptr<const ConfigProgresion> cargar(std::string_view ruta);

    // min(max(ceil(actual × factor_requisito), actual + 1), LIMITE_REQUISITO):
    // every level needs at least one more than the last.
    int64_t requisito_siguiente(int64_t actual) const;
    // ceil(xp_base × factor_fase^max(0, fase − 1)), capped at LIMITE_REQUISITO.
    int64_t xp_fase(int64_t xp_base, int64_t fase) const;
    // ceil(requisito_inicial × factor_requisito_fase^max(0, fase − 1)),
    // clamped to 1..LIMITE_REQUISITO.
    int64_t requisito_inicial_fase(int64_t fase) const;
};
