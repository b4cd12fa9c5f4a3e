/*
 * Spawns a hit's number and runs its one-second life. mostrar builds the node, places it under the
 * parent and picks its rise; enter_tree sets the look, and process then moves and fades it until
 * it frees itself.
 */
#include "scripts/effects/numero_dano.h"

#include <algorithm>

#include "engine/math/math_util.h"
#include "engine/render/camera_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "scripts/ui/formato_valores.h"

numero_dano::numero_dano() : engine::Label3D("NumeroDano") {}

numero_dano::~numero_dano() { invalidate_handles(); }

std::unique_ptr<numero_dano> numero_dano::crear() {
    if (engine::SceneRegistry::has(ESCENA)) {
        std::unique_ptr<engine::Node> nodo = engine::SceneRegistry::instantiate(ESCENA);
        // A registered scene with a root of another type is freed with nodo, and a plain number
        // takes its place.
        if (auto* numero = dynamic_cast<numero_dano*>(nodo.get())) {
            (void)nodo.release();
            return std::unique_ptr<numero_dano>(numero);
        }
    }
    return std::make_unique<numero_dano>();
}

numero_dano* numero_dano::mostrar(engine::Node* padre, double cantidad, const engine::Vector3& punto) {
    if (!padre) return nullptr;
    auto nuevo = crear();
    // Set before add_child, because enter_tree turns the amount into the text.
    nuevo->cantidad = cantidad;
    numero_dano* n = padre->add_child(std::move(nuevo));
    engine::Vector3 inicio = punto + engine::Vector3(0.0, ELEVACION, 0.0);
    const engine::Viewport* vista = engine::Viewport::of(n);
    const engine::Camera3D* camara = vista ? vista->get_camera_3d() : nullptr;
    if (camara && camara->projection == engine::Camera3D::ProjectionType::Perspective) {
        inicio = punto;
        // At 3 m the rise is 0.3 m; from 8 m on it stays at the full 0.8 m.
        n->subida = std::min(SUBIDA, SUBIDA_POR_METRO * camara->get_global_position().distance_to(punto));
    }
    n->set_global_position(inicio);
    // Replaces the start stored by enter_tree, which ran before the node was moved to the hit.
    n->posicion_inicial = n->get_position();
    return n;
}

void numero_dano::enter_tree() {
    add_to_group("numeros_dano");
    text = Formato::decimal(cantidad);
    modulate = engine::Color(1.0, 0.08, 0.06, 1.0);
    outline_modulate = engine::Color(0.08, 0.0, 0.0, 1.0);
    font_size = 40;
    outline_size = 4;
    pixel_size = 0.0012;
    fixed_size = true;
    billboard = engine::BillboardMode::Enabled;
    no_depth_test = true;
    cast_shadow = engine::ShadowCasting::Off;
    posicion_inicial = get_position();
}

void numero_dano::process(double delta) {
    transcurrido += delta;
    if (transcurrido >= VIDA) {
        queue_free();
        return;
    }
    set_position(posicion_inicial + engine::Vector3(0.0, subida * transcurrido / VIDA, 0.0));
    // Opaque until 0.3 s, half faded at 0.65 s.
    const double alfa = 1.0 - engine::math::smoothstep(0.3, 1.0, transcurrido);
    modulate.edit().a = alfa;
    outline_modulate.edit().a = alfa;
}
