#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class MeshInstance3D;
class StandardMaterial3D;
}

// Orange sparks where a player bullet hits an enemy; larger, longer and with a
// flash on a drone (strength above 1).
class chispas_impacto : public engine::Node3D {
public:
    static constexpr double DURATION = 0.35;

    chispas_impacto();

    struct Chispa {
        engine::ObjectRef<engine::MeshInstance3D> mesh;
        engine::Vector3 velocity;
    };
    double elapsed = 0.0;
    std::vector<Chispa> sparks;
    std::shared_ptr<engine::StandardMaterial3D> material;
    double lifetime = DURATION;
    engine::ObjectRef<engine::MeshInstance3D> flash;
    std::shared_ptr<engine::StandardMaterial3D> flash_material;

    // The burst must already be a child of `parent` (crear() does both).
    void start(engine::Node* parent, const engine::Vector3& point, const engine::Vector3& normal, double strength = 1.0);
    // Makes a burst and starts it under `parent`; returns it.
    static chispas_impacto* crear(engine::Node* parent, const engine::Vector3& point, const engine::Vector3& normal,
                                  double strength = 1.0);

protected:
    void physics_process(double delta) override;
};
