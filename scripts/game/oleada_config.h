#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine { class Dictionary; }

// One wave: how many enemies of each kind, the time between two spawns and the
// live cap.
struct OleadaConfig {
    int64_t numero = 1;  // label in the data; the wave's number is its position
    // Enemy id → count, in the data's order.
    std::vector<std::pair<std::string, int64_t>> cantidades;
    double intervalo = 2.2;
    int64_t max_vivos = 4;

    int64_t total() const;
    int64_t cantidad(std::string_view id) const;
    engine::Dictionary cantidades_diccionario() const;
};
