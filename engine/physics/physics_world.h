#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/physics/physics_types.h"

namespace engine {

class SceneTree;

// A simulated world of static and dynamic bodies, joints and ray queries.
// Runs headless; identical calls in the same order give identical results.
//
// Attached to a SceneTree, it takes one fixed step after every physics step of
// the tree (after the nodes' physics_process), except while the tree is paused
// or the simulation is stopped.
class PhysicsWorld : public Object {
public:
    struct Settings {
        Vector3 gravity{0.0, -9.8, 0.0};
        double step = 1.0 / 60.0;  // seconds of one tree physics step
        int substeps = 4;          // solver steps per step: small ragdoll capsules sink at fewer
        int solver_iterations = 20;
    };

    PhysicsWorld();
    explicit PhysicsWorld(const Settings& settings);
    ~PhysicsWorld() override;

    const Settings& settings() const { return settings_; }

    // --- bodies
    // None when a placement or size is not finite.
    BodyId add_body(const BodySettings& settings);
    // Its joints go with it. Unknown ids are ignored.
    void remove_body(BodyId body);
    bool has_body(BodyId body) const;
    int get_body_count() const;

    Transform3D get_body_transform(BodyId body) const;
    // Teleports; a dynamic body keeps its velocities.
    void set_body_transform(BodyId body, const Transform3D& transform);
    Vector3 get_linear_velocity(BodyId body) const;
    void set_linear_velocity(BodyId body, const Vector3& velocity);
    Vector3 get_angular_velocity(BodyId body) const;
    void set_angular_velocity(BodyId body, const Vector3& velocity);

    // A frozen dynamic body holds still and others meet it like a static one.
    void set_body_frozen(BodyId body, bool frozen);
    bool is_body_frozen(BodyId body) const;

    uint32_t get_collision_layer(BodyId body) const;
    void set_collision_layer(BodyId body, uint32_t layer);
    uint32_t get_collision_mask(BodyId body) const;
    void set_collision_mask(BodyId body, uint32_t mask);
    // The two bodies never touch each other.
    void add_collision_exception(BodyId a, BodyId b);
    void remove_collision_exception(BodyId a, BodyId b);

    // --- joints (none when a body is unknown)
    JointId add_hinge_joint(const HingeJointSettings& settings);
    JointId add_six_dof_joint(const SixDofJointSettings& settings);
    void remove_joint(JointId joint);
    bool has_joint(JointId joint) const;

    // --- queries: the closest body on the query's layers, not excluded, that
    // the segment enters. A segment starting inside a body does not hit it.
    std::optional<RayHit> cast_ray(const RayQuery& query) const;

    // --- time
    void start() { simulating_ = true; }
    void stop() { simulating_ = false; }
    bool is_simulating() const { return simulating_; }
    // One fixed step of `delta` seconds (nothing while stopped).
    void step(double delta);
    uint64_t get_step_count() const { return step_count_; }

    // Stepping by the tree's physics steps; one tree at a time.
    void attach(SceneTree& tree);
    void detach();
    // The world attached to `tree`, or null.
    static PhysicsWorld* of(const SceneTree* tree);

    // For nodes that mirror bodies: `sync_requested` before every step and
    // before a query once request_sync() was called since the last one (to
    // push their moves in), `after_step` after every step.
    mutable Signal<> sync_requested;
    Signal<> after_step;
    // A mirrored node may have moved: the next query syncs first.
    void request_sync() const { sync_pending_ = true; }

private:
    struct Impl;
    struct RayCaster;
    Settings settings_;
    std::unique_ptr<Impl> impl_;
    bool simulating_ = true;
    mutable bool sync_pending_ = true;
    uint64_t step_count_ = 0;
    ObjectRef<SceneTree> tree_;
    Connection tree_connection_;
};

}  // namespace engine
