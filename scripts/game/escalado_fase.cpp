#include "scripts/game/escalado_fase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/node.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/tests/enemigo_esfera.h"

namespace {

// A wave grown for a very late phase must still fit in memory and in an integer.
constexpr double MAX_CANTIDAD = 1000000.0;

// The tuning fields the scaling reads by name; each kind answers for the
// ones it has (enemigo_esfera::campo_escalable), so a new kind needs no edit here.
constexpr const char* CAMPOS_DANO_Y_VIDA[] = {"max_health",        "attack_damage", "sweep_damage",
                                              "projectile_damage", "ranged_damage", "punch_damage"};
constexpr const char* CAMPOS_VELOCIDAD[] = {"speed",          "cruise_speed", "walking_speed",
                                            "approach_speed", "orbit_speed",  "orbit_angular_speed"};

}  // namespace

double EscaladoFase::factor(int64_t fase) {
    return std::pow(2.0, static_cast<double>(std::max<int64_t>(0, fase - 1)));
}

double EscaladoFase::factor_velocidad(int64_t fase) {
    return std::pow(1.2, static_cast<double>(std::max<int64_t>(0, fase - 1)));
}

void EscaladoFase::aplicar(engine::Node* enemigo, int64_t fase) {
    if (!enemigo || enemigo->has_meta("escalado_fase_aplicado")) return;
    enemigo->set_meta("escalado_fase_aplicado", fase);
    const double f = factor(fase);
    auto* base = dynamic_cast<enemigo_esfera*>(enemigo);
    if (!base) return;
    base->factor_fase = f;
    const double fv = factor_velocidad(fase);
    for (const char* nombre : CAMPOS_DANO_Y_VIDA)
        if (double* valor = base->campo_escalable(nombre)) *valor *= f;
    for (const char* nombre : CAMPOS_VELOCIDAD)
        if (double* valor = base->campo_escalable(nombre)) *valor *= fv;
}

void EscaladoFase::aplicar_oleadas(ConfigOleadas& config) {
    if (config.apariciones_escaladas) return;
    config.apariciones_escaladas = config.fase;
    const int64_t k = std::max<int64_t>(0, config.fase - 1);
    if (k == 0) return;
    const double kd = static_cast<double>(k);
    const double cantidad = 1.0 + std::max(0.0, config.incremento_cantidad) * kd;
    const double ritmo = 1.0 + std::max(0.0, config.aceleracion_aparicion) * kd;
    // Saturating: a huge phase number must not wrap the live cap around.
    const double extra_vivos = static_cast<double>(std::max<int64_t>(0, config.incremento_simultaneos)) * kd;
    for (OleadaConfig& oleada : config.oleadas) {
        for (auto& [id, n] : oleada.cantidades) {
            const double crecida = std::ceil(static_cast<double>(std::max<int64_t>(0, n)) * cantidad);
            n = static_cast<int64_t>(std::clamp(crecida, 0.0, MAX_CANTIDAD));
        }
        const double vivos = static_cast<double>(oleada.max_vivos) + extra_vivos;
        oleada.max_vivos = vivos >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(vivos);
        const double minimo = std::min(oleada.intervalo, std::max(0.01, config.intervalo_minimo));
        oleada.intervalo = std::max(minimo, oleada.intervalo / ritmo);
    }
}
