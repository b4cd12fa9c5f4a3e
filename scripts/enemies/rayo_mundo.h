#pragma once

#include <optional>

#include "engine/math/vector3.h"

namespace engine {
class Node;
class Node3D;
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

// The ground snap of a walker: a ray from 4 m above its position to 4 m below
// sets its height on a hit and leaves it without one. The level does not move
// during a match, so a walker standing on the same spot keeps its last probe.
class AlturaSuelo {
public:
    void ajustar(engine::Node3D* nodo);
    void olvidar() { valido_ = false; }

private:
    bool valido_ = false;
    double x_ = 0.0, z_ = 0.0;
    std::optional<double> altura_;
};

}  // namespace rayo_mundo
