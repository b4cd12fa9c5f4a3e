/*
 * Assembles the main menu as a tree of named controls and hands the root to the caller, which then
 * owns everything under it. Layers stack in the order they are added: the backdrop, the button
 * column on the left half, the full-screen test panel and last the options screen. Registration
 * passes a function, not a built menu, so each call of that function yields a new tree.
 */
#include "scenes/ui/pantalla_menu.h"

#include <string>

#include "engine/scene/scene_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/bloques_pantalla.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/fondo_menu.h"
#include "scripts/ui/menu_principal.h"
#include "scripts/ui/opciones.h"

namespace escenas {

using bloques_pantalla::boton;
using bloques_pantalla::etiqueta_linea;

std::unique_ptr<menu_principal> construir_menu_principal() {
    auto raiz = std::make_unique<menu_principal>("MenuPrincipal");
    raiz->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* fondo = raiz->add_child<fondo_menu>("Fondo");
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

    // The buttons stand on the darker left side of the backdrop.
    auto* izquierda = raiz->add_child<engine::CenterContainer>("Izquierda");
    // Anchors are fractions of the parent, so with zero offsets the container spans the left half
    // at any size: on a 1920-wide parent it runs from 0 to 960.
    izquierda->set_anchors(0.0, 0.0, 0.5, 1.0);
    izquierda->set_offsets(0, 0, 0, 0);
    izquierda->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* columna = izquierda->add_child<engine::VBoxContainer>("Columna");
    columna->add_theme_constant_override("separation", 12);
    etiqueta_linea(columna, "Titulo", "EtiquetaLogo", "VARNHOLT");
    etiqueta_linea(columna, "Subtitulo", "EtiquetaTenue", "Defensa en solitario contra oleadas de robots");
    boton(columna, "BotonContinuar", "CONTINUAR", "BotonPrincipal");
    boton(columna, "BotonNueva", "NUEVA PARTIDA");
    // No experiment is running: the test panel's button stays hidden.
    boton(columna, "BotonPrueba", "PRUEBAS")->hide();
    boton(columna, "BotonCargar", "CARGAR PARTIDA");
    boton(columna, "BotonOpciones", "OPCIONES");
    boton(columna, "BotonSalir", "SALIR");
    etiqueta_linea(columna, "Nota", "EtiquetaPequena", menu_principal::NOTA_ACCIONES, 440);

    auto* prueba = raiz->add_child<engine::CenterContainer>("Prueba");
    prueba->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The container covers the whole screen even where the frame leaves it empty; ignoring the
    // mouse keeps those empty areas from blocking the buttons beneath.
    prueba->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* marco = prueba->add_child<engine::PanelContainer>("MarcoPrueba");
    marco->set_theme_type_variation("PanelGrande");
    auto* caja = marco->add_child<engine::VBoxContainer>("CajaPrueba");
    caja->add_theme_constant_override("separation", 12);
    etiqueta_linea(caja, "TituloPrueba", "EtiquetaTitulo", "PRUEBAS");
    etiqueta_linea(caja, "InfoPrueba", "EtiquetaValor", {}, 520);
    boton(caja, "BotonPruebaVolver", "VOLVER");
    prueba->hide();

    raiz->add_child(opciones::crear());
    return raiz;
}

void registrar_escena_menu() {
    // The lambda converts to a unique_ptr of Node explicitly, because its deduced return type
    // would otherwise be a unique_ptr of menu_principal.
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_MENU,
                                          [] { return std::unique_ptr<engine::Node>(construir_menu_principal()); });
}

}  // namespace escenas
