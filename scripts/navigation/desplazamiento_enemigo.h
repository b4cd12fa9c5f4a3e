#pragma once

#include <limits>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Node;
}
class terreno_interactivo;

// One enemy's way of moving over the terrain navigation: straight when the
// line is clear, along a grid path otherwise, with an optional sway, the slow
// zones for walkers and a final sweep. Without a navigation node it moves
// straight and nothing stops it.
class desplazamiento_enemigo {
public:
    static constexpr double INFINITO = std::numeric_limits<double>::infinity();
    static constexpr double REPLANIFICAR = 0.5;

    engine::ObjectRef<terreno_interactivo> terrain;
    bool flying = false;
    double radius = 0.23;
    std::vector<engine::Vector2> route;
    int index = 0;
    double timer = 0.0;
    engine::Vector3 last_goal{INFINITO, INFINITO, INFINITO};

    void setup(const engine::Node* actor, bool aerial, double body_radius);
    void reset();
    engine::Vector3 spawn_position(const engine::Vector3& point);
    engine::Vector3 free_goal(const engine::Vector3& point);
    bool clear(const engine::Vector3& from, const engine::Vector3& to, double clearance = -1.0) const;
    engine::Vector3 sweep(const engine::Vector3& from, const engine::Vector3& to, double clearance = -1.0) const;
    engine::Vector3 move(const engine::Vector3& from, const engine::Vector3& goal, double distance, double delta,
                         const engine::Vector3& sway = engine::Vector3());
};
