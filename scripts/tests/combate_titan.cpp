/*
 * Stages a duel between the player and one titan and keeps a text panel up to date with both.
 * ready() prepares the fighters and raises the shared flag combate_activo; process() rewrites the
 * panel and lowers the flag once the player's health is gone. Nodes are looked up by path at each
 * use instead of being stored, so a missing fighter reads as zeros in the panel.
 */
#include "scripts/tests/combate_titan.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/os/os.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/ui/estado_partida.h"

combate_titan::combate_titan() : engine::Node3D("CombateTitan") {}

titan_asedio* combate_titan::titan() const {
    return dynamic_cast<titan_asedio*>(get_node_or_null("Enemigos/TitanAsedio"));
}

void combate_titan::ready() {
    EstadoPartida::combate_activo = true;
    // The default titan_posicion lies about 8.6 from the origin, sqrt(49 + 25), beyond this range
    // of 5.0.
    if (auto* jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero")))
        if (disparo_prueba* arma = jugador->shooting.get()) arma->max_range = 5.0;
    if (titan_asedio* t = titan()) {
        t->set_position(titan_posicion);
        t->suelo();
    }
    // A duel is shown whole-screen whatever the options say, without
    // changing the player's saved choice.
    if (engine::OS::has_display())
        if (auto* ventana = dynamic_cast<engine::Window*>(get_tree()->get_root()))
            ventana->set_mode(engine::WindowMode::Fullscreen);
    set_process(true);
    set_process_unhandled_input(true);
}

std::string combate_titan::texto_estado() const {
    auto* jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero"));
    const titan_asedio* t = titan();
    // Converting NaN or infinity to an integer is undefined, so both become 0 first. Fractions are
    // cut, not rounded: 12.9 shows as 12, and a fighter alive at 0.4 reads 0.
    auto entero = [](double v) { return static_cast<long long>(std::isfinite(v) ? std::trunc(v) : 0.0); };
    return engine::format(
        "PRUEBA TEMPORAL · VAQUERO CONTRA TITÁN\nVida: %lld / %lld · Titán: %lld / %lld\n"
        "Acción: %s · Disparos: %lld · Puñetazos: %lld\n"
        "F5: reiniciar prueba · Esc: salir · Rueda: zoom · Botón derecho: girar",
        jugador ? entero(jugador->health) : 0LL, jugador ? entero(jugador->max_health) : 0LL,
        t ? entero(t->health) : 0LL, t ? entero(t->max_health) : 0LL,
        t ? titan_asedio::nombre_accion(t->state) : "", t ? static_cast<long long>(t->shots_fired) : 0LL,
        t ? static_cast<long long>(t->attacks_landed) : 0LL);
}

void combate_titan::process(double) {
    if (auto* etiqueta = dynamic_cast<engine::Label*>(get_node_or_null("UI/Panel/Estado")))
        etiqueta->set_text(texto_estado());
    auto* jugador = dynamic_cast<apuntar_objetivo*>(get_node_or_null("Vaquero"));
    if (jugador && jugador->health <= 0.0) EstadoPartida::combate_activo = false;
}

void combate_titan::unhandled_input(engine::InputEvent& event) {
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return;
    if (event.is_key_press(engine::Key::F5)) {
        // Marked before the reload is requested, so this method touches nothing after that call.
        event.handled = true;
        arbol->reload_current_scene();
    } else if (event.is_key_press(engine::Key::Escape)) {
        event.handled = true;
        arbol->quit(0);
    }
}
