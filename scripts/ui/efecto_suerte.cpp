/*
 * Builds a banner as a layer with one label under the scene root and hands it to a tween that
 * fades it in, raises it, holds it, fades it out and frees the layer. The luck and dodge entries
 * differ in text, colour and guard, and both go through mostrar_aviso. The returned layer belongs
 * to the tree, so callers must not free it or count on it after the animation.
 */
#include "scripts/ui/efecto_suerte.h"

#include <memory>

#include "engine/core/format.h"
#include "engine/render/canvas_item.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/label.h"

namespace {

// The viewport's width now; a window resized later leaves the banner as it is.
double ancho_visible(engine::Node* raiz) {
    if (engine::Viewport* vp = engine::Viewport::of(raiz)) return vp->get_visible_rect().size.x;
    return 1280.0;
}

}  // namespace

engine::CanvasLayer* EfectoSuerte::mostrar(engine::Node* contexto, int64_t factor) {
    if (factor <= 1) return nullptr;
    return mostrar_aviso(contexto, engine::format(TEXTO_SUERTE, static_cast<int>(factor)), COLOR_SUERTE);
}

engine::CanvasLayer* EfectoSuerte::mostrar_esquiva(engine::Node* contexto) {
    // Tested here as well as in mostrar_aviso because the group count below needs the tree.
    if (!contexto || !contexto->is_inside_tree()) return nullptr;
    // One dodge banner at a time: a dodge while it shows adds nothing.
    if (contexto->get_tree()->get_node_count_in_group(GRUPO_ESQUIVA) > 0) return nullptr;
    return mostrar_aviso(contexto, TEXTO_ESQUIVA, COLOR_ESQUIVA, true);
}

engine::CanvasLayer* EfectoSuerte::mostrar_aviso(engine::Node* contexto, const std::string& texto,
                                                 const engine::Color& color, bool esquiva) {
    if (!contexto || !contexto->is_inside_tree()) return nullptr;
    engine::Node* raiz = contexto->get_tree()->get_root();

    auto nueva_capa = std::make_unique<engine::CanvasLayer>(esquiva ? "AvisoEsquiva" : "AvisoSuerte");
    engine::CanvasLayer* capa = nueva_capa.get();
    capa->layer = CAPA;
    // The cards pause the match; the banner must go on animating and free itself meanwhile.
    capa->set_process_mode(engine::ProcessMode::Always);
    if (esquiva) capa->add_to_group(GRUPO_ESQUIVA);

    auto nueva_etiqueta = std::make_unique<engine::Label>("Texto", texto);
    engine::Label* etiqueta = nueva_etiqueta.get();
    etiqueta->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    etiqueta->add_theme_font_size_override("font_size", TAMANO_FUENTE);
    etiqueta->add_theme_color_override("font_color", color);
    etiqueta->add_theme_color_override("font_outline_color", COLOR_CONTORNO);
    etiqueta->add_theme_constant_override("outline_size", TAMANO_CONTORNO);
    etiqueta->set_mouse_filter(engine::MouseFilter::Ignore);
    etiqueta->modulate.a = 0.0;
    // Ownership moves to the tree from here on; etiqueta and capa stay as plain pointers to the
    // same nodes.
    capa->add_child(std::move(nueva_etiqueta));
    raiz->add_child(std::move(nueva_capa));
    etiqueta->set_position({0.0, Y_INICIAL});
    etiqueta->set_size({ancho_visible(raiz), ALTO});

    // The callbacks run in later frames, when the nodes may be gone, so they hold references that
    // are tested before use.
    engine::ObjectRef<engine::Label> ref(etiqueta);
    auto opacidad = [ref](const double& a) {
        if (engine::Label* l = ref.get()) {
            l->modulate.a = a;
            l->queue_redraw();
        }
    };
    auto altura = [ref](const double& y) {
        if (engine::Label* l = ref.get()) l->set_position({l->get_position().x, y});
    };
    std::shared_ptr<engine::Tween> tween = capa->create_tween();
    tween->set_pause_mode(engine::TweenPauseMode::Process);
    // The rise runs alongside this fade-in, so the first stage lasts the longer of 0.15 and 0.3 s:
    // 0.3 + 1.6 + 0.5 = 2.4 s.
    tween->tween_property<double>(opacidad, 0.0, 1.0, 0.15);
    tween->parallel()
        .tween_property<double>(altura, Y_INICIAL, Y_FINAL, 0.3)
        .set_trans(engine::TransitionType::Back)
        .set_ease(engine::EaseType::Out);
    tween->tween_interval(1.6);
    tween->tween_property<double>(opacidad, 1.0, 0.0, 0.5);
    engine::ObjectRef<engine::CanvasLayer> ref_capa(capa);
    tween->tween_callback([ref_capa] {
        if (engine::CanvasLayer* c = ref_capa.get()) c->queue_free();
    });
    return capa;
}
