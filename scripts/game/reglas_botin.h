#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {
class Dictionary;
class RandomNumberGenerator;
}  // namespace engine

// Loot rules: the base drop rates to which purchases, carried values and free
// bonuses add, and the roll that turns a fractional rate into an amount.
class ReglasBotin {
public:
    static constexpr const char* RUTA = "assets/data/reglas_botin";

    double probabilidad_moneda = 1.0;
    double probabilidad_cristal_arma = 0.4;
    double probabilidad_cristal_personaje = 0.4;
    int64_t cristales_por_caida = 1;

    static ReglasBotin desde_datos(const engine::Dictionary& datos);
    static std::shared_ptr<const ReglasBotin> cargar(std::string_view ruta);

    // 0 for a rate that is not finite or not above 0 (no draw); otherwise the
    // whole part of the rate snapped to 0.00000001, plus 1 with the probability
    // of its fraction (one draw, only when there is a fraction).
    static int64_t cantidad(double frecuencia, engine::RandomNumberGenerator& rng);
};
