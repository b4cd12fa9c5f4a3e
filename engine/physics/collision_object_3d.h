#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/signal.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/node3d.h"

namespace engine {

class PhysicsWorld;

// A node that owns one body in the PhysicsWorld attached to its tree: the body
// exists from enter_tree to exit_tree (none without a world). Shapes, layer
// and mask may change at any time; a change of shapes rebuilds the body.
class CollisionObject3D : public Node3D {
public:
    using Node3D::Node3D;
    ~CollisionObject3D() override;

    void add_shape(const CollisionShape& shape);
    void clear_shapes();
    const std::vector<CollisionShape>& get_shapes() const { return shapes_; }

    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t layer);
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t mask);
    // Layer numbers 1..32.
    bool get_collision_layer_value(int layer) const;
    void set_collision_layer_value(int layer, bool on);
    bool get_collision_mask_value(int layer) const;
    void set_collision_mask_value(int layer, bool on);

    // Both ways; kept while either leaves and re-enters the tree.
    void add_collision_exception_with(CollisionObject3D* other);
    void remove_collision_exception_with(CollisionObject3D* other);

    // None while outside a tree with a world.
    BodyId get_body_id() const { return body_; }
    PhysicsWorld* get_world() const;

protected:
    void enter_tree() override;
    void exit_tree() override;

    // What the body is made of, read when it is (re)built.
    virtual BodySettings make_body_settings() const;
    // Before every step and query: push moves made by code.
    virtual void sync_to_world();
    // After every step.
    virtual void sync_from_world() {}
    // Right after the body was made.
    virtual void body_created() {}
    void global_transform_dirtied() override;

    void rebuild_body();
    // The transform last exchanged with the body (to tell code moves apart).
    Transform3D synced_transform_;

private:
    void create_body();
    void destroy_body();

    std::vector<CollisionShape> shapes_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    std::vector<ObjectRef<CollisionObject3D>> exceptions_;
    ObjectRef<PhysicsWorld> world_;
    BodyId body_;
    Connection sync_connection_;
    Connection step_connection_;
};

// A body that never moves by itself: level ground, walls, crates.
class StaticBody3D : public CollisionObject3D {
public:
    using CollisionObject3D::CollisionObject3D;

    double get_friction() const { return friction_; }
    void set_friction(double friction) { friction_ = friction; rebuild_body(); }
    double get_bounce() const { return bounce_; }
    void set_bounce(double bounce) { bounce_ = bounce; rebuild_body(); }

protected:
    BodySettings make_body_settings() const override;

private:
    double friction_ = 1.0;
    double bounce_ = 0.0;
};

}  // namespace engine
