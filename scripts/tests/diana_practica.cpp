/*
 * A motionless target that takes hits, reports each loss through a signal and dies once. ready()
 * puts it in the enemy group and can build its model; the selection ring built there is what
 * set_selected() later shows or hides. Without a model the target works the same, since the ring
 * is looked up and may be absent.
 */
#include "scripts/tests/diana_practica.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"

using engine::Vector3;

diana_practica::diana_practica() : engine::Node3D("DianaPractica") {}
diana_practica::~diana_practica() { invalidate_handles(); }

void diana_practica::ready() {
    add_to_group("enemigos_prueba");
    // The group is joined before this exit, so a target without a model still counts as an enemy.
    // An existing "Cuerpo" means the model is there and must not be built twice.
    if (!con_modelo || get_node_or_null("Cuerpo")) return;
    auto material = [](engine::Color c) {
        auto m = std::make_shared<engine::StandardMaterial3D>();
        m->albedo_color = c;
        return m;
    };
    auto poste = std::make_shared<engine::CylinderMesh>();
    poste->set_top_radius(0.05);
    poste->set_bottom_radius(0.07);
    poste->set_height(altura_mira);
    auto* p = add_child<engine::MeshInstance3D>("Poste");
    p->set_mesh(poste);
    p->material_override = material(engine::Color(0.45, 0.3, 0.16));
    // Raised by half its height: with altura_mira 1.0 the centre is at 0.5 and the post spans 0 to
    // 1.
    p->set_position(Vector3(0, altura_mira / 2, 0));
    auto cuerpo = std::make_shared<engine::SphereMesh>();
    cuerpo->set_radius(radius);
    cuerpo->set_height(radius * 2);
    auto* c = add_child<engine::MeshInstance3D>("Cuerpo");
    c->set_mesh(cuerpo);
    c->material_override = material(engine::Color(0.85, 0.82, 0.74));
    c->set_position(Vector3(0, altura_mira, 0));
    auto anillo = std::make_shared<engine::TorusMesh>();
    anillo->set_inner_radius(radius * 0.9);
    anillo->set_outer_radius(radius * 1.05);
    auto* o = add_child<engine::MeshInstance3D>("Objetivo");
    o->set_mesh(anillo);
    auto rojo = material(engine::Color(0.9, 0.12, 0.1));
    rojo->unshaded = true;
    o->material_override = rojo;
    o->set_position(Vector3(0, 0.03, 0));
    o->set_visible(false);
}

void diana_practica::set_selected(bool selected) {
    seleccionada = selected && alive;
    if (auto* o = dynamic_cast<engine::Node3D*>(get_node_or_null("Objetivo"))) o->set_visible(seleccionada);
}

std::optional<Vector3> diana_practica::get_aim_position() const {
    return get_global_position() + Vector3(0, altura_mira, 0);
}

void diana_practica::take_damage(double damage) {
    if (!alive || !std::isfinite(damage) || damage <= 0.0) return;
    // Taken before the subtraction so that overkill is not reported: 50 damage on 30 health emits
    // 30.
    const double perdida = std::min(health, damage);
    health = std::max(0.0, health - damage);
    impactos += 1;
    dano_recibido.emit(perdida);
    if (health <= 0.0) {
        alive = false;
        set_selected(false);
        murio.emit();
    }
}
