/*
 * Builds the match's interface layer: enemy indicators, HUD, level panels, debug help, and the
 * bonus, pause, result and options panels. The three panels built here follow one recipe, a
 * dimming veil first and then a centred column of labels and buttons. The builders set only layout
 * and starting text; the panel classes they instantiate hold the behaviour. Each builder returns
 * an owned panel, which the layer takes over as its child.
 */
#include "scenes/ui/interfaz_partida.h"

#include <string>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/bloques_pantalla.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/indicadores_enemigos.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/opciones.h"
#include "scripts/ui/paneles_niveles.h"
#include "scripts/ui/seleccion_bonos.h"

namespace escenas {
namespace {

using bloques_pantalla::boton;
using bloques_pantalla::columna_central;
using bloques_pantalla::etiqueta;

// The world shows dimmed behind a panel, and clicks never reach the HUD.
void velo(engine::Control* panel) {
    panel->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The panel itself covers the screen and stops the mouse, so a click that misses every button
    // ends here.
    panel->set_mouse_filter(engine::MouseFilter::Stop);
    // Added before any other child so that it is drawn beneath them; call velo before creating the
    // column.
    auto* fondo = panel->add_child<engine::ColorRect>("Velo", engine::Color(0.0, 0.0, 0.0, 0.6));
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The veil is only a picture: ignoring the mouse leaves the panel as the one that catches the
    // clicks.
    fondo->set_mouse_filter(engine::MouseFilter::Ignore);
}

// A note that does not widen the column: it wraps at the column's width.
void ancho_fijo(engine::Label* l, double ancho) {
    // Only the width is fixed. A height of 0 sets no minimum, so the label can grow downwards as
    // its text wraps.
    l->set_custom_minimum_size(engine::Vector2(ancho, 0));
}

// The save-failure note, hidden until a save fails.
void nota_guardado(engine::Container* columna, double ancho) {
    // Created without text; whoever shows the note has to fill it in as well.
    engine::Label* l = etiqueta(columna, "NotaGuardado", "EtiquetaTenue");
    ancho_fijo(l, ancho);
    l->add_theme_color_override("font_color", engine::Color(1.0, 0.58, 0.46, 1.0));
    l->hide();
}

}  // namespace

std::unique_ptr<seleccion_bonos> construir_seleccion_bonos() {
    auto panel = std::make_unique<seleccion_bonos>("SeleccionBonos");
    velo(panel.get());
    engine::VBoxContainer* columna = columna_central(panel.get(), 14);
    etiqueta(columna, "Titulo", "EtiquetaGrande", "¡SUBISTE DE NIVEL!");
    // Bounds the subtitle to 600, so a long text does not stretch the column and push the cards
    // about.
    ancho_fijo(etiqueta(columna, "Subtitulo", "EtiquetaTenue"), 600);
    // The row starts empty; no cards are created here. Centring keeps any number of them in the
    // middle.
    auto* tarjetas = columna->add_child<engine::HBoxContainer>("Tarjetas");
    tarjetas->add_theme_constant_override("separation", 16);
    tarjetas->set_alignment(engine::BoxContainer::Alignment::Center);
    // Starting text only, for a count of zero free uses; it has to be rewritten when the count
    // changes.
    boton(columna, "Refrescar", "REFRESCAR · 0 USOS GRATIS");
    boton(columna, "Omitir", "OMITIR ESTA ELECCIÓN");
    // Built hidden, so adding it to the layer does not cover the match with its veil.
    panel->hide();
    return panel;
}

std::unique_ptr<menu_pausa> construir_menu_pausa() {
    auto panel = std::make_unique<menu_pausa>("Pausa");
    velo(panel.get());
    engine::VBoxContainer* columna = columna_central(panel.get(), 12);
    etiqueta(columna, "TituloPausa", "EtiquetaGrande", "PAUSA");
    boton(columna, "Reanudar", "REANUDAR", "BotonPrincipal");
    boton(columna, "OpcionesPausa", "OPCIONES");
    boton(columna, "VolverMenu", "VOLVER AL MENÚ");
    boton(columna, "SalirPausa", "SALIR DEL JUEGO");
    // This note and the save note share the width of 360, so showing the second one leaves the
    // column as wide as before.
    ancho_fijo(etiqueta(columna, "NotaPausa", "EtiquetaTenue", menu_pausa::NOTA), 360);
    nota_guardado(columna, 360);
    return panel;
}

std::unique_ptr<menu_resultado> construir_menu_resultado() {
    auto panel = std::make_unique<menu_resultado>("Resultado");
    velo(panel.get());
    engine::VBoxContainer* columna = columna_central(panel.get(), 14);
    // Title and message get no text here, because they depend on how the match ended.
    etiqueta(columna, "TituloResultado", "EtiquetaGrande");
    ancho_fijo(etiqueta(columna, "MensajeResultado", "EtiquetaValor"), 460);
    boton(columna, "BotonNuevaPartida", menu_resultado::TEXTO_EMPEZAR_DE_NUEVO, "BotonPrincipal");
    boton(columna, "BotonVolverMenu", "VOLVER AL MENÚ");
    nota_guardado(columna, 460);
    return panel;
}

// The order of the children is the drawing order, later ones on top: indicators lie under the HUD,
// and the full-screen panels cover both. The options come last so that they appear above the pause
// menu, which has a button for them. Keep that order when adding a panel.
std::unique_ptr<controlador_partida> construir_interfaz_partida() {
    auto capa = std::make_unique<controlador_partida>("Interfaz");
    capa->add_child<indicadores_enemigos>("IndicadoresEnemigos");
    capa->add_child(hud_partida::crear());
    capa->add_child(paneles_niveles::crear());

    // The debug panel: shown while the debug option is on (F3).
    auto* ayuda = capa->add_child<engine::PanelContainer>("Ayuda");
    ayuda->set_anchors_and_offsets_preset(engine::LayoutPreset::CenterLeft, 12);
    // The label inside needs the same setting, since each control has its own mouse filter;
    // together they let clicks through to the game while the help is showing.
    ayuda->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* controles = ayuda->add_child<engine::Label>("Controles", "Esc: pausa · F3: panel de depuración");
    controles->set_theme_type_variation("EtiquetaPequena");
    controles->set_mouse_filter(engine::MouseFilter::Ignore);
    ayuda->hide();

    capa->add_child(construir_seleccion_bonos());
    capa->add_child(construir_menu_pausa());
    capa->add_child(construir_menu_resultado());
    capa->add_child(opciones::crear());
    return capa;
}

}  // namespace escenas
