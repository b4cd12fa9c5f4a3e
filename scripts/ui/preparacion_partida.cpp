/*
 * Runs the screen shown between phases and provides the steps such screens share. On entry the
 * saved continuation is loaded into the run state; without one, control goes straight back to the
 * main menu. Otherwise the texts, theme and portrait are filled in, the shop buttons are opened or
 * closed as the run state allows, and each press calls a run-state function that leads on. Frame
 * time is booked to the phase's shop time meanwhile. The helpers read the loaded continuation, so
 * `entrar` has to come first.
 */
#include "scripts/ui/preparacion_partida.h"

#include "engine/core/format.h"
#include "engine/scene/input_event.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/ui/aviso_guardado.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/personaje_ui.h"

namespace entre_fases {

// Pause, match flag and window mode are dealt with before the early return, so they also hold when
// there is nothing to continue. In that case character, balances and phase snapshot keep their
// earlier values.
bool entrar() {
    EstadoPartida::_quitar_pausa();
    EstadoPartida::cargar_continuacion();
    EstadoPartida::en_partida = false;
    EstadoPartida::aplicar_pantalla_completa(EstadoPartida::pantalla_completa);
    const engine::Dictionary& c = EstadoPartida::continuacion;
    if (c.empty()) return false;
    EstadoPartida::personaje_actual = datos_recurso::texto(c, "personaje", "vaquero");
    EstadoPartida::divisas = c.get_dictionary("divisas");
    EstadoPartida::inicio_fase = c.get_dictionary("inicio_fase");
    return true;
}

int64_t fase() { return datos_recurso::entero(EstadoPartida::continuacion, "fase", 1); }
int64_t oleada() { return datos_recurso::entero(EstadoPartida::continuacion, "oleada", 1); }

bool preparar_salida_guardado() {
    if (EstadoPartida::continuacion.empty()) return true;
    return EstadoPartida::guardar_continuacion(oleada(), fase(), true);
}

// The guard keeps time from being booked to phase 1, which `fase` gives for an empty continuation,
// in any frame that still runs after `ready` has asked to leave.
void registrar_tiempo(double delta) {
    if (EstadoPartida::continuacion.empty()) return;
    EstadoPartida::registrar_tiempo_balance(delta, "tiendas", fase());
}

// Without a sheet both controls stay as they are. A sheet without a theme leaves the screen's own
// theme in place, whereas the portrait is passed on even when it is null. The first call for a
// sheet is also what loads both resources.
void aplicar_ficha(engine::Control* pantalla, engine::Control* retrato,
                   const std::shared_ptr<const PersonajeUI>& ficha) {
    if (!ficha) return;
    if (pantalla) {
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) pantalla->set_theme(std::move(tema));
    }
    // A null `retrato` or a node of another kind fails the cast and is passed over.
    if (auto* r = dynamic_cast<engine::TextureRect*>(retrato)) r->set_texture(ficha->textura_retrato());
}

}  // namespace entre_fases

namespace {

// Test mode wins over the character, and an id without a line of its own, `vaquero` among them,
// gets the pistol text.
std::string arma_equipada(const std::string& personaje) {
    if (EstadoPartida::modo_prueba) return "Arma equipada · tiendas y registro activos";
    if (personaje == "ganster") return "Thompson equipada";
    if (personaje == "pirata") return "Trabuco equipado";
    return "Pistola equipada";
}

// Short form for the shop button. Unlike the text above it ignores test mode, so the button still
// follows the character.
const char* nombre_arma(const std::string& personaje) {
    if (personaje == "ganster") return "THOMPSON";
    if (personaje == "pirata") return "TRABUCO";
    return "ARMA";
}

}  // namespace

preparacion_partida::preparacion_partida(std::string name) : engine::Control(std::move(name)) {
    // Turns on the input that `unhandled_input` needs to see the cancel action.
    set_process_unhandled_input(true);
}

void preparacion_partida::ready() {
    engine::Control::ready();
    // Nothing below may run without a continuation. After this return no button is connected and
    // no text is set.
    if (!entre_fases::entrar()) {
        EstadoPartida::salir_al_menu();
        return;
    }
    const std::string columna = std::string(COLUMNA) + "/";
    // A renamed node, or one of another type, comes out as null from the lookups below. Each use
    // checks for that, so the screen still works without the part concerned.
    auto hijo = [&](const char* nombre) { return get_node_or_null(columna + nombre); };
    auto* titulo = dynamic_cast<engine::Label*>(hijo("Titulo"));
    auto* informacion = dynamic_cast<engine::Label*>(hijo("Informacion"));
    auto* arma = dynamic_cast<engine::Button*>(hijo("MejorasArma"));
    auto* personaje = dynamic_cast<engine::Button*>(hijo("MejorasPersonaje"));
    auto* juego = dynamic_cast<engine::Button*>(hijo("ValoresJuego"));
    auto* continuar = dynamic_cast<engine::Button*>(hijo("Continuar"));
    auto* volver = dynamic_cast<engine::Button*>(hijo("Volver"));

    const std::shared_ptr<const PersonajeUI> ficha = EstadoPartida::personaje_ui();
    entre_fases::aplicar_ficha(this, dynamic_cast<engine::Control*>(hijo("Retrato")), ficha);
    // Character and balances are read only now, because `entrar` has just copied them from the
    // continuation; earlier they would be those of a previous state.
    const std::string& id = EstadoPartida::personaje_actual;
    const int64_t numero_fase = entre_fases::fase();
    const std::string saldos = Formato::saldos(EstadoPartida::divisas);

    if (titulo) {
        titulo->set_text(EstadoPartida::modo_prueba ? std::string("PREPARACIÓN · PARTIDA DE PRUEBA")
                                                    : "PREPARACIÓN · " + (ficha ? ficha->nombre : std::string()));
    }
    std::string info;
    // The first text is for a finished phase that has yet to be left behind, the second for one
    // about to be played. `%lld` expects long long, which int64_t is not on every platform, hence
    // the casts.
    if (EstadoPartida::fase_pendiente) {
        info = engine::format("FASE %lld COMPLETADA · Última oportunidad para gastar tus divisas.\n"
                              "Conservas los precios actuales. El saldo restante se pierde al avanzar.\n%s",
                              static_cast<long long>(numero_fase), saldos.c_str());
    } else {
        info = engine::format("%sFase %lld · Oleada 1 · %s\n%s",
                              EstadoPartida::modo_prueba ? "PARTIDA DE PRUEBA · jefe al final de la fase\n" : "",
                              static_cast<long long>(numero_fase), arma_equipada(id).c_str(), saldos.c_str());
    }
    if (EstadoPartida::modo_prueba) info += "\nPRUEBA INTERNA";
    if (EstadoPartida::modo_vaquero_manga) info += "\nPRUEBA VISUAL · VAQUERO MANGA";
    // The status line: the rewrite of the save on the way here may have failed.
    if (const std::string aviso = aviso_guardado::texto(); !aviso.empty()) info += "\n" + aviso;
    if (informacion) informacion->set_text(info);

    // Sets state, text and tooltip together, so a closed shop also tells the player why it is
    // closed.
    auto tienda = [](engine::Button* b, bool abierta, std::string texto, const char* tooltip) {
        if (!b) return;
        b->set_disabled(!abierta);
        b->set_text(std::move(texto));
        b->set_tooltip_text(abierta ? tooltip : TOOLTIP_SIN_MEJORAS);
    };
    // The flag picks the shop being asked about: false for the weapon, true for the character.
    tienda(arma, EstadoPartida::puede_entrar_tienda(false), engine::format("ENTRAR · %s", nombre_arma(id)),
           TOOLTIP_TIENDA);
    tienda(personaje, EstadoPartida::puede_entrar_tienda(true), "ENTRAR · PERSONAJE", TOOLTIP_TIENDA);
    tienda(juego, EstadoPartida::puede_entrar_juego(), "MEJORAS DEL JUEGO", TOOLTIP_JUEGO);

    if (arma) arma->pressed.connect(this, [] { EstadoPartida::abrir_tiendas(); });
    if (personaje) personaje->pressed.connect(this, [] { EstadoPartida::abrir_tienda_personaje(); });
    if (juego) juego->pressed.connect(this, [] { EstadoPartida::abrir_tienda_juego(); });
    if (volver) volver->pressed.connect(this, [] { EstadoPartida::salir_al_menu(); });
    if (continuar) {
        continuar->set_tooltip_text(TOOLTIP_CONTINUAR);
        // Otherwise the button keeps the text the scene gave it.
        if (EstadoPartida::fase_pendiente) continuar->set_text(TEXTO_AVANZAR);
        continuar->pressed.connect(this, [] { EstadoPartida::abrir_mejoras_monedas(); });
        // The way onward has the focus from the start, so the screen can be used without a mouse.
        continuar->grab_focus();
    }
}

void preparacion_partida::process(double delta) {
    entre_fases::registrar_tiempo(delta);
}

void preparacion_partida::unhandled_input(engine::InputEvent& event) {
    if (!event.is_action_pressed("ui_cancel")) return;
    // Marked before leaving, so the same press is not acted on again elsewhere.
    event.handled = true;
    EstadoPartida::salir_al_menu();
}
