#include "scenes/ui/pantalla_menu.h"

#include <string>

#include "engine/scene/scene_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/fondo_menu.h"
#include "scripts/ui/menu_principal.h"
#include "scripts/ui/opciones.h"

namespace escenas {
namespace {

engine::Label* etiqueta(engine::Container* padre, const char* nombre, const char* variacion, std::string texto,
                        double ancho = 0) {
    auto* l = padre->add_child<engine::Label>(nombre, std::move(texto));
    l->set_theme_type_variation(variacion);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    if (ancho > 0) {
        l->set_autowrap_mode(engine::AutowrapMode::Word);
        l->set_custom_minimum_size(engine::Vector2(ancho, 0));
    }
    return l;
}

engine::Button* boton(engine::Container* padre, const char* nombre, std::string texto,
                      const char* variacion = "BotonMenu") {
    auto* b = padre->add_child<engine::Button>(nombre, std::move(texto));
    b->set_theme_type_variation(variacion);
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(engine::Vector2(360, 0));
    b->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    return b;
}

}  // namespace

std::unique_ptr<menu_principal> construir_menu_principal() {
    auto raiz = std::make_unique<menu_principal>("MenuPrincipal");
    raiz->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* fondo = raiz->add_child<fondo_menu>("Fondo");
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

    // The buttons stand on the darker left side of the backdrop.
    auto* izquierda = raiz->add_child<engine::CenterContainer>("Izquierda");
    izquierda->set_anchors(0.0, 0.0, 0.5, 1.0);
    izquierda->set_offsets(0, 0, 0, 0);
    izquierda->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* columna = izquierda->add_child<engine::VBoxContainer>("Columna");
    columna->add_theme_constant_override("separation", 12);
    etiqueta(columna, "Titulo", "EtiquetaLogo", "VARNHOLT");
    etiqueta(columna, "Subtitulo", "EtiquetaTenue", "Defensa en solitario contra oleadas de robots");
    boton(columna, "BotonContinuar", "CONTINUAR", "BotonPrincipal");
    boton(columna, "BotonNueva", "NUEVA PARTIDA");
    // No experiment is running: the test panel's button stays hidden.
    boton(columna, "BotonPrueba", "PRUEBAS")->hide();
    boton(columna, "BotonCargar", "CARGAR PARTIDA");
    boton(columna, "BotonOpciones", "OPCIONES");
    boton(columna, "BotonSalir", "SALIR");
    etiqueta(columna, "Nota", "EtiquetaPequena", menu_principal::NOTA_ACCIONES, 440);

    auto* prueba = raiz->add_child<engine::CenterContainer>("Prueba");
    prueba->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    prueba->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* marco = prueba->add_child<engine::PanelContainer>("MarcoPrueba");
    marco->set_theme_type_variation("PanelGrande");
    auto* caja = marco->add_child<engine::VBoxContainer>("CajaPrueba");
    caja->add_theme_constant_override("separation", 12);
    etiqueta(caja, "TituloPrueba", "EtiquetaTitulo", "PRUEBAS");
    etiqueta(caja, "InfoPrueba", "EtiquetaValor", {}, 520);
    boton(caja, "BotonPruebaVolver", "VOLVER");
    prueba->hide();

    raiz->add_child(opciones::crear());
    return raiz;
}

void registrar_escena_menu() {
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_MENU,
                                          [] { return std::unique_ptr<engine::Node>(construir_menu_principal()); });
}

}  // namespace escenas
