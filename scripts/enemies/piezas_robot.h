#pragma once

#include <memory>

#include "engine/math/color.h"

namespace engine {
class Mesh;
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

}  // namespace piezas_robot
