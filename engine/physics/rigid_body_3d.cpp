/*
 * Keeps a simulated body's properties, velocities and freeze state on the node, and passes them to
 * the physics world whenever a body exists there. Property setters store into props_ and rebuild,
 * make_body_settings() feeds those values to the new body, and body_created() then restores freeze
 * or motion. While get_world() gives a world, velocities are read from it; otherwise the stored
 * fields answer.
 */
#include "engine/physics/rigid_body_3d.h"

#include <utility>

#include "engine/physics/physics_world.h"

namespace engine {

RigidBody3D::RigidBody3D() : RigidBody3D(std::string()) {}

RigidBody3D::RigidBody3D(std::string name) : CollisionObject3D(std::move(name)) {
    props_.mode = BodyMode::Dynamic;
    set_as_top_level(true);
}

// Property changes rebuild the body; its motion carries over.
void RigidBody3D::rebuild_keeping_motion() {
    // The stored velocities go stale as the world steps, so both are refreshed before the rebuild.
    // If 2 m/s was set and the body now falls at 7, skipping this would restart it at 2.
    linear_velocity_ = get_linear_velocity();
    angular_velocity_ = get_angular_velocity();
    rebuild_body();
}

// Each setter rebuilds on its own, so changing three properties costs three rebuilds.
void RigidBody3D::set_mass(double mass) { props_.mass = mass; rebuild_keeping_motion(); }
void RigidBody3D::set_friction(double friction) { props_.friction = friction; rebuild_keeping_motion(); }
void RigidBody3D::set_bounce(double bounce) { props_.bounce = bounce; rebuild_keeping_motion(); }
void RigidBody3D::set_linear_damp(double damp) { props_.linear_damp = damp; rebuild_keeping_motion(); }
void RigidBody3D::set_angular_damp(double damp) { props_.angular_damp = damp; rebuild_keeping_motion(); }
void RigidBody3D::set_can_sleep(bool can_sleep) { props_.can_sleep = can_sleep; rebuild_keeping_motion(); }

Vector3 RigidBody3D::get_linear_velocity() const {
    const PhysicsWorld* w = get_world();
    return w ? w->get_linear_velocity(get_body_id()) : linear_velocity_;
}

void RigidBody3D::set_linear_velocity(const Vector3& v) {
    // NaN or infinite input is dropped silently and the earlier velocity stays.
    if (!v.is_finite()) return;
    linear_velocity_ = v;
    if (PhysicsWorld* w = get_world()) w->set_linear_velocity(get_body_id(), v);
}

Vector3 RigidBody3D::get_angular_velocity() const {
    const PhysicsWorld* w = get_world();
    return w ? w->get_angular_velocity(get_body_id()) : angular_velocity_;
}

void RigidBody3D::set_angular_velocity(const Vector3& v) {
    if (!v.is_finite()) return;
    angular_velocity_ = v;
    if (PhysicsWorld* w = get_world()) w->set_angular_velocity(get_body_id(), v);
}

void RigidBody3D::set_frozen(bool frozen) {
    frozen_ = frozen;
    // Clearing the stored pair keeps old motion from returning if the body is unfrozen while
    // outside a world.
    if (frozen) linear_velocity_ = angular_velocity_ = Vector3();
    if (PhysicsWorld* w = get_world()) w->set_body_frozen(get_body_id(), frozen);
}

BodySettings RigidBody3D::make_body_settings() const {
    // The base class fills in everything not overwritten below; other fields set in props_ would
    // not reach the body.
    BodySettings s = CollisionObject3D::make_body_settings();
    s.mode = BodyMode::Dynamic;
    s.mass = props_.mass;
    s.friction = props_.friction;
    s.bounce = props_.bounce;
    s.linear_damp = props_.linear_damp;
    s.angular_damp = props_.angular_damp;
    s.can_sleep = props_.can_sleep;
    return s;
}

// A fresh body takes the motion and freeze kept while it had none.
void RigidBody3D::body_created() {
    PhysicsWorld* w = get_world();
    if (!w) return;
    // A frozen body gets no velocities.
    if (frozen_) {
        w->set_body_frozen(get_body_id(), true);
        return;
    }
    w->set_linear_velocity(get_body_id(), linear_velocity_);
    w->set_angular_velocity(get_body_id(), angular_velocity_);
}

void RigidBody3D::sync_from_world() {
    const PhysicsWorld* w = get_world();
    if (!w) return;
    synced_transform_ = w->get_body_transform(get_body_id());
    set_global_transform(synced_transform_);
    // Set exactly what the body says, so the next sync sees no move by code.
    synced_transform_ = get_global_transform();
}

}  // namespace engine
