/*
 * Builds the control trees of the preparation hub and the coin-upgrade screen and hands each root
 * to its caller as owner. Both start from the shared pantalla helper, which returns the column the
 * rest is added to, so the order of the calls is the order from top to bottom. Two local helpers
 * supply the buttons and the portrait. Several labels are created empty and the portrait gets no
 * texture here. The registration function gives the registry one factory per screen.
 */
#include "scenes/ui/pantallas_entre_fases.h"

#include <string>

#include "engine/scene/scene_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/bloques_pantalla.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preparacion_partida.h"

namespace escenas {
namespace {

using bloques_pantalla::etiqueta_linea;
using bloques_pantalla::pantalla;

// These screens take slightly wider buttons than the menus.
engine::Button* boton(engine::Control* padre, const char* nombre, std::string texto,
                      const char* variacion = "BotonMenu", double ancho = 380) {
    // The qualification is required: a plain boton would name this wrapper again and recurse
    // without end. Callers that place buttons side by side pass a width of their own instead of
    // the default 380.
    return bloques_pantalla::boton(padre, nombre, std::move(texto), variacion, ancho);
}

// Reserves a square of side lado for a picture. IgnoreSize keeps the texture's own size from
// enlarging the box, and KeepAspectCentered fits the image inside undistorted: a 60 by 120 picture
// in a box of 120 is drawn 60 wide with 30 free on each side.
engine::TextureRect* retrato(engine::Container* padre, double lado) {
    auto* r = padre->add_child<engine::TextureRect>("Retrato");
    r->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    r->set_stretch_mode(engine::TextureStretch::KeepAspectCentered);
    r->set_custom_minimum_size(engine::Vector2(lado, lado));
    r->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    r->set_mouse_filter(engine::MouseFilter::Ignore);
    return r;
}

}  // namespace

std::unique_ptr<preparacion_partida> construir_preparacion_partida() {
    auto raiz = std::make_unique<preparacion_partida>("PreparacionPartida");
    engine::VBoxContainer* columna = pantalla(raiz.get(), 10);
    retrato(columna, 120);
    etiqueta_linea(columna, "Titulo", "EtiquetaTitulo", "PREPARACIÓN");
    etiqueta_linea(columna, "Informacion", "EtiquetaValor", {}, 560);
    boton(columna, "MejorasArma", "ENTRAR · ARMA");
    boton(columna, "MejorasPersonaje", "ENTRAR · PERSONAJE");
    boton(columna, "ValoresJuego", "MEJORAS DEL JUEGO");
    boton(columna, "Continuar", "MEJORAS CON MONEDAS");
    boton(columna, "Volver", "VOLVER AL MENÚ");
    return raiz;
}

std::unique_ptr<continuacion_personaje> construir_continuacion_personaje() {
    auto raiz = std::make_unique<continuacion_personaje>("ContinuacionPersonaje");
    engine::VBoxContainer* columna = pantalla(raiz.get(), 10);
    auto* datos = columna->add_child<engine::HBoxContainer>("Datos");
    datos->add_theme_constant_override("separation", 16);
    datos->set_alignment(engine::BoxContainer::Alignment::Center);
    retrato(datos, 110);
    auto* informacion = etiqueta_linea(datos, "Informacion", "EtiquetaPequena");
    informacion->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    etiqueta_linea(columna, "Saldo", "EtiquetaValor");
    etiqueta_linea(columna, "Mensaje", "EtiquetaTenue", "Mejora tus atributos con monedas antes de entrar.", 760);
    auto* tarjetas = columna->add_child<engine::HBoxContainer>("Tarjetas");
    tarjetas->add_theme_constant_override("separation", 12);
    tarjetas->set_alignment(engine::BoxContainer::Alignment::Center);
    // One card per name in TARJETAS, so that list also sets the number of cards and their order
    // from left to right.
    for (const char* nombre : continuacion_personaje::TARJETAS) {
        // The caption spans several lines: a label inside the card carries it,
        // since a button measures its text as a single line.
        engine::Button* tarjeta = boton(tarjetas, nombre, {}, "BotonMenu", 230);
        // The helper takes only a width, so the minimum size is set again to add the height of
        // 200.
        tarjeta->set_custom_minimum_size(engine::Vector2(230, 200));
        auto* texto = tarjeta->add_child<engine::Label>(continuacion_personaje::TEXTO_TARJETA);
        texto->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
        texto->set_theme_type_variation("EtiquetaValor");
        texto->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        texto->set_vertical_alignment(engine::VerticalAlignment::Center);
        // The label covers the whole card, so it must let the mouse through for the button to
        // receive the click.
        texto->set_mouse_filter(engine::MouseFilter::Ignore);
    }
    auto* acciones = columna->add_child<engine::HBoxContainer>("Acciones");
    acciones->add_theme_constant_override("separation", 16);
    acciones->set_alignment(engine::BoxContainer::Alignment::Center);
    boton(acciones, "Volver", "VOLVER A LA PREPARACIÓN", "BotonMenu", 300);
    boton(acciones, "Continuar", "ENTRAR EN LA PARTIDA", "BotonPrincipal", 300);
    return raiz;
}

void registrar_escenas_entre_fases() {
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_PREPARACION,
                                          [] { return std::unique_ptr<engine::Node>(construir_preparacion_partida()); });
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_MEJORAS, [] {
        return std::unique_ptr<engine::Node>(construir_continuacion_personaje());
    });
}

}  // namespace escenas
