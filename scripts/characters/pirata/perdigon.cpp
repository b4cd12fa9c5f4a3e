/*
 * Gives the base bullet a pellet's look and a small knockback. ready lets the base build its
 * children first, then swaps them for the streak.
 */
#include "scripts/characters/pirata/perdigon.h"

#include <memory>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/characters/objetivo_enemigo.h"

void perdigon::ready() {
    proyectil_prueba::ready();
    // A pellet shows itself as a short bright streak instead of the bullet.
    const std::vector<engine::Node*> hijos = get_children();
    // Walks a copy of the child list, since removal changes the original.
    for (engine::Node* hijo : hijos) (void)remove_child(hijo);
    // One streak mesh for every pellet: a volley's pellets draw as one.
    static const std::shared_ptr<engine::CapsuleMesh> capsula = [] {
        auto c = std::make_shared<engine::CapsuleMesh>();
        c->set_radius(0.009);
        c->set_height(0.055);
        c->set_radial_segments(8);
        c->set_rings(2);
        return c;
    }();
    auto material = std::make_shared<engine::StandardMaterial3D>();
    material->unshaded = true;
    material->albedo_color = engine::Color(1.0, 0.84, 0.4);
    auto* visible = add_child<engine::MeshInstance3D>("PerdigonVisible");
    visible->set_mesh(capsula);
    visible->material_override = material;
    visible->cast_shadow = engine::ShadowCasting::Off;
    // A capsule stands along Y; the quarter turn lays it along Z, the axis the weapon points down
    // the flight path.
    visible->set_basis(engine::Basis::from_axis_angle(engine::Vector3(1, 0, 0), engine::math::PI / 2.0));
}

void perdigon::retroceso(engine::Node* victima) {
    ObjetivoEnemigo* enemigo = objetivos::como_enemigo(victima);
    // The negated comparison also rejects a NaN distance.
    if (!enemigo || !enemigo->alive || !(retroceso_distancia > 0.0)) return;
    // The shared shot_id lets the enemy tell pellets of one volley from those of another.
    enemigo->aplicar_retroceso(shot_id, retroceso_direccion, retroceso_distancia);
}
