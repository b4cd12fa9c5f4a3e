#include "scenes/tests/escenas_desarrollo.h"

#include <cmath>

#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scenes/enemies/centinela_plasma.h"
#include "scenes/enemies/robot_asalto.h"
#include "scenes/enemies/titan_asedio.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/camera/visor_isometrico.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/robot_asalto.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/tests/combate_titan.h"
#include "scripts/tests/visor_titan.h"

using engine::Vector3;

namespace escenas {

namespace {

constexpr const char* AYUDA_DESIERTO =
    "VISOR DEL DESIERTO · Rueda: zoom · Botón derecho: girar · R: cámara inicial · C: guías de alcance · Enter: reiniciar";

// Level, terrain service, sun and sky: what every desert scene stands on.
void desierto(engine::Node3D* raiz) {
    nivel_desierto::construir(raiz);
    raiz->add_child<terreno_interactivo>()->set_name("TerrenoInteractivo");
    ambientacion_escena::construir(raiz);
}

// The cowboy, in the player group before anything enters the tree: the
// scene's own enemies look for the player when they enter, ahead of his ready.
void vaquero(engine::Node3D* raiz) {
    auto v = construir_vaquero_humano_base();
    v->add_to_group("jugador");
    raiz->add_child(std::move(v));
}

// A framed label at the top left, below a canvas layer.
engine::Label* panel(engine::Node* raiz, const char* capa, const char* marco, const char* etiqueta) {
    auto* c = raiz->add_child<engine::CanvasLayer>(capa);
    auto* p = c->add_child<engine::PanelContainer>(marco);
    p->set_position(engine::Vector2(16, 16));
    auto* l = p->add_child<engine::Label>(etiqueta);
    l->add_theme_font_size_override("font_size", 16);
    return l;
}

// Thin rings on the sand at the weapon's reach and at the spawn ring.
void guias_alcance(engine::Node3D* raiz) {
    auto* guias = raiz->add_child<engine::Node3D>("ReferenciaAlcance");
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->albedo_color = engine::Color(1.0, 0.85, 0.3);
    mat->disable_shadows = true;
    for (double r : {5.0, 10.0}) {
        auto anillo = std::make_shared<engine::TorusMesh>();
        anillo->set_inner_radius(r - 0.03);
        anillo->set_outer_radius(r + 0.03);
        anillo->set_rings(96);
        anillo->set_ring_segments(4);
        auto* n = guias->add_child<engine::MeshInstance3D>();
        n->set_mesh(anillo);
        n->material_override = mat;
        n->cast_shadow = engine::ShadowCasting::Off;
        n->set_position(Vector3(0, 0.05, 0));
    }
}

}  // namespace

std::unique_ptr<engine::Node> construir_visor_desierto() {
    auto raiz = std::make_unique<visor_isometrico>();
    desierto(raiz.get());
    vaquero(raiz.get());
    auto* enemigos = raiz->add_child<engine::Node3D>("Enemigos");
    int64_t numero = 1;
    for (double angulo : {0.5, 2.6, 4.4}) {
        auto robot = escena_robot_asalto::crear();
        robot->spawn_angle = angulo;
        robot->enemy_number = numero++;
        enemigos->add_child(std::move(robot));
    }
    auto centinela = escena_centinela_plasma::crear();
    centinela->spawn_angle = 1.6;
    centinela->enemy_number = numero;
    enemigos->add_child(std::move(centinela));
    guias_alcance(raiz.get());
    // Its own orthographic camera: the viewer stays isometric whatever the camera option says.
    auto* camara = raiz->add_child<engine::Camera3D>("CamaraIsometrica");
    camara->set_orthogonal(20.0, 0.05, 200.0);
    panel(raiz.get(), "Interfaz", "Ayuda", "Controles")->set_text(AYUDA_DESIERTO);
    return raiz;
}

std::unique_ptr<engine::Node> construir_combate_titan() {
    auto raiz = std::make_unique<combate_titan>();
    desierto(raiz.get());
    vaquero(raiz.get());
    auto* enemigos = raiz->add_child<engine::Node3D>("Enemigos");
    auto titan = escena_titan_asedio::crear();
    titan->set_name("TitanAsedio");
    titan->respawn_automatico = false;
    // The duel's titan finds the cowboy one level up.
    enemigos->add_child(std::move(titan));
    raiz->add_child<camara_isometrica>()->set_name("CamaraIsometrica");
    panel(raiz.get(), "UI", "Panel", "Estado");
    return raiz;
}

std::unique_ptr<engine::Node> construir_visor_titan() {
    auto raiz = std::make_unique<visor_titan>();
    nivel_desierto::construir(raiz.get());
    ambientacion_escena::construir(raiz.get());
    auto titan = escena_titan_asedio::crear();
    titan->respawn_automatico = false;
    // A model on show: no player, so it stands in its rest pose.
    titan->set_process_mode(engine::ProcessMode::Disabled);
    raiz->add_child(std::move(titan));
    auto* camara = raiz->add_child<engine::Camera3D>("Camara");
    camara->fov = 50.0;
    return raiz;
}

void registrar_escenas_desarrollo() {
    engine::SceneRegistry::register_scene(RUTA_VISOR_DESIERTO, construir_visor_desierto);
    engine::SceneRegistry::register_scene(RUTA_COMBATE_TITAN, construir_combate_titan);
    engine::SceneRegistry::register_scene(RUTA_VISOR_TITAN, construir_visor_titan);
}

}  // namespace escenas
