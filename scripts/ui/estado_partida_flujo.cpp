// Screen switches, pause, window mode and quitting.
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"

// The result can be null when no tree is running, so callers here test it before use.
engine::SceneTree* EstadoPartida::arbol() {
    return engine::SceneTree::running();
}

// Returns false when there is no tree or the switch is refused; the shop methods rely on this to
// withdraw their access token.
bool EstadoPartida::cambiar_escena(const std::string& ruta) {
    // The scene registry reports a path it does not know and nothing changes.
    engine::SceneTree* tree = arbol();
    return tree && tree->change_scene_to_file(ruta);
}

// Clears the way for a fresh run, with the save file dealt with first. The only early return comes
// before any reset, so a refused start leaves clock, balances, purchases and test mode untouched.
void EstadoPartida::nueva_partida() {
    // A test context is left for the main save: that is the file replaced.
    const std::string ruta = modo_prueba ? ruta_continuacion_normal : ruta_continuacion;
    if (engine::UserData::exists(ruta)) {
        if (continuacion_legible(ruta)) {
            // A file that cannot be removed is replaced by the first save of wave 1.
            (void)engine::UserData::remove(ruta);
        } else if (apartar_guardado_ilegible(ruta).empty()) {
            // Starting would overwrite a file nobody could read yet: stay put,
            // with the run's balances and purchases as they were.
            error_guardado = "No se pudo apartar la partida guardada ilegible";
            engine::log_error(error_guardado);
            return;
        }
    }
    AmbienteJuego::reiniciar_reloj();
    AmbienteJuego::reiniciar_meteorologia();
    // From here on saves must go to the main file, so the path is restored together with the mode
    // flags.
    if (modo_prueba) {
        modo_prueba = false;
        modo_doble = false;
        ruta_continuacion = ruta_continuacion_normal;
    }
    // Any request to resume and any phase advance still pending belong to the old run; left set,
    // they could act on the new one.
    solicitud_continuar = false;
    continuacion.clear();
    fase_pendiente = false;

    for (const std::string& divisa : DIVISAS) divisas.set(divisa, 0.0);
    inicio_fase.clear();
    reiniciar_mejoras_personaje();
    reiniciar_tienda_arma_y_monedas();

    // The pause is lifted before the switch, so the game scene does not start in a paused tree.
    en_partida = true;
    _quitar_pausa();
    limpiar_partida();
    cambiar_escena(ruta_juego_activa());
}

// Resets the state of one run: free bonuses, marker, result message and combat flag. Balances,
// purchases and en_partida are not assigned here, so callers handle those themselves.
void EstadoPartida::limpiar_partida() {
    limpiar_bonos_gratuitos();
    limpiar_marcador();
    estado_partida = "menu";
    mensaje_resultado.clear();
    combate_activo = true;
}

// The balance is saved first, while ruta_continuacion still points at the test file. Only then are
// the test session closed and the normal path restored, so test progress is not written over the
// main save.
void EstadoPartida::salir_al_menu() {
    guardar_balance_en_preparacion();
    if (modo_prueba) {
        RegistroPrueba::cerrar_sesion();
        modo_prueba = false;
        modo_doble = false;
        ruta_continuacion = ruta_continuacion_normal;
        continuacion.clear();
        fase_pendiente = false;
        solicitud_continuar = false;
    }
    volver_al_menu();
}

// Checks that the menu is registered before ending the run, because clearing the state first would
// strand the player in a scene with no run behind it.
void EstadoPartida::volver_al_menu() {
    // Without a menu to go to, the run is left as it is.
    if (!engine::SceneRegistry::has(RUTA_MENU)) {
        engine::log_error("No hay menú principal al que volver");
        return;
    }
    en_partida = false;
    limpiar_partida();
    _quitar_pausa();
    cambiar_escena(RUTA_MENU);
}

// Saving comes before the scene change, so the balance is stored while the current screen is still
// active.
void EstadoPartida::abrir_preparacion() {
    guardar_balance_en_preparacion();
    _quitar_pausa();
    cambiar_escena(RUTA_PREPARACION);
}

void EstadoPartida::abrir_mejoras_monedas() {
    guardar_balance_en_preparacion();
    _quitar_pausa();
    cambiar_escena(RUTA_MEJORAS);
}

// The scene is checked before iniciar_visita_tienda, so no visit is begun for a shop that cannot
// be opened.
void EstadoPartida::abrir_tiendas() {
    guardar_balance_en_preparacion();
    if (!engine::SceneRegistry::has(RUTA_TIENDAS) || !iniciar_visita_tienda(false)) return;
    _quitar_pausa();
    // The token waits for the shop screen; a switch refused leaves none behind.
    if (!cambiar_escena(RUTA_TIENDAS)) acceso_tienda_pendiente.clear();
}

// Same sequence as abrir_tiendas, with true passed to ask for the character shop's visit.
void EstadoPartida::abrir_tienda_personaje() {
    guardar_balance_en_preparacion();
    if (!engine::SceneRegistry::has(RUTA_TIENDA_PERSONAJE) || !iniciar_visita_tienda(true)) return;
    _quitar_pausa();
    if (!cambiar_escena(RUTA_TIENDA_PERSONAJE)) acceso_tienda_pendiente.clear();
}

// Sets its own token instead of calling iniciar_visita_tienda. A token already waiting blocks
// entry, so a repeated call cannot prepare a second set of offers.
void EstadoPartida::abrir_tienda_juego() {
    guardar_balance_en_preparacion();
    if (!engine::SceneRegistry::has(RUTA_TIENDA_JUEGO) || !acceso_tienda_pendiente.empty() || !puede_entrar_juego())
        return;
    // The offers are prepared before the save and the token is set after it.
    preparar_ofertas_juego();
    guardar_en_su_oleada();
    acceso_tienda_pendiente = "juego";
    _quitar_pausa();
    if (!cambiar_escena(RUTA_TIENDA_JUEGO)) acceso_tienda_pendiente.clear();
}

// The flag is stored even without a tree, so pausado can be true while nothing is actually paused.
void EstadoPartida::pausar(bool valor) {
    pausado = valor;
    if (engine::SceneTree* tree = arbol()) tree->set_paused(valor);
}

// Clears the flag in every case, but touches the tree only when it is really paused.
void EstadoPartida::_quitar_pausa() {
    pausado = false;
    engine::SceneTree* tree = arbol();
    if (tree && tree->is_paused()) tree->set_paused(false);
}

void EstadoPartida::mostrar_depuracion(bool activo) {
    panel_depuracion = activo;
}

// The preference is kept even when it cannot be applied, as on a machine with no display.
void EstadoPartida::aplicar_pantalla_completa(bool activa) {
    pantalla_completa = activa;
    if (!engine::OS::has_display()) return;
    engine::SceneTree* tree = arbol();
    // The root may be missing or may not be a window; the cast then gives null and the mode is
    // left alone.
    auto* ventana = tree ? dynamic_cast<engine::Window*>(tree->get_root()) : nullptr;
    if (!ventana) return;
    ventana->set_mode(activa ? engine::WindowMode::Fullscreen : engine::WindowMode::Windowed);
}

void EstadoPartida::salir() {
    if (engine::SceneTree* tree = arbol()) tree->quit(0);
}

// Returns null when the current character has no text path in PERSONAJES, so callers must be ready
// for no UI data.
std::shared_ptr<const PersonajeUI> EstadoPartida::personaje_ui() {
    const engine::Variant& ruta = PERSONAJES.get(personaje_actual);
    if (!ruta.is_string()) return nullptr;
    return PersonajeUI::cargar(ruta.as_string());
}
