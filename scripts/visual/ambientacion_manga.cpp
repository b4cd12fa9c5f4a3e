/*
 * Each frame compares whether the current scene wants the layer with whether `capa` holds one, and
 * builds or drops it only when the two differ; the shader, once loaded, is kept for later scenes.
 */
#include "scripts/visual/ambientacion_manga.h"

#include "engine/core/log.h"
#include "engine/render/canvas_item.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/color_rect.h"

ambientacion_manga::ambientacion_manga() : engine::Node(NOMBRE) {}
ambientacion_manga::~ambientacion_manga() = default;

void ambientacion_manga::ready() { set_process_mode(engine::ProcessMode::Always); }

bool ambientacion_manga::activo() const {
    engine::SceneTree* arbol = get_tree();
    engine::Node* escena = arbol ? arbol->get_current_scene() : nullptr;
    // Casting a null pointer gives null, so without a tree or a current scene this is false before
    // `escena` is used.
    return dynamic_cast<engine::Node3D*>(escena) && escena->is_in_group(GRUPO);
}

void ambientacion_manga::process(double) {
    const bool activa = activo();
    if (activa && !capa) {
        // A failed load is not tried again, so its error is logged once instead of every frame.
        if (!sombreador_ && !sin_sombreador_) {
            std::string error;
            sombreador_ = engine::Shader::load(SOMBREADOR, &error);
            // Without its program the rectangle would cover the game in white.
            if (!sombreador_) {
                sin_sombreador_ = true;
                engine::log_error("Capa manga sin sombreador: " + error);
            }
        }
        if (!sombreador_) return;
        auto* nueva = add_child<engine::CanvasLayer>("CapaManga");
        nueva->layer = INDICE_CAPA;
        auto* rect = nueva->add_child<engine::ColorRect>("PantallaManga");
        rect->set_anchors_preset(engine::LayoutPreset::FullRect);
        // The rectangle covers the whole screen and would otherwise take the mouse input.
        rect->set_mouse_filter(engine::MouseFilter::Ignore);
        auto material = std::make_shared<engine::ShaderMaterial>();
        material->set_shader(sombreador_);
        rect->material = material;
        capa = nueva;
    } else if (!activa && capa) {
        capa->queue_free();
        // `queue_free` only schedules the deletion; emptying the reference now keeps later frames
        // from queuing it again.
        capa.reset();
    }
}
