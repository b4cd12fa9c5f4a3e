/*
 * Spreads enemy spawns over four street arms and turns marked decoration nodes into blockers or
 * slow zones.
 */
#include "scripts/environment/terreno_urbano.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "scripts/core/reglas_alcance.h"
#include "scripts/environment/cruce_ley_seca.h"

double terreno_urbano::angulo_aparicion(engine::RandomNumberGenerator& rng) {
    const double radio = ReglasAlcance::SPAWN_RADIUS;
    const double s = std::min(cruce_ley_seca::SEMIANCHO_CALLE - MARGEN_ACERA, radio);
    const double lateral = rng.randf_range(-s, s);
    const int64_t brazo = rng.randi_range(0, 3);
    // The arcsine gives the angle whose sideways distance at the spawn radius equals the offset:
    // an offset of 2 on a radius of 20 is asin(0.1), about 5.7 degrees off the arm's axis.
    return static_cast<double>(brazo) * std::numbers::pi * 0.5 + std::asin(std::clamp(lateral / radio, -1.0, 1.0));
}

void terreno_urbano::recoger_obstaculos() {
    engine::Node* decoracion = get_node_or_null("../Desierto/Decoracion");
    if (!decoracion) return;
    for (engine::Node* hijo : decoracion->get_children()) {
        auto* marca = dynamic_cast<engine::Node3D*>(hijo);
        if (!marca) continue;
        // A marker with both metas becomes a blocker only.
        if (marca->has_meta("bloqueo_radio"))
            blockers.push_back({xz(marca->get_global_position()), marca->get_meta("bloqueo_radio").as_real(),
                                "mobiliario_urbano", 2.0});
        else if (marca->has_meta("lento_radio"))
            slow_zones.push_back(
                {xz(marca->get_global_position()), marca->get_meta("lento_radio").as_real(), 0.65, "basura"});
    }
}
