/*
 * Builds the three crystal shops from one function, whose two flags choose the root's name, the
 * title, the message and the sections below the offers. The common part is a column with title,
 * balance, message, offer grid and return button; the weapon shop adds two special buttons and the
 * character shop a second grid. Both grids are left empty here. The flags are also stored on the
 * root, so the screen's own code can tell which shop it is.
 */
#include "scenes/ui/pantallas_tiendas.h"

#include <string>

#include "engine/scene/scene_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/bloques_pantalla.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/tiendas.h"

namespace escenas {
namespace {

using bloques_pantalla::etiqueta;

// The minimum width of 0 with EXPAND_FILL makes the button take the width its container gives it
// instead of a fixed one. With alto at 0 the height is left to the caption and the theme.
engine::Button* boton(engine::Container* padre, const char* nombre, std::string texto, double alto = 0) {
    auto* b = padre->add_child<engine::Button>(nombre, std::move(texto));
    b->set_theme_type_variation("BotonMenu");
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(engine::Vector2(0, alto));
    b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    return b;
}

// A button whose caption may take two lines: a label inside carries it.
engine::Button* boton_dos_lineas(engine::Container* padre, const char* nombre, double alto) {
    engine::Button* b = boton(padre, nombre, {}, alto);
    auto* l = b->add_child<engine::Label>(tiendas::TEXTO);
    l->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect, 6);
    // Word wrap is what permits the second line. The button's own caption stays empty, so the text
    // has to be written to the child named by tiendas::TEXTO.
    l->set_autowrap_mode(engine::AutowrapMode::Word);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_vertical_alignment(engine::VerticalAlignment::Center);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    return b;
}

}  // namespace

// Pass at most one flag as true. juego is tested first for the name and the texts, while the
// character's extra section depends on personaje alone.
std::unique_ptr<tiendas> construir_tienda(bool personaje, bool juego) {
    auto raiz = std::make_unique<tiendas>(juego ? "TiendaJuego" : personaje ? "TiendaPersonaje" : "Tiendas");
    raiz->es_personaje = personaje;
    raiz->es_juego = juego;
    engine::VBoxContainer* columna = bloques_pantalla::pantalla(raiz.get(), 8);

    const char* titulo = juego ? "TIENDA DE CRISTALES DE JUEGO"
                         : personaje ? "TIENDA DEL VAQUERO · CRISTALES DE PERSONAJE"
                                     : "TIENDA DE PISTOLA · CRISTALES DE ARMA";
    etiqueta(columna, "Titulo", "EtiquetaTitulo", titulo);
    etiqueta(columna, "Saldo", "EtiquetaValor", {});
    etiqueta(columna, "Mensaje", "EtiquetaTenue",
             juego ? "Tres cartas de juego: multiplican la suerte y regalan refrescos."
                   : "Tres ofertas aleatorias: cada carta se compra una vez hasta refrescar.");

    auto* tienda = columna->add_child<engine::VBoxContainer>("TiendaArmas");
    tienda->add_theme_constant_override("separation", 8);
    auto* mejoras = tienda->add_child<engine::GridContainer>("Mejoras");
    mejoras->add_theme_constant_override("h_separation", 12);
    mejoras->add_theme_constant_override("v_separation", 12);
    // A grid fills row by row, so three offers make one row and a fourth child would open a
    // second.
    mejoras->set_columns(3);

    if (!juego && !personaje) {
        auto* especiales = columna->add_child<engine::VBoxContainer>("Especiales");
        especiales->add_theme_constant_override("separation", 8);
        boton_dos_lineas(especiales, "Rebotes", 50);
        boton_dos_lineas(especiales, "Doble", 50);
        // Shown by the screen once it knows the character.
        especiales->hide();
    }
    if (personaje) {
        auto* fijos = columna->add_child<engine::GridContainer>("FijosPersonaje");
        fijos->add_theme_constant_override("h_separation", 12);
        fijos->add_theme_constant_override("v_separation", 12);
        fijos->set_columns(2);
    }
    // Added last so that it stands below whichever optional section was built.
    boton(columna, "Volver", "VOLVER A LA PREPARACIÓN", 44);
    return raiz;
}

void registrar_escenas_tiendas() {
    // The flags are bound inside each lambda, since the registered factories take no arguments.
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_TIENDAS,
                                          [] { return std::unique_ptr<engine::Node>(construir_tienda(false, false)); });
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_TIENDA_PERSONAJE,
                                          [] { return std::unique_ptr<engine::Node>(construir_tienda(true, false)); });
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_TIENDA_JUEGO,
                                          [] { return std::unique_ptr<engine::Node>(construir_tienda(false, true)); });
}

}  // namespace escenas
