#pragma once

#include "engine/math/vector3.h"

namespace engine {

struct Transform3D;

// Axis-aligned box from position (the minimum corner) spanning size (non-negative).
struct AABB {
    Vector3 position;
    Vector3 size;

    constexpr AABB() = default;
    constexpr AABB(const Vector3& position_, const Vector3& size_) : position(position_), size(size_) {}

    constexpr bool operator==(const AABB&) const = default;

    constexpr Vector3 get_end() const { return position + size; }
    constexpr Vector3 get_center() const { return position + size * 0.5; }
    constexpr double get_volume() const { return size.x * size.y * size.z; }
    constexpr bool has_volume() const { return size.x > 0.0 && size.y > 0.0 && size.z > 0.0; }
    // Same box with any negative size flipped into a positive one.
    AABB abs() const;

    // Boundaries included.
    bool has_point(const Vector3& p) const;
    // Overlap with positive volume; boxes that only touch do not intersect.
    bool intersects(const AABB& b) const;
    bool encloses(const AABB& b) const;
    AABB merge(const AABB& b) const;
    // Smallest box holding this one and p.
    AABB expand(const Vector3& p) const;
    // Grown by amount on every side.
    AABB grow(double amount) const;
    // Corner furthest along dir.
    Vector3 get_support(const Vector3& dir) const;
    // Corner i (0..7): bit 0 picks the x end, bit 1 y, bit 2 z.
    Vector3 get_corner(int i) const;

    // Bounding box of this box carried through t.
    AABB xform(const Transform3D& t) const;

    // Ray from `from` along dir (need not be unit): the first hit point at or after `from`,
    // stored in *hit when given. A start inside the box hits at `from`.
    bool intersects_ray(const Vector3& from, const Vector3& dir, Vector3* hit = nullptr) const;
    // Same for the segment from..to.
    bool intersects_segment(const Vector3& from, const Vector3& to, Vector3* hit = nullptr) const;

    bool is_equal_approx(const AABB& b) const;
};

}  // namespace engine
