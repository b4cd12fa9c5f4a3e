#pragma once

#include <map>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Node;
class Node3D;
}  // namespace engine

// The sentinel's thruster flames: a blue double cone on each thruster and
// muzzle marker, lit for the length of one pulse and shrinking as it ends.
class propulsion_centinela {
public:
    static constexpr const char* NOMBRE_VISUAL = "ImpulsoVisible";

    struct Chorro {
        engine::ObjectRef<engine::Node3D> visual;
        double remaining = 0.0;
        double duration = 0.12;
        int fires = 0;
    };

    std::map<std::string, Chorro> jets;

    void setup(engine::Node* model);
    void fire(const std::string& name, double duration = 0.12);
    void advance(double delta);
    void stop();
};
