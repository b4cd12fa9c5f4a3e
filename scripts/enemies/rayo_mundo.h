#pragma once

#include <optional>

#include "engine/math/vector3.h"

namespace engine {
class Node;
}

// Ray casts of the enemies against the level: ground and walls are on
// collision layer 1. Empty without a physics world, without a hit, or for a
// segment that is not finite.
namespace rayo_mundo {

inline constexpr unsigned CAPA_NIVEL = 1u;

std::optional<engine::Vector3> lanzar(const engine::Node* contexto, const engine::Vector3& desde,
                                      const engine::Vector3& hasta);

struct Impacto {
    engine::Vector3 position;
    engine::Vector3 normal;  // unit, facing the ray's start
};
// The same cast with the surface normal of the hit.
std::optional<Impacto> lanzar_con_normal(const engine::Node* contexto, const engine::Vector3& desde,
                                         const engine::Vector3& hasta);

}  // namespace rayo_mundo
