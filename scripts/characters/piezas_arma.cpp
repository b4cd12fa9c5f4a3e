/*
 * Builds single weapon parts: caja, cilindro and tronco make a mesh with its sizes set, and pieza
 * hangs a mesh on a parent node with a material and a local transform.
 */
#include "scripts/characters/piezas_arma.h"

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"

namespace piezas_arma {

// padre must not be null, as it is dereferenced at once. The material is shared, not copied, so a
// later change to it shows on the other parts that were given the same pointer.
engine::MeshInstance3D* pieza(engine::Node3D* padre, const std::string& nombre,
                              std::shared_ptr<engine::PrimitiveMesh> malla, const engine::Transform3D& t,
                              const std::shared_ptr<engine::Material>& material) {
    auto* n = padre->add_child<engine::MeshInstance3D>(nombre);
    n->set_mesh(std::move(malla));
    n->material_override = material;
    n->set_transform(t);
    return n;
}

std::shared_ptr<engine::BoxMesh> caja(const engine::Vector3& tamano) {
    auto b = std::make_shared<engine::BoxMesh>();
    b->set_size(tamano);
    return b;
}

std::shared_ptr<engine::CylinderMesh> cilindro(double radio, double alto, int lados) {
    return tronco(radio, radio, alto, lados);
}

std::shared_ptr<engine::CylinderMesh> tronco(double arriba, double abajo, double alto, int lados) {
    auto c = std::make_shared<engine::CylinderMesh>();
    c->set_top_radius(arriba);
    c->set_bottom_radius(abajo);
    c->set_height(alto);
    c->set_radial_segments(lados);
    c->set_rings(1);
    return c;
}

}  // namespace piezas_arma
