#pragma once

#include <vector>

namespace engine {
class Node;
}

// An actor whose parts move on their own (rotors, blades, engine plumes,
// recoiling guns) lists them, so the mobile merge never joins those parts, or
// anything below them, with the rest of the actor.
class PiezasDinamicas {
public:
    virtual ~PiezasDinamicas() = default;
    virtual std::vector<engine::Node*> piezas_dinamicas() const = 0;
};
