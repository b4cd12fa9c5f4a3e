#pragma once

#include "engine/math/quaternion.h"

namespace engine {
class Node;
}
class apuntado_thompson;

// Two Thompsons, one per hand, aimed from the chest while the weapon is dual.
class pose_doble_thompson {
public:
    engine::Quaternion rotacion;
    bool inicializada = false;

    void advance(apuntado_thompson& c, double delta, engine::Node* target);
};
