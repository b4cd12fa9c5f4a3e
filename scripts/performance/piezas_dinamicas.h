#pragma once

#include <vector>

namespace engine {
class Node;
}

// An actor whose parts move on their own (rotors, blades, engine plumes,
// recoiling guns) lists them, so the mobile merge leaves those parts and
// everything below them apart from the rest of the actor.
class PiezasDinamicas {
public:
    virtual ~PiezasDinamicas() = default;
    virtual std::vector<engine::Node*> piezas_dinamicas() const = 0;
};
