/*
 * Builds the HUD readout from the player node. Here lectura does the work and leer converts its
 * result, the reverse of the base class. Defaults go in first and are then overwritten from the
 * character and, if it has one, its weapon, so a null node or one of another type still gives a
 * usable readout.
 */
#include "scripts/ui/adaptador_vaquero.h"

#include <algorithm>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/script_registry.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/ui/estado_partida.h"

namespace {

// An id other than the two tested here, the empty one included, gets the pistol names.
std::string nombre_arma(const std::string& personaje, bool doble) {
    if (personaje == "ganster") return doble ? "DOS THOMPSON" : "THOMPSON";
    if (personaje == "pirata") return doble ? "DOS TRABUCOS" : "TRABUCO";
    return doble ? "DOS PISTOLAS" : "PISTOLA";
}

}  // namespace

engine::Dictionary adaptador_vaquero::leer(engine::Node* personaje) { return lectura(personaje).a_diccionario(); }

LecturaHud adaptador_vaquero::lectura(engine::Node* personaje) {
    LecturaHud l;
    l.vida_maxima = apuntar_objetivo::VIDA_MAXIMA;
    l.arma = "PISTOLA";
    l.municion_maxima = disparo_prueba::CARGADOR;
    l.recarga = 0.0;
    auto* jugador = dynamic_cast<apuntar_objetivo*>(personaje);
    if (!jugador) return l;
    l.vida = jugador->health;
    l.vida_maxima = jugador->max_health;
    if (const disparo_prueba* arma = jugador->shooting.get()) {
        l.arma = nombre_arma(EstadoPartida::personaje_actual, arma->dual);
        // Written for a dual weapon alone; otherwise the field keeps its initial state.
        if (arma->dual) l.municion_izquierda = arma->left_ammunition;
        l.municion_maxima = arma->magazine_capacity;
        l.municion = arma->ammunition;
        // A timer that has run past zero reads as finished: -0.02 gives 0.0.
        l.recarga = std::max(0.0, arma->reload_remaining);
    }
    l.objetivo = jugador->target_detected;
    return l;
}

void registrar_adaptadores_hud() {
    engine::ScriptRegistry::register_class<adaptador_personaje>(adaptador_personaje::RUTA);
    engine::ScriptRegistry::register_class<adaptador_vaquero>(adaptador_vaquero::RUTA);
}
