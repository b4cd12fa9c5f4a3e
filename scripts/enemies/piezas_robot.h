#pragma once

#include <memory>

#include <string>

#include "engine/math/basis.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class Material;
class Mesh;
class MeshInstance3D;
class Node3D;
class StandardMaterial3D;
}  // namespace engine

// Materials and primitive meshes the code-built robot models are made of.
namespace piezas_robot {

std::shared_ptr<engine::StandardMaterial3D> metal(const engine::Color& color, double rugosidad, double metalico);
// Glows with its own colour.
std::shared_ptr<engine::StandardMaterial3D> brillo(const engine::Color& color, double energia);

std::shared_ptr<engine::Mesh> caja(double x, double y, double z);
std::shared_ptr<engine::Mesh> cilindro(double arriba, double abajo, double alto, int lados = 16);
std::shared_ptr<engine::Mesh> esfera(double radio, int lados = 16);
std::shared_ptr<engine::Mesh> toro(double dentro, double fuera, int anillos = 20, int lados = 6);

// A child mesh `nombre` of `padre` with `mat` over it, at `pos` turned by `giro`.
engine::MeshInstance3D* pieza(engine::Node3D* padre, const std::string& nombre, const std::shared_ptr<engine::Mesh>& malla,
                              const std::shared_ptr<engine::Material>& mat, const engine::Vector3& pos,
                              const engine::Basis& giro = engine::Basis());

}  // namespace piezas_robot
