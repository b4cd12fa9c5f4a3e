/*
 * Assembles common screen parts by adding children to a given parent, setting their layout and
 * theme variation, and handing back a pointer to the part the caller goes on to fill. pantalla
 * lays a backdrop and then relies on columna_central for the frame, so both give the same column.
 */
#include "scripts/ui/bloques_pantalla.h"

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"

namespace bloques_pantalla {

engine::Label* etiqueta(engine::Control* padre, const std::string& nombre, const char* variacion,
                        std::string texto) {
    auto* l = padre->add_child<engine::Label>(nombre, std::move(texto));
    l->set_theme_type_variation(variacion);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    // No minimum width goes with the wrap here, so the width has to come from the parent.
    l->set_autowrap_mode(engine::AutowrapMode::Word);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    return l;
}

engine::Label* etiqueta_linea(engine::Control* padre, const std::string& nombre, const char* variacion,
                              std::string texto, double ancho) {
    auto* l = padre->add_child<engine::Label>(nombre, std::move(texto));
    l->set_theme_type_variation(variacion);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    // A zero or negative width leaves the wrap mode and minimum size at the label's defaults.
    if (ancho > 0) {
        l->set_autowrap_mode(engine::AutowrapMode::Word);
        // A height of 0 lets the wrapped lines decide how tall the label is.
        l->set_custom_minimum_size(engine::Vector2(ancho, 0));
    }
    return l;
}

engine::Button* boton(engine::Control* padre, const std::string& nombre, std::string texto, const char* variacion,
                      double ancho) {
    auto* b = padre->add_child<engine::Button>(nombre, std::move(texto));
    b->set_theme_type_variation(variacion);
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(engine::Vector2(ancho, 0));
    // Without the shrink flag the column could stretch the button beyond its minimum width.
    b->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    return b;
}

engine::VBoxContainer* columna_central(engine::Control* padre, int separacion) {
    auto* centro = padre->add_child<engine::CenterContainer>("Centro");
    centro->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // This container covers the whole parent, so it must let the mouse through to what lies
    // beneath it.
    centro->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* marco = centro->add_child<engine::PanelContainer>("Panel");
    marco->set_theme_type_variation("PanelGrande");
    auto* columna = marco->add_child<engine::VBoxContainer>("Columna");
    columna->add_theme_constant_override("separation", separacion);
    return columna;
}

engine::VBoxContainer* pantalla(engine::Control* raiz, int separacion) {
    raiz->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // Added before the column so that the frame comes later in child order and is drawn over the
    // backdrop.
    auto* fondo = raiz->add_child<engine::ColorRect>("Fondo", engine::Color(0.04, 0.05, 0.07, 1.0));
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    fondo->set_mouse_filter(engine::MouseFilter::Ignore);
    return columna_central(raiz, separacion);
}

}  // namespace bloques_pantalla
