#pragma once

#include "engine/physics/collision_object_3d.h"

namespace engine {

// A body moved by the simulation. The node is top level: after every step its
// global transform is the body's, whatever its parent does. Moving it by code
// teleports the body at the next step or query.
class RigidBody3D : public CollisionObject3D {
public:
    RigidBody3D();
    explicit RigidBody3D(std::string name);

    // Physical properties are read when the body is built (entering the tree);
    // later changes rebuild it, velocities included.
    double get_mass() const { return props_.mass; }
    void set_mass(double mass);
    double get_friction() const { return props_.friction; }
    void set_friction(double friction);
    double get_bounce() const { return props_.bounce; }
    void set_bounce(double bounce);
    // Per-second rates (see BodySettings).
    double get_linear_damp() const { return props_.linear_damp; }
    void set_linear_damp(double damp);
    double get_angular_damp() const { return props_.angular_damp; }
    void set_angular_damp(double damp);
    bool is_able_to_sleep() const { return props_.can_sleep; }
    void set_can_sleep(bool can_sleep);

    Vector3 get_linear_velocity() const;
    void set_linear_velocity(const Vector3& velocity);
    Vector3 get_angular_velocity() const;
    void set_angular_velocity(const Vector3& velocity);

    // A frozen body holds still where it is; others meet it like a static one.
    bool is_frozen() const { return frozen_; }
    void set_frozen(bool frozen);

protected:
    BodySettings make_body_settings() const override;
    void body_created() override;
    void sync_from_world() override;

private:
    void rebuild_keeping_motion();

    BodySettings props_;
    Vector3 linear_velocity_;   // kept while outside the world
    Vector3 angular_velocity_;
    bool frozen_ = false;
};

}  // namespace engine
