#pragma once

#include <string>

#include "scripts/characters/generador_figura.h"

namespace engine {
class Node3D;
}

// The cowboy's looks: the dressed figure and his revolver.
namespace modelo_vaquero {

// Hat, shirt, vest, jeans, boots, belt with holster, and the first-person arms.
generador_figura::Definicion definicion();

// The revolver, gun frame: bore along -z, top along +y, the palm at the origin
// and the bore 0.086 above it. Children: Tambor (with its mesh), Yugo (hidden),
// SalidaProyectil at the muzzle.
engine::Node3D* construir_revolver(engine::Node3D* padre, const std::string& nombre = "Pistola");

// Height of the bore above the palm, along the gun's top.
inline constexpr double ALTURA_CANON = 0.086;

}  // namespace modelo_vaquero
