/*
 * Reads the experience curve from data and derives from it the level requirements and the
 * experience of a kill. The three formulas compute in double and round up, then clamp before
 * converting back to an integer, because a large phase or factor can push the result out of the
 * integer range.
 */
#include "scripts/game/config_progresion.h"

#include <algorithm>
#include <cmath>

#include "scripts/game/datos_recurso.h"
#include "scripts/game/recurso_compartido.h"

ConfigProgresion ConfigProgresion::desde_datos(const engine::Dictionary& datos) {
    ConfigProgresion config;
    // The defaults are those `config` was built with, so a missing key keeps the value set in the
    // header.
    config.requisito_inicial = datos_recurso::entero(datos, "requisito_inicial", config.requisito_inicial);
    config.factor_requisito = datos_recurso::real(datos, "factor_requisito", config.factor_requisito);
    config.factor_fase = datos_recurso::real(datos, "factor_fase", config.factor_fase);
    config.factor_requisito_fase = datos_recurso::real(datos, "factor_requisito_fase", config.factor_requisito_fase);
    config.multiplicador_inicial = datos_recurso::real(datos, "multiplicador_inicial", config.multiplicador_inicial);
    return config;
}

std::shared_ptr<const ConfigProgresion> ConfigProgresion::cargar(std::string_view ruta) {
    return recurso_compartido<ConfigProgresion>(ruta, &ConfigProgresion::desde_datos);
}

int64_t ConfigProgresion::requisito_inicial_fase(int64_t fase) const {
    // Phase 1 and below give exponent 0, a factor of 1. With the default values phase 3 needs
    // ceil(50 × 2²) = 200.
    const double exponente = static_cast<double>(std::max<int64_t>(0, fase - 1));
    const double valor = std::ceil(static_cast<double>(requisito_inicial) * std::pow(factor_requisito_fase, exponente));
    // Clamped as a real first: the power may overflow to infinity (or be NaN).
    if (!(valor >= 1.0)) return 1;
    if (valor >= static_cast<double>(LIMITE_REQUISITO)) return LIMITE_REQUISITO;
    return static_cast<int64_t>(valor);
}

namespace {

// A real already rounded up, as an integer within 0..LIMITE_REQUISITO; the
// products may overflow to infinity or turn NaN.
int64_t acotar(double valor) {
    // Negated on purpose: NaN fails the comparison and so ends as 0 instead of reaching the cast.
    if (!(valor > 0.0)) return 0;
    if (valor >= static_cast<double>(ConfigProgresion::LIMITE_REQUISITO)) return ConfigProgresion::LIMITE_REQUISITO;
    return static_cast<int64_t>(valor);
}

}  // namespace

int64_t ConfigProgresion::requisito_siguiente(int64_t actual) const {
    const int64_t crecido = acotar(std::ceil(static_cast<double>(actual) * factor_requisito));
    // Ensures growth when the factor does not: factor 1.0 turns 50 into 51, while 1.125 gives
    // ceil(56.25) = 57. At the limit nothing is added, so the requirement stays there.
    const int64_t minimo = actual < LIMITE_REQUISITO ? actual + 1 : LIMITE_REQUISITO;
    return std::min(std::max(crecido, minimo), LIMITE_REQUISITO);
}

int64_t ConfigProgresion::xp_fase(int64_t xp_base, int64_t fase) const {
    const double exponente = static_cast<double>(std::max<int64_t>(0, fase - 1));
    return acotar(std::ceil(static_cast<double>(xp_base) * std::pow(factor_fase, exponente)));
}
