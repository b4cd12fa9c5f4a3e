#include "scenes/enemies/centinela_plasma.h"

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/modelo_centinela.h"

namespace escena_centinela_plasma {

std::unique_ptr<centinela_plasma> crear() {
    auto centinela = std::make_unique<centinela_plasma>();
    montar(*centinela);
    return centinela;
}

std::unique_ptr<centinela_plasma> crear_explorador() {
    auto centinela = crear();
    centinela->max_health = VIDA_EXPLORADOR;
    centinela->projectile_damage = DANO_EXPLORADOR;
    return centinela;
}

void montar(centinela_plasma& c) {
    centinela_plasma* centinela = &c;
    auto anillo = std::make_shared<engine::TorusMesh>();
    anillo->set_inner_radius(0.55);
    anillo->set_outer_radius(0.62);
    anillo->set_rings(32);
    anillo->set_ring_segments(4);
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->albedo_color = engine::Color(1.0, 0.25, 0.15);
    mat->disable_shadows = true;
    auto* objetivo = centinela->add_child<engine::MeshInstance3D>("Objetivo");
    objetivo->set_mesh(anillo);
    objetivo->material_override = mat;
    objetivo->cast_shadow = engine::ShadowCasting::Off;
    objetivo->set_scale(engine::Vector3(1.0, 0.2, 1.0));
    objetivo->set_position(engine::Vector3(0.0, 0.04, 0.0));
    objetivo->hide();

    auto* vuelo = centinela->add_child<engine::Node3D>("Vuelo");
    vuelo->set_position(engine::Vector3(0.0, centinela->hover_height, 0.0));
    modelo_centinela::construir(vuelo);
}

}  // namespace escena_centinela_plasma
