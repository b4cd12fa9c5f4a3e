/*
 * Small factories for the materials and meshes of robot models, plus pieza(), which hangs a mesh
 * and its material on a parent node. Each factory call sets up a new material or asks for a new
 * mesh and keeps no cache, so a caller that wants sharing must hold on to the result.
 */
#include "scripts/enemies/piezas_robot.h"

#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/piezas_arma.h"

namespace piezas_robot {

std::shared_ptr<engine::StandardMaterial3D> metal(const engine::Color& color, double rugosidad, double metalico) {
    auto m = std::make_shared<engine::StandardMaterial3D>();
    m->albedo_color = color;
    m->roughness = rugosidad;
    m->metallic = metalico;
    return m;
}

// Starts from a smooth non-metal and adds emission in the same colour; energia scales only the
// emission.
std::shared_ptr<engine::StandardMaterial3D> brillo(const engine::Color& color, double energia) {
    auto m = metal(color, 0.3, 0.0);
    m->emission_enabled = true;
    m->emission = color;
    m->emission_energy_multiplier = energia;
    return m;
}

// Takes full edge lengths, not half extents.
std::shared_ptr<engine::Mesh> caja(double x, double y, double z) {
    auto b = std::make_shared<engine::BoxMesh>();
    b->set_size(engine::Vector3(x, y, z));
    return b;
}

// arriba and abajo are the end radii; different values give a taper.
std::shared_ptr<engine::Mesh> cilindro(double arriba, double abajo, double alto, int lados) {
    return piezas_arma::tronco(arriba, abajo, alto, lados);
}

std::shared_ptr<engine::Mesh> esfera(double radio, int lados) {
    auto s = std::make_shared<engine::SphereMesh>();
    s->set_radius(radio);
    // Height is set apart from the radius and must be twice it for a round ball.
    s->set_height(radio * 2.0);
    s->set_radial_segments(lados);
    // Integer division: 16 segments give 8 rings, and 15 give 7.
    s->set_rings(lados / 2);
    return s;
}

std::shared_ptr<engine::Mesh> toro(double dentro, double fuera, int anillos, int lados) {
    auto t = std::make_shared<engine::TorusMesh>();
    t->set_inner_radius(dentro);
    t->set_outer_radius(fuera);
    t->set_rings(anillos);
    t->set_ring_segments(lados);
    return t;
}

engine::MeshInstance3D* pieza(engine::Node3D* padre, const std::string& nombre, const std::shared_ptr<engine::Mesh>& malla,
                              const std::shared_ptr<engine::Material>& mat, const engine::Vector3& pos,
                              const engine::Basis& giro) {
    auto* n = padre->add_child<engine::MeshInstance3D>(nombre);
    n->set_mesh(malla);
    // An override on this node alone; other nodes using the same mesh keep their own look.
    n->material_override = mat;
    n->set_transform(engine::Transform3D(giro, pos));
    return n;
}

}  // namespace piezas_robot
