/*
 * Implements box queries, box building and ray tests on a minimum corner plus a size. The
 * comparisons take get_end() as the maximum corner, so they need non-negative sizes; abs() brings
 * a flipped box into that form. Functions that build a box from two corners subtract the lower one
 * to get back to a size. Ray and segment tests share clip() and differ in how far t may run.
 */
#include "engine/math/aabb.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/transform3d.h"

namespace engine {

// A negative size moves the corner back by that much: position 5 with size -3 becomes position 2
// with size 3.
AABB AABB::abs() const { return {position + size.min(Vector3()), size.abs()}; }

bool AABB::has_point(const Vector3& p) const {
    const Vector3 e = get_end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y && p.z <= e.z;
}

bool AABB::intersects(const AABB& b) const {
    const Vector3 e = get_end();
    const Vector3 be = b.get_end();
    // Strict comparisons keep touching boxes apart: on one axis, 0..2 and 2..5 fail at 2 < 2.
    return position.x < be.x && b.position.x < e.x && position.y < be.y && b.position.y < e.y &&
           position.z < be.z && b.position.z < e.z;
}

bool AABB::encloses(const AABB& b) const {
    const Vector3 e = get_end();
    const Vector3 be = b.get_end();
    return position.x <= b.position.x && position.y <= b.position.y && position.z <= b.position.z &&
           be.x <= e.x && be.y <= e.y && be.z <= e.z;
}

// A box of zero size still counts as a point and stretches the result to reach it.
AABB AABB::merge(const AABB& b) const {
    const Vector3 lo = position.min(b.position);
    return {lo, get_end().max(b.get_end()) - lo};
}

AABB AABB::expand(const Vector3& p) const {
    const Vector3 lo = position.min(p);
    return {lo, get_end().max(p) - lo};
}

AABB AABB::grow(double amount) const {
    // The size grows by twice the amount because both sides move. A negative amount shrinks the
    // box, and nothing stops the size from going below zero.
    return {position - Vector3(amount, amount, amount), size + Vector3(amount, amount, amount) * 2.0};
}

Vector3 AABB::get_support(const Vector3& dir) const {
    const Vector3 e = get_end();
    // A zero component of dir picks the minimum side.
    return {dir.x > 0.0 ? e.x : position.x, dir.y > 0.0 ? e.y : position.y, dir.z > 0.0 ? e.z : position.z};
}

Vector3 AABB::get_corner(int i) const {
    return {position.x + ((i & 1) ? size.x : 0.0), position.y + ((i & 2) ? size.y : 0.0),
            position.z + ((i & 4) ? size.z : 0.0)};
}

AABB AABB::xform(const Transform3D& t) const {
    // Arvo: each output axis gathers the smaller and larger product of every basis entry with
    // the box's extent on the matching input axis.
    const Vector3 lo = position;
    const Vector3 hi = get_end();
    // Both corners start at the origin of t, as translation shifts them equally.
    Vector3 out_lo = t.origin;
    Vector3 out_hi = t.origin;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double m = t.basis[j][i];
            const double a = m * lo[j];
            const double b = m * hi[j];
            // A negative entry swaps the ends: with m = -2 and extent 1..3 the products are -2 and
            // -6, so out_lo gets -6 and out_hi gets -2.
            out_lo[i] += std::min(a, b);
            out_hi[i] += std::max(a, b);
        }
    }
    return {out_lo, out_hi - out_lo};
}

namespace {

// Slab test of from + dir·t for t in [0, t_max].
bool clip(const AABB& box, const Vector3& from, const Vector3& dir, double t_max, Vector3* hit) {
    const Vector3 lo = box.position;
    const Vector3 hi = box.get_end();
    double t0 = 0.0;
    double t1 = t_max;
    for (int i = 0; i < 3; ++i) {
        // A direction parallel to this slab never crosses its planes, so only the start decides.
        // Dividing would give 0/0 for a start lying on a face.
        if (dir[i] == 0.0) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        double a = (lo[i] - from[i]) / dir[i];
        double b = (hi[i] - from[i]) / dir[i];
        // Travelling toward negative values meets the high plane first: from 6 along -1 through
        // 2..4 gives a = 4 and b = 2, swapped to enter at 2 and leave at 4.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    // t0 is the latest entry over the three axes. It starts at 0, so a start inside the box yields
    // `from`.
    if (hit) *hit = from + dir * t0;
    return true;
}

}  // namespace

bool AABB::intersects_ray(const Vector3& from, const Vector3& dir, Vector3* hit) const {
    if (dir == Vector3()) {
        if (!has_point(from)) return false;
        if (hit) *hit = from;
        return true;
    }
    return clip(*this, from, dir, std::numeric_limits<double>::infinity(), hit);
}

bool AABB::intersects_segment(const Vector3& from, const Vector3& to, Vector3* hit) const {
    // With dir = to - from, t = 1 is exactly `to`. Equal ends leave every component zero, which
    // reduces the test to whether the point is in the box.
    return clip(*this, from, to - from, 1.0, hit);
}

bool AABB::is_equal_approx(const AABB& b) const {
    return position.is_equal_approx(b.position) && size.is_equal_approx(b.size);
}

}  // namespace engine
