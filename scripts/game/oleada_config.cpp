/*
 * Answers count queries over a wave's enemy list.
 */
#include "scripts/game/oleada_config.h"

#include <algorithm>

#include "engine/core/variant.h"

int64_t OleadaConfig::total() const {
    int64_t suma = 0;
    // A negative count must not cancel out other enemies.
    for (const auto& [id, n] : cantidades) suma += std::max<int64_t>(0, n);
    return suma;
}

int64_t OleadaConfig::cantidad(std::string_view id) const {
    // With a repeated id the first entry wins, though total() adds them all.
    for (const auto& [clave, n] : cantidades)
        if (clave == id) return n;
    return 0;
}

engine::Dictionary OleadaConfig::cantidades_diccionario() const {
    engine::Dictionary d;
    for (const auto& [id, n] : cantidades) d.set(id, n);
    return d;
}
