#include "scripts/ui/adaptador_vaquero.h"

#include <algorithm>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/script_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/ui/estado_partida.h"

namespace {

std::string nombre_arma(const std::string& personaje, bool doble) {
    if (personaje == "ganster") return doble ? "DOS THOMPSON" : "THOMPSON";
    if (personaje == "pirata") return doble ? "DOS TRABUCOS" : "TRABUCO";
    return doble ? "DOS PISTOLAS" : "PISTOLA";
}

}  // namespace

engine::Dictionary adaptador_vaquero::leer(engine::Node* personaje) {
    engine::Dictionary datos{{"vida", {}},
                             {"vida_maxima", apuntar_objetivo::VIDA_MAXIMA},
                             {"arma", "PISTOLA"},
                             {"municion", {}},
                             {"municion_maxima", disparo_prueba::CARGADOR},
                             {"recarga", 0.0},
                             {"objetivo", false}};
    auto* jugador = dynamic_cast<apuntar_objetivo*>(personaje);
    if (!jugador) return datos;
    datos.set("vida", jugador->health);
    datos.set("vida_maxima", jugador->max_health);
    if (const disparo_prueba* arma = jugador->shooting.get()) {
        datos.set("arma", nombre_arma(EstadoPartida::personaje_actual, arma->dual));
        if (arma->dual) datos.set("municion_izquierda", arma->left_ammunition);
        datos.set("municion_maxima", arma->magazine_capacity);
        datos.set("municion", arma->ammunition);
        datos.set("recarga", std::max(0.0, arma->reload_remaining));
    }
    datos.set("objetivo", jugador->target_detected);
    return datos;
}

void registrar_adaptadores_hud() {
    engine::ScriptRegistry::register_class<adaptador_personaje>(adaptador_personaje::RUTA);
    engine::ScriptRegistry::register_class<adaptador_vaquero>(adaptador_vaquero::RUTA);
}
