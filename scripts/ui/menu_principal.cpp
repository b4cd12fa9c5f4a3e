/*
 * Drives the main menu: it wires the scene's buttons once in ready, then moves between the button
 * column, the character picker, the test panel and the options by hiding one and showing another.
 * The picker is built afresh on each opening; a choice goes through _confirmar_personaje, which
 * asks before replacing a save, and then _iniciar_personaje, which hands over to EstadoPartida.
 * Saves, errors and settings live in EstadoPartida, while the menu holds references to the picker
 * and its two dialogs. Scene nodes are looked up by name at each use and skipped when absent.
 */
#include "scripts/ui/bloques_pantalla.h"
#include "scripts/ui/menu_principal.h"

#include <cctype>

#include "engine/core/format.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/core/unicode.h"
#include "engine/ui/color_rect.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/panel_opciones.h"
#include "scripts/ui/personaje_ui.h"

namespace {

using E = EstadoPartida;
using bloques_pantalla::etiqueta;

// Phases and waves are clamped far below the range of an int.
int ll(int64_t v) { return static_cast<int>(v); }

std::string con_inicial_mayuscula(std::string texto) {
    // toupper is undefined for negative values, hence the unsigned cast. It changes a single byte,
    // which is enough for ids such as "pirata", giving "Pirata"; an empty text is returned as it
    // came.
    if (!texto.empty()) texto[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
    return texto;
}

// The character's sheet; null when the id has none.
std::shared_ptr<const PersonajeUI> ficha(std::string_view id) {
    const engine::Variant& ruta = E::PERSONAJES.get(id);
    return ruta.is_string() ? PersonajeUI::cargar(ruta.as_string()) : nullptr;
}

}  // namespace

menu_principal::menu_principal(std::string name) : engine::Control(std::move(name)) {
    set_process_unhandled_input(true);
}

// Defined here because the header merely forward-declares the dialog types its references point
// to.
menu_principal::~menu_principal() = default;

engine::ConfirmationDialog* menu_principal::confirmacion() const { return confirmacion_.get(); }

engine::AcceptDialog* menu_principal::creditos() const { return creditos_.get(); }

template <class T>
T* menu_principal::unico(std::string_view nombre) const {
    // Null when the name is not found or the node has another type, so callers test the result
    // before using it.
    return dynamic_cast<T*>(find_child(nombre, true));
}

bool menu_principal::personaje_disponible(std::string_view id) {
    return engine::SceneRegistry::has(E::ruta_juego_personaje(id));
}

const char* menu_principal::descripcion(std::string_view id) {
    if (id == "ganster") return "Cruce de calles 1928 · Thompson";
    if (id == "pirata") return "Puerto colonial · Trabuco";
    // Any id not matched above gets this line, not just "vaquero".
    return "Desierto del oeste · Revólver";
}

void menu_principal::ready() {
    engine::Control::ready();
    // The run state is prepared and loaded first, because the button states set further down are
    // read from it.
    E::preparar_contexto_principal();
    E::preparar_partidas_rama();
    E::cargar_continuacion();
    E::aplicar_pantalla_completa(E::pantalla_completa);
    // The menu takes its theme from the cowboy's sheet; if the sheet or its theme is missing, the
    // inherited look stays.
    if (std::shared_ptr<const PersonajeUI> vaquero = ficha("vaquero"))
        if (std::shared_ptr<engine::Theme> tema = vaquero->tema_ui()) set_theme(std::move(tema));

    auto pulsar = [this](const char* nombre, auto accion) {
        if (auto* b = unico<engine::Button>(nombre)) b->pressed.connect(this, accion);
    };
    pulsar("BotonContinuar", [this] { _elegir_personaje(true); });
    pulsar("BotonNueva", [this] { _elegir_personaje(false); });
    pulsar("BotonPrueba", [this] { _abrir_prueba(); });
    pulsar("BotonPruebaVolver", [this] { _cerrar_prueba(); });
    // Loading has no screen of its own: the press just puts the general note back.
    pulsar("BotonCargar", [this] { poner_nota(NOTA_ACCIONES); });
    pulsar("BotonOpciones", [this] { _abrir_opciones(); });
    pulsar("BotonSalir", [] { E::salir(); });
    if (auto* o = unico<panel_opciones>("Opciones")) o->cerrar.connect(this, [this] { _cerrar_opciones(); });

    anadir_creditos();

    for (const char* nombre : {"BotonContinuar", "BotonCargar"}) {
        auto* b = unico<engine::Button>(nombre);
        if (!b) continue;
        // The handler keeps this reference instead of the raw pointer, so a button destroyed later
        // reads as null rather than dangling.
        engine::ObjectRef<engine::Button> ref(b);
        b->mouse_entered.connect(this, [this, ref] {
            engine::Button* boton = ref.get();
            // Hints explain why a button is disabled; an enabled one leaves the note alone.
            if (!boton || !boton->is_disabled()) return;
            poner_nota(boton->get_tooltip_text().empty() ? NOTA_ACCIONES : boton->get_tooltip_text());
        });
        b->mouse_exited.connect(this, [this] { poner_nota(NOTA_ACCIONES); });
    }

    // Order matters: enfocar_inicio reads the disabled flag set by _actualizar_estado, and the
    // column must be visible again before a button in it gets the focus. Options are closed with
    // false so that the focus is not sent to their button first.
    _actualizar_estado();
    _cerrar_opciones(false);
    enfocar_inicio();
}

void menu_principal::_actualizar_estado() {
    bool alguna = false, ilegible = false;
    // One character with a save is enough to enable BotonContinuar. An unreadable save changes
    // just the hint, which shows when no character has a save: with one good and one unreadable
    // save the button is enabled and has no hint.
    for (std::string_view id : IDS) {
        alguna = alguna || !E::info_personaje(id).empty();
        ilegible = ilegible || E::guardado_ilegible(id);
    }
    auto estado = [](engine::Button* b, bool activo, const char* hint) {
        if (!b) return;
        b->set_disabled(!activo);
        b->set_tooltip_text(activo ? "" : hint);
        // A disabled button also leaves the focus chain, so keyboard or gamepad navigation does
        // not stop on it.
        b->set_focus_mode(activo ? engine::FocusMode::All : engine::FocusMode::None);
    };
    estado(unico<engine::Button>("BotonContinuar"), alguna, ilegible ? HINT_ILEGIBLE : HINT_SIN_PARTIDA);
    estado(unico<engine::Button>("BotonCargar"), E::puede_cargar, HINT_CARGAR);
    poner_nota(NOTA_ACCIONES);
}

void menu_principal::poner_nota(const std::string& texto) {
    auto* nota = unico<engine::Label>("Nota");
    if (!nota) return;
    // The column is centred: the note keeps the tallest height it was laid
    // out with, so a shorter hint never moves the buttons above it.
    const engine::Vector2 minimo = nota->get_custom_minimum_size();
    // This runs before the new text is set, while the size still belongs to the old one. With a
    // laid-out height of 90 and a minimum of 60, the minimum rises to 90 and is never lowered
    // here.
    if (nota->get_size().y > minimo.y) nota->set_custom_minimum_size(engine::Vector2(minimo.x, nota->get_size().y));
    nota->set_text(texto);
}

void menu_principal::enfocar_inicio() {
    auto* continuar = unico<engine::Button>("BotonContinuar");
    // Continue is preferred, but a refused grab_focus falls through to BotonNueva as well, not
    // just a disabled button.
    if (continuar && !continuar->is_disabled() && continuar->grab_focus()) return;
    if (auto* nueva = unico<engine::Button>("BotonNueva")) nueva->grab_focus();
}

void menu_principal::cerrar_selector(bool al_final_del_cuadro) {
    if (engine::Control* s = selector_.get()) {
        // Renamed at once, so a picker built in the same frame keeps its name.
        s->set_name("SelectorCerrado");
        s->hide();
        // The "Volver" button lives inside the picker and its pressed signal is still running when
        // it asks for closing, so removal waits. The cancel key comes from outside the picker and
        // can detach it at once.
        if (al_final_del_cuadro) s->queue_free();
        else s->get_parent()->remove_child(s);
    }
    selector_ = {};
    if (auto* columna = unico<engine::Control>("Columna")) columna->show();
}

void menu_principal::_elegir_personaje(bool continuar) {
    if (auto* prueba = unico<engine::Control>("Prueba")) prueba->hide();
    if (auto* columna = unico<engine::Control>("Columna")) columna->hide();
    // An open picker is removed immediately, not queued, so the new one can take the name
    // "SelectorPersonajes" without a clash.
    if (selector_) {
        engine::Control* s = selector_.get();
        s->get_parent()->remove_child(s);
        selector_ = {};
    }

    auto* centro = add_child<engine::CenterContainer>("SelectorPersonajes");
    centro->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    centro->set_mouse_filter(engine::MouseFilter::Ignore);
    selector_ = engine::ObjectRef<engine::Control>(centro);
    auto* panel = centro->add_child<engine::PanelContainer>("Panel");
    panel->set_theme_type_variation("PanelGrande");
    auto* contenido = panel->add_child<engine::VBoxContainer>("Contenido");
    contenido->add_theme_constant_override("separation", 14);
    etiqueta(contenido, "Titulo", "EtiquetaTitulo",
             continuar ? "CONTINUAR · ELIGE PERSONAJE" : "NUEVA PARTIDA · ELIGE PERSONAJE");
    auto* fila = contenido->add_child<engine::HBoxContainer>("Personajes");
    fila->add_theme_constant_override("separation", 24);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);

    // Collects the first enabled choice while the columns are built, as the target for the initial
    // focus.
    engine::Button* primero = nullptr;
    for (std::string_view vista : IDS) {
        const std::string id(vista);
        const std::shared_ptr<const PersonajeUI> hoja = ficha(id);
        const engine::Dictionary info = E::info_personaje(id);
        const bool ilegible = E::guardado_ilegible(id);
        const bool disponible = personaje_disponible(id);

        auto* columna = fila->add_child<engine::VBoxContainer>("Personaje_" + id);
        columna->set_custom_minimum_size(engine::Vector2(290, 360));
        columna->add_theme_constant_override("separation", 6);
        auto* retrato = columna->add_child<engine::TextureRect>("Retrato");
        retrato->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
        retrato->set_stretch_mode(engine::TextureStretch::KeepAspectCentered);
        retrato->set_custom_minimum_size(engine::Vector2(240, 210));
        retrato->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
        retrato->set_mouse_filter(engine::MouseFilter::Ignore);
        // A missing sheet is tolerated: the portrait stays empty and the name below falls back to
        // the id in capitals.
        if (hoja) retrato->set_texture(hoja->textura_retrato());
        // A character still being built is shown dimmed.
        if (!disponible) retrato->modulate = engine::Color(0.4, 0.4, 0.4, 1.0);
        etiqueta(columna, "Nombre", "EtiquetaNombre", hoja ? hoja->nombre : engine::to_upper(id));
        etiqueta(columna, "Descripcion", "EtiquetaTenue", descripcion(id));
        std::string linea = SIN_GUARDADO;
        // A readable save wins over the unreadable mark. A save in phase 3 gives "Guardado · Fase
        // 3 · Oleada 1"; without a "fase" entry, 1 is used.
        if (!info.empty()) linea = engine::format(GUARDADO, ll(datos_recurso::entero(info, "fase", 1)));
        else if (ilegible) linea = std::string(GUARDADO_ILEGIBLE) + (continuar ? "" : std::string("\n") + ILEGIBLE_SE_CONSERVA);
        etiqueta(columna, "Guardado", "EtiquetaValor", linea);
        // Present in every column, so the choice buttons line up.
        etiqueta(columna, "Disponibilidad", "EtiquetaPequena", disponible ? " " : NO_DISPONIBLE);

        auto* elegir = columna->add_child<engine::Button>("Elegir_" + id, continuar ? "CONTINUAR" : "EMPEZAR");
        elegir->set_theme_type_variation("BotonMenu");
        elegir->set_custom_minimum_size(engine::Vector2(0, 54));
        // A new run needs the character's scene to exist; continuing needs a save too. If the
        // pirate alone has a save, continuing enables at most the pirate's button, while a new run
        // enables every available character.
        const bool activo = disponible && (!continuar || !info.empty());
        elegir->set_disabled(!activo);
        elegir->set_focus_mode(activo ? engine::FocusMode::All : engine::FocusMode::None);
        if (!disponible) elegir->set_tooltip_text(NO_DISPONIBLE);
        // The id is captured by copy because the loop's string is gone by the time the button is
        // pressed.
        elegir->pressed.connect(this, [this, id, continuar] { _confirmar_personaje(id, continuar); });
        if (activo && !primero) primero = elegir;
    }
    // Starts empty; _iniciar_personaje finds it by this name and writes the reason of a refused
    // start into it.
    auto* aviso = etiqueta(contenido, "Aviso", "EtiquetaTenue", "");
    aviso->set_custom_minimum_size(engine::Vector2(0, 0));
    auto* volver = contenido->add_child<engine::Button>("Volver", "VOLVER");
    volver->set_theme_type_variation("BotonMenu");
    volver->set_custom_minimum_size(engine::Vector2(320, 0));
    volver->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    volver->pressed.connect(this, [this] {
        cerrar_selector(true);
        if (auto* nueva = unico<engine::Button>("BotonNueva")) nueva->grab_focus();
    });
    (primero ? primero : volver)->grab_focus();
}

void menu_principal::_confirmar_personaje(const std::string& id, bool continuar) {
    const engine::Dictionary info = E::info_personaje(id);
    // Continuing replaces nothing, and without save info there is nothing to show, so both start
    // directly. The dialog is reached just for a new run over an existing save.
    if (continuar || info.empty()) {
        _iniciar_personaje(id, continuar);
        return;
    }
    // An earlier dialog is released before its reference is overwritten, since nothing would close
    // it afterwards.
    if (confirmacion_) confirmacion_->queue_free();
    auto* dialogo = add_child<engine::ConfirmationDialog>("ConfirmarReemplazoPartida");
    confirmacion_ = engine::ObjectRef<engine::ConfirmationDialog>(dialogo);
    const engine::Dictionary divisas = datos_recurso::diccionario(info, "divisas", {});
    // A currency absent from the save is shown as 0.00.
    auto saldo = [&](const char* clave) { return datos_recurso::real(divisas, clave, 0.0); };
    dialogo->set_title(TITULO_REEMPLAZO);
    dialogo->text_width = 540;
    // The arguments must keep the order and types of TEXTO_REEMPLAZO: one string, two ints, four
    // doubles. The temporary behind c_str() lives until the whole call ends.
    dialogo->set_text(engine::format(TEXTO_REEMPLAZO, con_inicial_mayuscula(id).c_str(),
                                     ll(datos_recurso::entero(info, "fase", 1)),
                                     ll(datos_recurso::entero(info, "oleada", 1)), saldo("monedas"),
                                     saldo("cristales"), saldo("cristales_personaje"), saldo("cristales_juego")));
    dialogo->get_panel()->set_custom_minimum_size(engine::Vector2(600, 360));
    dialogo->set_ok_button_text("BORRAR Y EMPEZAR");
    dialogo->set_cancel_button_text("CONSERVAR PARTIDA");
    // Confirming with the keyboard right away keeps the save.
    dialogo->set_initial_focus(dialogo->get_cancel_button());
    dialogo->confirmed.connect(this, [this, id] {
        // The dialog is still emitting its signal, so it is queued for deletion rather than
        // destroyed here. The reference is cleared before the run starts, so confirmacion() no
        // longer returns the closing dialog.
        if (confirmacion_) confirmacion_->queue_free();
        confirmacion_ = {};
        _iniciar_personaje(id, false);
    });
    dialogo->canceled.connect(this, [this] {
        if (confirmacion_) confirmacion_->queue_free();
        confirmacion_ = {};
    });
    dialogo->popup();
}

void menu_principal::_iniciar_personaje(const std::string& id, bool continuar) {
    // Checked again here because this method can be called without going through the picker's
    // disabled buttons.
    if (!personaje_disponible(id)) return;
    E::configurar_personaje(id);
    // Cleared before the attempt, so that any text found afterwards belongs to this start and not
    // to an earlier one.
    E::error_guardado.clear();
    if (continuar)
        E::continuar_partida();
    else
        E::nueva_partida();
    // What was refused leaves the picker open with the reason.
    if (!E::error_guardado.empty() && selector_)
        if (auto* aviso = dynamic_cast<engine::Label*>(selector_->find_child("Aviso", true)))
            aviso->set_text(E::error_guardado);
}

void menu_principal::_abrir_prueba() {
    auto* boton = unico<engine::Button>("BotonPrueba");
    // A hidden BotonPrueba also blocks the panel when this method is called directly.
    if (!boton || !boton->is_visible()) return;
    if (auto* columna = unico<engine::Control>("Columna")) columna->hide();
    if (auto* info = unico<engine::Label>("InfoPrueba")) info->set_text(TEXTO_PRUEBA);
    if (auto* prueba = unico<engine::Control>("Prueba")) prueba->show();
    if (auto* volver = unico<engine::Button>("BotonPruebaVolver")) volver->grab_focus();
}

void menu_principal::_cerrar_prueba(bool mover_foco) {
    if (auto* prueba = unico<engine::Control>("Prueba")) prueba->hide();
    if (auto* columna = unico<engine::Control>("Columna")) columna->show();
    if (mover_foco) enfocar_inicio();
}

void menu_principal::_abrir_opciones() {
    if (auto* columna = unico<engine::Control>("Columna")) columna->hide();
    if (auto* o = unico<panel_opciones>("Opciones")) o->mostrar();
}

// The column is shown before its button is focused. Ready passes false, because there the initial
// focus is chosen separately.
void menu_principal::_cerrar_opciones(bool mover_foco) {
    if (auto* o = unico<panel_opciones>("Opciones")) o->hide();
    if (auto* columna = unico<engine::Control>("Columna")) columna->show();
    if (mover_foco)
        if (auto* b = unico<engine::Button>("BotonOpciones")) b->grab_focus();
}

void menu_principal::_cambiar_pantalla(bool activa) { E::aplicar_pantalla_completa(activa); }

void menu_principal::_cambiar_depuracion(bool activa) { E::mostrar_depuracion(activa); }

void menu_principal::anadir_creditos() {
    auto* b = add_child<engine::Button>("Creditos", TEXTO_CREDITOS_BOTON);
    b->add_theme_font_size_override("font_size", 14);
    // Anchored to the bottom left corner. The offsets give a button 169 wide and 32 high, 16 from
    // the left edge and 10 above the bottom.
    b->set_anchors(0.0, 1.0, 0.0, 1.0);
    b->set_offsets(16.0, -42.0, 16.0 + 169.0, -10.0);
    b->set_focus_mode(engine::FocusMode::All);
    b->pressed.connect(this, [this] { abrir_creditos(); });
}

void menu_principal::abrir_creditos() {
    // Opening the credits again replaces the dialog that is still open instead of stacking a
    // second one.
    if (creditos_) creditos_->queue_free();
    auto* d = add_child<engine::AcceptDialog>("CreditosAudio");
    creditos_ = engine::ObjectRef<engine::AcceptDialog>(d);
    d->set_title(TITULO_CREDITOS);
    d->text_width = 560;
    d->set_text(TEXTO_CREDITOS);
    // Shared by both ways of closing. Once the reference is empty, a second call does nothing.
    auto liberar = [this] {
        if (creditos_) creditos_->queue_free();
        creditos_ = {};
    };
    d->confirmed.connect(this, liberar);
    d->canceled.connect(this, liberar);
    d->popup();
}

void menu_principal::unhandled_input(engine::InputEvent& event) {
    if (!event.is_action_pressed("ui_cancel")) return;
    // One press closes one layer, checked in this order: picker, test panel, options. With none of
    // them open the event stays unhandled and remains available to others.
    if (selector_) {
        cerrar_selector(false);
        event.handled = true;
        return;
    }
    if (auto* prueba = unico<engine::Control>("Prueba"); prueba && prueba->is_visible()) {
        _cerrar_prueba();
        event.handled = true;
        return;
    }
    if (auto* o = unico<panel_opciones>("Opciones"); o && o->is_visible()) {
        // The panel is asked to go back rather than hidden here; its cerrar signal is what leads
        // to _cerrar_opciones.
        o->solicitar_volver();
        event.handled = true;
    }
}
