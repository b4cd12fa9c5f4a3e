/*
 * Keeps a pool of life bars, keyed by enemy instance id, in step with the enemies found in the
 * scene tree. Each frame first walks the group, creating missing bars and updating position and
 * value, and records the ids it met. A second pass then drops the bars whose id was not recorded.
 * Nothing needs to register or unregister an enemy.
 */
#include "scripts/ui/indicadores_enemigos.h"

#include <set>

#include "engine/core/format.h"
#include "engine/render/camera_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/tests/enemigo_esfera.h"

namespace {

std::shared_ptr<engine::StyleBoxFlat> caja(const engine::Color& fondo) {
    auto c = std::make_shared<engine::StyleBoxFlat>();
    c->bg_color = fondo;
    c->content_margin = {0, 0, 0, 0};
    return c;
}

}  // namespace

indicadores_enemigos::indicadores_enemigos() : indicadores_enemigos("IndicadoresEnemigos") {}

indicadores_enemigos::indicadores_enemigos(std::string nombre) : Control(std::move(nombre)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void indicadores_enemigos::enter_tree() {
    Control::enter_tree();
    set_mouse_filter(engine::MouseFilter::Ignore);
}

engine::ProgressBar* indicadores_enemigos::barra_de(uint64_t id_enemigo) const {
    auto b = barras_.find(id_enemigo);
    // Null covers both an unknown id and a stored reference whose bar is gone; process then builds
    // a new bar under the same key.
    return b == barras_.end() ? nullptr : b->second.get();
}

engine::ProgressBar* indicadores_enemigos::crear_barra(uint64_t id_enemigo) {
    // The id in the name tells the bars apart, and the cast makes the argument match %llu on
    // platforms where uint64_t is a different type.
    auto* barra = add_child<engine::ProgressBar>(engine::format("Vida_%llu", static_cast<unsigned long long>(id_enemigo)));
    barra->set_show_percentage(false);
    barra->set_step(0.0);
    barra->set_custom_minimum_size({ANCHO, ALTO});
    barra->set_size({ANCHO, ALTO});
    barra->set_mouse_filter(engine::MouseFilter::Ignore);
    auto fondo = caja(engine::Color(0.025, 0.025, 0.025, 0.95));
    fondo->set_border_width_all(1);
    fondo->border_color = engine::Color(0.05, 0.05, 0.05, 1);
    fondo->content_margin = {0, 0, 0, 0};
    barra->add_theme_stylebox_override("background", fondo);
    barra->add_theme_stylebox_override("fill", caja(engine::Color(0.75, 0.12, 0.08, 1)));
    barras_[id_enemigo] = engine::ObjectRef<engine::ProgressBar>(barra);
    return barra;
}

void indicadores_enemigos::process(double delta) {
    engine::SceneTree* arbol = get_tree();
    engine::Viewport* vista = engine::Viewport::of(this);
    engine::Camera3D* camara = vista ? vista->get_camera_3d() : nullptr;
    // Without a tree or an active camera the whole update is skipped, cleanup included, so
    // existing bars stay as they were.
    if (!arbol || !camara) return;

    std::set<uint64_t> vistos;
    for (engine::Node* nodo : arbol->get_nodes_in_group("enemigos_prueba")) {
        // An enemy skipped here is not recorded in vistos, so the sweep at the end removes its bar
        // in this same frame.
        if (!nodo || nodo->is_queued_for_deletion() || !objetivos::vivo(nodo)) continue;
        const uint64_t id = nodo->get_instance_id();
        vistos.insert(id);
        engine::ProgressBar* barra = barra_de(id);
        if (!barra) barra = crear_barra(id);

        ObjetivoEnemigo* enemigo = objetivos::como_enemigo(nodo);
        // An aim position is preferred; failing that, a 3D node uses a point 0.5 above its origin.
        // The common 0.5 is added afterwards, so that fallback ends 1.0 above the origin.
        std::optional<engine::Vector3> mira = enemigo ? enemigo->get_aim_position() : std::nullopt;
        engine::Vector3 punto;
        if (mira) {
            punto = *mira;
        } else if (auto* n3 = dynamic_cast<engine::Node3D*>(nodo)) {
            punto = n3->get_global_position() + engine::Vector3(0, 0.5, 0);
        }
        punto += engine::Vector3(0, 0.5, 0);

        // A point behind the camera can still project to screen coordinates, so the bar is hidden
        // rather than drawn in a false place.
        barra->set_visible(!camara->is_position_behind(punto));
        // With a 46 by 7 bar this shifts 23 left and 14 up: centred on the point, with its lower
        // edge 7 above it.
        barra->set_position(camara->unproject_position(punto) - engine::Vector2(ANCHO / 2.0, ALTO * 2.0));

        auto* esfera = dynamic_cast<enemigo_esfera*>(nodo);
        barra->set_max(esfera ? esfera->get_max_health() : VIDA_MAXIMA_POR_DEFECTO);
        barra->set_value(esfera ? esfera->health : 0.0);
    }

    for (auto b = barras_.begin(); b != barras_.end();) {
        if (vistos.count(b->first)) {
            ++b;
            continue;
        }
        if (engine::ProgressBar* barra = b->second.get()) barra->queue_free();
        // erase returns the next valid iterator, which is why the loop header has no increment.
        b = barras_.erase(b);
    }
}
