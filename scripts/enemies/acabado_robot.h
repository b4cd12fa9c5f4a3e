#pragma once

#include <string>

#include "engine/math/color.h"

namespace engine {
class Node;
}

// Finish of the meshes of a code-built robot: metal for armour, light for eyes.
namespace acabado_robot {

// The mesh named `malla` somewhere below `raiz` gets a metal finish.
void metal(engine::Node* raiz, const std::string& malla, double metalico, double rugosidad);
// The mesh named `malla` glows with its own colour.
void brillo(engine::Node* raiz, const std::string& malla, const engine::Color& color, double energia);

}  // namespace acabado_robot
