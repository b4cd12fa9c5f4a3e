#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class Skeleton3D;
class MeshInstance3D;
}  // namespace engine
class arma_caida;
class cuerpo_sin_fuerza;

// Hook a character may offer: where the hand of side `lado` (+1 or -1) presses
// the belly during the collapse, in skeleton space; none when the rig cannot
// tell (the default point is used). Found with dynamic_cast.
class GanchoManosMuerte {
public:
    virtual ~GanchoManosMuerte() = default;
    virtual std::optional<engine::Vector3> manos_muerte_vientre(double lado) const = 0;
};

// Death companion of every character: a scripted collapse (hands to the belly,
// down to the knees, a slump to the side), the weapons falling from the hands,
// then the ragdoll until the body lies still. `finished` lets the match go on.
class muerte_vaquero {
public:
    static constexpr double DURATION = 2.8;      // earliest end
    static constexpr double MAX_DURATION = 4.2;  // latest end
    // Steps of 1/60 s add up to a hair under 4.2 after 252 of them.
    static constexpr double TOLERANCIA = 1e-6;
    static constexpr double DROP_TIME = 0.12;
    static constexpr double COLLAPSE_TIME = 1.4;
    static constexpr double GIRO_X = 3.2;
    static constexpr double GIRO_Z = 2.3;

    muerte_vaquero();
    virtual ~muerte_vaquero();

    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    bool active = false;
    bool finished = false;
    double elapsed = 0.0;
    std::vector<engine::Transform3D> initial;
    std::vector<engine::Transform3D> rest;
    engine::Transform3D start_hips;
    double floor_y = 0.0;
    engine::Transform3D gun_start;
    engine::ObjectRef<engine::Node3D> dropped_gun;
    engine::Vector3 gun_velocity;
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> gun_meshes;
    bool gun_grounded = false;
    double gun_settle = 0.0;
    engine::Basis gun_contact_basis;
    engine::Basis gun_rest_basis;
    engine::ObjectRef<arma_caida> dropped_left;
    std::shared_ptr<cuerpo_sin_fuerza> cuerpo_fisico;

    virtual void setup(engine::Node3D* character);
    virtual void advance(double delta);

    void start();
    void drop_gun();
    void solve_leg(int thigh, int shin, int foot, const engine::Vector3& target, const engine::Vector3& pole);
    void update_gun(double delta);
    void place_gun_on_floor();

private:
    void pose_collapse();
    bool gun_dropped_ = false;
    // The ragdoll was tried and could not move (no physics world): the last
    // collapse pose holds and the death ends at DURATION.
    bool sin_ragdoll_ = false;
};
