#pragma once

#include <memory>
#include <string>

#include "engine/math/transform3d.h"

namespace engine {
class BoxMesh;
class CylinderMesh;
class Material;
class MeshInstance3D;
class Node3D;
class PrimitiveMesh;
}  // namespace engine

// The small parts the held weapons are built from: rigid meshes in the gun's
// own frame, each with its material.
namespace piezas_arma {

engine::MeshInstance3D* pieza(engine::Node3D* padre, const std::string& nombre,
                              std::shared_ptr<engine::PrimitiveMesh> malla, const engine::Transform3D& t,
                              const std::shared_ptr<engine::Material>& material);
std::shared_ptr<engine::BoxMesh> caja(const engine::Vector3& tamano);
// A straight cylinder along its own y.
std::shared_ptr<engine::CylinderMesh> cilindro(double radio, double alto, int lados = 12);

}  // namespace piezas_arma
