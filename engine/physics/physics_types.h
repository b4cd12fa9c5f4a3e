#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

namespace engine {

// Handles into a PhysicsWorld. 0 is "none"; a removed handle is never reused.
struct BodyId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const BodyId&) const = default;
};

struct JointId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const JointId&) const = default;
};

// One shape of a body, placed in the body's frame.
struct CollisionShape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    Vector3 size{1.0, 1.0, 1.0};  // box: full extents
    double radius = 0.5;          // capsule
    double height = 2.0;          // capsule: total height along y, caps included
    Transform3D offset;

    static CollisionShape box(const Vector3& size, const Transform3D& offset = Transform3D());
    // A height below 2 × radius is raised to it (a sphere).
    static CollisionShape capsule(double radius, double height, const Transform3D& offset = Transform3D());
};

enum class BodyMode { Static, Dynamic };

// Two bodies touch when either one's layer meets the other's mask.
struct BodySettings {
    BodyMode mode = BodyMode::Static;
    Transform3D transform;  // world placement; scale is dropped
    std::vector<CollisionShape> shapes;
    uint32_t collision_layer = 1;
    uint32_t collision_mask = 1;
    // Dynamic bodies only. Damping is a per-second rate: with no other force a
    // speed falls as exp(-damp · t).
    double mass = 1.0;
    double friction = 1.0;
    double bounce = 0.0;
    double linear_damp = 0.0;
    double angular_damp = 0.0;
    // Off by default: a sleeping body freezes mid-fall when it slows briefly.
    bool can_sleep = false;
    // Reported as the collider of ray hits (may be null).
    const Object* owner = nullptr;
};

// Joint frames are given in world space at creation; each body keeps the
// frame's placement relative to itself. A missing body `a` pins `b` to the world.
// The two jointed bodies do not collide with each other unless asked.
struct HingeJointSettings {
    BodyId a;
    BodyId b;
    // The hinge turns about the frame's z axis; the angle is b's right-handed
    // turn about it relative to a, 0 where the joint was made.
    Transform3D frame;
    double lower_degrees = -180.0;
    double upper_degrees = 180.0;
    bool collide_connected = false;
};

// Positions locked together; b's turn relative to a (or the world), as Euler
// angles x, y, z in the frame, limited about each axis. Keep y within ±90°.
struct SixDofJointSettings {
    BodyId a;
    BodyId b;
    Transform3D frame;
    Vector3 angular_lower_degrees;
    Vector3 angular_upper_degrees;
    bool collide_connected = false;
};

struct RayQuery {
    Vector3 from;
    Vector3 to;
    uint32_t collision_mask = 0xFFFFFFFFu;  // bodies on any of these layers
    std::vector<BodyId> exclude;
};

struct RayHit {
    Vector3 position;
    Vector3 normal;  // unit, facing the ray's start
    BodyId body;
    ObjectRef<Object> collider;  // the body's owner, when it has one
};

}  // namespace engine
