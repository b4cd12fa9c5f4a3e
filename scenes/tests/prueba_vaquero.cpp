/*
 * Assembles a small self-contained scene for trying out the cowboy: flat ground with a collider,
 * sky and sun, the character, three targets and the game camera. Unlike the desert scenes it uses
 * no level builder or terrain service, so the ground is made here as two separate nodes, one seen
 * and one solid, that have to be kept in step.
 */
#include "scenes/tests/prueba_vaquero.h"

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/render/environment.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/tests/diana_practica.h"

using engine::Vector3;

namespace escenas {

std::unique_ptr<engine::Node> construir_prueba_vaquero() {
    auto raiz = std::make_unique<engine::Node3D>("PruebaVaquero");
    auto suelo_malla = std::make_shared<engine::PlaneMesh>();
    // The same 40 by 40 extent as the collider below; change both together, or the visible ground
    // and the solid one end in different places.
    suelo_malla->set_size(engine::Vector2(40, 40));
    auto arena = std::make_shared<engine::StandardMaterial3D>();
    arena->albedo_color = engine::Color(0.76, 0.64, 0.45);
    auto* suelo = raiz->add_child<engine::MeshInstance3D>("Suelo");
    suelo->set_mesh(suelo_malla);
    suelo->material_override = arena;
    // The ground collider (layer 1) the dead cowboy's ragdoll lands on; its top is the plane.
    auto* suelo_fisico = raiz->add_child<engine::StaticBody3D>("SueloFisico");
    suelo_fisico->add_shape(engine::CollisionShape::box(Vector3(40, 0.2, 40)));
    // The box is 0.2 thick, so lowering its centre by 0.1 puts its top at y = 0, level with the
    // visible plane. A different thickness needs a new offset of half its value.
    suelo_fisico->set_position(Vector3(0, -0.1, 0));

    auto entorno = std::make_shared<engine::Environment>();
    entorno->background_mode = engine::Environment::Background::Sky;
    entorno->sky = std::make_shared<engine::Sky>();
    entorno->ambient_light_color = engine::Color(1, 1, 1, 1);
    // Weak next to the sun's 1.1, so shadowed sides stay readable without washing the shadows out.
    entorno->ambient_light_energy = 0.35;
    raiz->add_child<engine::WorldEnvironment>("Entorno")->environment = entorno;

    auto* sol = raiz->add_child<engine::DirectionalLight3D>("Sol");
    sol->shadow_enabled = true;
    sol->light_energy = 1.1;
    // Angles in radians: about 52 degrees of downward tilt and 34 degrees of turn, which gives
    // slanted shadows.
    sol->set_rotation(Vector3(-0.9, 0.6, 0));

    raiz->add_child(construir_vaquero_humano_base());

    // The first target (the character's `target_path`) and two more further off.
    auto* diana = raiz->add_child<diana_practica>();
    diana->set_name("EnemigoPrueba");
    diana->set_position(Vector3(0, 0, -4));
    auto* segunda = raiz->add_child<diana_practica>();
    segunda->set_name("DianaIzquierda");
    // About 8.2 units from the origin, and the right-hand target about 8.1: roughly twice as far
    // as the first one, and off to either side.
    segunda->set_position(Vector3(-5, 0, -6.5));
    auto* tercera = raiz->add_child<diana_practica>();
    tercera->set_name("DianaDerecha");
    tercera->set_position(Vector3(6, 0, -5.5));

    auto* camara = raiz->add_child<camara_isometrica>();
    camara->size = 9.0;
    return raiz;
}

}  // namespace escenas
