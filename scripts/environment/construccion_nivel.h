#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class Material;
class MeshInstance3D;
class Node;
class Node3D;
class StandardMaterial3D;
}  // namespace engine

// The building blocks the level builders share: plain materials, boxes and
// cylinders whose meshes are shared by size, and the merge that turns a
// subtree of static props into one mesh per material, so a level of many
// small pieces costs a handful of draws.
namespace construccion_nivel {

std::shared_ptr<engine::StandardMaterial3D> material(const engine::Color& color, double rugosidad);

// A box mesh node `nombre` under `padre`, centred at `posicion`.
engine::MeshInstance3D* caja(engine::Node* padre, const std::string& nombre, const engine::Vector3& posicion,
                             const engine::Vector3& tamano, std::shared_ptr<engine::Material> mat);
// A cylinder of 16 radial segments centred at `posicion`; a negative top
// radius means the same as the bottom one.
engine::MeshInstance3D* cilindro(engine::Node* padre, const std::string& nombre, const engine::Vector3& posicion,
                                 double radio, double alto, std::shared_ptr<engine::Material> mat,
                                 double radio_superior = -1.0, int segmentos = 16);
// A rope or spar from a to b: nothing when they are under a millimetre apart.
engine::MeshInstance3D* cabo(engine::Node* padre, const engine::Vector3& a, const engine::Vector3& b, double grosor,
                             std::shared_ptr<engine::Material> mat);

// Bakes every visible mesh node below `raiz` that has no children of its own
// into meshes under `raiz` named `<nombre>` (one surface per material) and
// frees the originals; the other nodes (markers with their metadata, lights,
// labels, multi-meshes) stay, and so do the subtrees `omitir` picks (moving
// parts). Returns the number of mesh nodes merged.
int fusionar(engine::Node3D* raiz, const std::string& nombre,
             const std::function<bool(const engine::Node*)>& omitir = nullptr);

}  // namespace construccion_nivel
