#include "scenes/ui/pantallas_entre_fases.h"

#include <string>

#include "engine/scene/scene_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preparacion_partida.h"

namespace escenas {
namespace {

// A dark full-screen backdrop and Centro/Panel/Columna in the middle.
engine::VBoxContainer* pantalla(engine::Control* raiz, int separacion) {
    raiz->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* fondo = raiz->add_child<engine::ColorRect>("Fondo", engine::Color(0.04, 0.05, 0.07, 1.0));
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    fondo->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* centro = raiz->add_child<engine::CenterContainer>("Centro");
    centro->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    centro->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* marco = centro->add_child<engine::PanelContainer>("Panel");
    marco->set_theme_type_variation("PanelGrande");
    auto* columna = marco->add_child<engine::VBoxContainer>("Columna");
    columna->add_theme_constant_override("separation", separacion);
    return columna;
}

engine::Label* etiqueta(engine::Container* padre, const char* nombre, const char* variacion, std::string texto = {},
                        double ancho = 0) {
    auto* l = padre->add_child<engine::Label>(nombre, std::move(texto));
    l->set_theme_type_variation(variacion);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    if (ancho > 0) {
        // Wraps at a fixed width instead of widening the column.
        l->set_autowrap_mode(engine::AutowrapMode::Word);
        l->set_custom_minimum_size(engine::Vector2(ancho, 0));
    }
    return l;
}

engine::Button* boton(engine::Container* padre, const char* nombre, std::string texto,
                      const char* variacion = "BotonMenu", double ancho = 380) {
    auto* b = padre->add_child<engine::Button>(nombre, std::move(texto));
    b->set_theme_type_variation(variacion);
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(engine::Vector2(ancho, 0));
    b->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    return b;
}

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
    etiqueta(columna, "Titulo", "EtiquetaTitulo", "PREPARACIÓN");
    etiqueta(columna, "Informacion", "EtiquetaValor", {}, 560);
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
    auto* informacion = etiqueta(datos, "Informacion", "EtiquetaPequena");
    informacion->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    etiqueta(columna, "Saldo", "EtiquetaValor");
    etiqueta(columna, "Mensaje", "EtiquetaTenue", "Mejora tus atributos con monedas antes de entrar.", 760);
    auto* tarjetas = columna->add_child<engine::HBoxContainer>("Tarjetas");
    tarjetas->add_theme_constant_override("separation", 12);
    tarjetas->set_alignment(engine::BoxContainer::Alignment::Center);
    for (const char* nombre : continuacion_personaje::TARJETAS) {
        // The caption spans several lines: a label inside the card carries it,
        // since a button measures its text as a single line.
        engine::Button* tarjeta = boton(tarjetas, nombre, {}, "BotonMenu", 230);
        tarjeta->set_custom_minimum_size(engine::Vector2(230, 200));
        auto* texto = tarjeta->add_child<engine::Label>(continuacion_personaje::TEXTO_TARJETA);
        texto->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
        texto->set_theme_type_variation("EtiquetaValor");
        texto->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        texto->set_vertical_alignment(engine::VerticalAlignment::Center);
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
