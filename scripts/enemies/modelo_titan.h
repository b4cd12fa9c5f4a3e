#pragma once

namespace engine {
class Node3D;
}

// The siege titan's body, built from rigid pieces under "Modelo" with the
// joint markers its behaviour and animation look up by name (shoulders, hips,
// knees, ankles, feet, muzzle). No skeleton: the animation places each piece.
namespace modelo_titan {

// Adds "Modelo" below `titan` and returns it. The model faces -z; +x is its right.
engine::Node3D* construir(engine::Node3D* titan);

}  // namespace modelo_titan
