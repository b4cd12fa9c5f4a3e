#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/objetivo_enemigo.h"

namespace engine {
class Skeleton3D;
}

// Turns neck and head toward the target's aim point within limits, and bends
// the torso forward when the target is low.
class mirada_objetivo {
public:
    static constexpr double LIMITE_YAW_GRADOS = 55.0;

    struct Hueso {
        int index = -1;
        engine::Transform3D rest;
        double weight = 0.0;
        // The rest's rotation, taken once: every step starts from it.
        engine::Quaternion rest_rotation;
    };

    virtual ~mirada_objetivo() = default;

    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    std::vector<Hueso> torso;
    std::vector<Hueso> bones;
    double yaw = 0.0;
    double pitch = 0.0;
    double inclinacion_torso = 0.0;

    void setup(engine::Node3D* character);
    void advance(double delta, engine::Node* target);

private:
    objetivos::Casts objetivo_;
};
