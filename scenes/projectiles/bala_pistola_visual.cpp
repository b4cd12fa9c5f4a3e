/*
 * Builds a bullet's visible streak, a thin unshaded capsule that casts no shadow, under a plain
 * root node. It holds no movement or collision.
 */
#include "scenes/projectiles/bala_pistola_visual.h"

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"

namespace escenas {

std::unique_ptr<engine::Node> construir_bala_pistola_visual() {
    auto raiz = std::make_unique<engine::Node3D>("BalaPistolaVisual");
    auto malla = std::make_shared<engine::CapsuleMesh>();
    malla->set_radius(0.012);
    malla->set_height(0.14);
    malla->set_radial_segments(8);
    malla->set_rings(2);
    auto material = std::make_shared<engine::StandardMaterial3D>();
    material->unshaded = true;
    material->albedo_color = engine::Color(1.0, 0.85, 0.45);
    auto* estela = raiz->add_child<engine::MeshInstance3D>("Estela");
    estela->set_mesh(malla);
    estela->material_override = material;
    estela->cast_shadow = engine::ShadowCasting::Off;
    // The quarter turn about x lays the upright capsule along z. Its centre sits at z = 0.05, so
    // most of its 0.14 length trails behind the root when the bullet flies towards -z.
    estela->set_transform(engine::Transform3D(
        engine::Basis::from_axis_angle(engine::Vector3(1, 0, 0), engine::math::PI / 2.0), engine::Vector3(0, 0, 0.05)));
    return raiz;
}

}  // namespace escenas
