#pragma once

#include <memory>
#include <string>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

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
// A cylinder along its own y whose top and bottom radii differ.
std::shared_ptr<engine::CylinderMesh> tronco(double arriba, double abajo, double alto, int lados);

// A placement at `p`, turned by `b`; the turn that lays a part's y along z.
inline engine::Transform3D en(const engine::Vector3& p) { return engine::Transform3D(engine::Basis(), p); }
inline engine::Transform3D en(const engine::Vector3& p, const engine::Basis& b) { return engine::Transform3D(b, p); }
inline const engine::Basis A_LO_LARGO_Z = engine::Basis::from_axis_angle(engine::Vector3(1, 0, 0), engine::math::PI / 2.0);

}  // namespace piezas_arma
