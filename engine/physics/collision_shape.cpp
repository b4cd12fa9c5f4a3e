/*
 * Builds box and capsule descriptions, leaving the other kind's fields at their defaults.
 */
#include <algorithm>

#include "engine/physics/physics_types.h"

namespace engine {

CollisionShape CollisionShape::box(const Vector3& size, const Transform3D& offset) {
    CollisionShape s;
    s.kind = Kind::Box;
    s.size = size;
    s.offset = offset;
    return s;
}

CollisionShape CollisionShape::capsule(double radius, double height, const Transform3D& offset) {
    CollisionShape s;
    s.kind = Kind::Capsule;
    s.radius = radius;
    // Radius 0.5 with height 0.6 gives 1.0, so the caps always fit.
    s.height = std::max(height, 2.0 * radius);
    s.offset = offset;
    return s;
}

}  // namespace engine
