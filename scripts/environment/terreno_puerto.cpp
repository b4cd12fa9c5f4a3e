/*
 * Turns each direct child of the port's obstacle node that carries a "bloqueo_radio" meta into a
 * blocker with its own height, or 1.2 when the marker gives none.
 */
#include "scripts/environment/terreno_puerto.h"

void terreno_puerto::recoger_obstaculos() {
    engine::Node* obstaculos = get_node_or_null("../Desierto/Obstaculos");
    if (!obstaculos) return;
    for (engine::Node* hijo : obstaculos->get_children()) {
        auto* marca = dynamic_cast<engine::Node3D*>(hijo);
        if (!marca || !marca->has_meta("bloqueo_radio")) continue;
        const double alto = marca->get_meta("bloqueo_altura", ALTURA_POR_DEFECTO).as_real(ALTURA_POR_DEFECTO);
        blockers.push_back({xz(marca->get_global_position()), marca->get_meta("bloqueo_radio").as_real(),
                            "carga_puerto", alto});
    }
}
