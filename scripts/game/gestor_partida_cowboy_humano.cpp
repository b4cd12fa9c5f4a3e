/*
 * Plays a match with the human cowboy while the global run state points at temporary save files.
 * Entering the tree swaps the cowboy node in, then `ready` copies the shared `EstadoPartida`
 * fields, overwrites them and hands over to the base match. The debug keys act on the player the
 * base holds, and leaving the tree puts the copied state back.
 */
#include "scripts/game/gestor_partida_cowboy_humano.h"

#include <string>

#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/gestor_partida_vaquero_manga.h"
#include "scripts/ui/estado_partida.h"

namespace {

std::string temporal(const char* sufijo) {
    return std::string(gestor_partida_cowboy_humano::PREFIJO_TEMPORAL) + sufijo;
}

}  // namespace

gestor_partida_cowboy_humano::gestor_partida_cowboy_humano() { set_process_unhandled_input(true); }

void gestor_partida_cowboy_humano::enter_tree() { gestor_partida_vaquero_manga::sustituir_vaquero(this); }

void gestor_partida_cowboy_humano::ready() {
    // The copy must come before the assignments below, since they change static state; taken
    // later, it would hold sandbox values.
    estado_previo_ = EstadoPartida::capturar_campos();
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::rutas_personajes = {{"vaquero", temporal("_normal.json")}, {"ganster", temporal("_ganster.json")}};
    EstadoPartida::ruta_continuacion_normal = temporal("_normal.json");
    EstadoPartida::ruta_continuacion = temporal("_normal.json");
    EstadoPartida::ruta_continuacion_prueba = temporal("_prueba.json");
    EstadoPartida::ruta_continuacion_doble = temporal("_doble.json");
    EstadoPartida::modo_doble = false;
    EstadoPartida::continuacion.clear();
    EstadoPartida::solicitud_continuar = false;
    EstadoPartida::modo_prueba = false;
    EstadoPartida::camara_primera_persona = false;
    // Runs last so the match starts with the temporary paths and the cleared continuation in
    // place.
    gestor_partida::ready();
}

void gestor_partida_cowboy_humano::restaurar_estado() {
    // Without a copy, because `ready` never ran or the state is already back, later changes are
    // left alone.
    if (!estado_previo_) return;
    EstadoPartida::restaurar_campos(*estado_previo_);
    estado_previo_.reset();
}

void gestor_partida_cowboy_humano::exit_tree() { restaurar_estado(); }

void gestor_partida_cowboy_humano::unhandled_input(engine::InputEvent& event) {
    apuntar_objetivo* j = jugador.get();
    if (!j) return;
    if (event.is_key_press(engine::Key::F7)) {
        if (disparo_prueba* arma = j->shooting.get()) {
            arma->dual = !arma->dual;
            if (arma->dual) arma->preparar_doble(j);
        }
        if (auto* cowboy = dynamic_cast<cowboy_humano_base*>(j)) cowboy->_actualizar_fundas();
    } else if (event.is_key_press(engine::Key::F8)) {
        EstadoPartida::camara_primera_persona = !EstadoPartida::camara_primera_persona;
    } else if (event.is_key_press(engine::Key::F9)) {
        j->health = 0.0;
    } else {
        // Other keys leave here without being marked as handled.
        return;
    }
    if (engine::SceneTree* arbol = get_tree()) arbol->set_input_as_handled();
}
