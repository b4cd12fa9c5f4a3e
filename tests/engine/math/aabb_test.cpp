/*
 * Checks the axis-aligned box, stored as a start corner plus a size, from its basic measures up to
 * transforms and ray queries. Most cases use the unit box or a box of side 2 around the origin, so
 * expected values can be worked out by hand. Exact comparison is used where the arithmetic has no
 * rounding, and near_box or near where rotations bring in irrational numbers. The transform is
 * also compared on random input with a slower box built corner by corner.
 */
#include "engine/math/aabb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/math/math_util.h"
#include "engine/math/transform3d.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;

namespace {

const AABB kUnit(Vector3(0, 0, 0), Vector3(1, 1, 1));

// Compares start and size separately, so the far end may differ by up to twice eps on an axis.
bool near_box(const AABB& a, const AABB& b, double eps = 1e-12) {
    return near(a.position, b.position, eps) && near(a.size, b.size, eps);
}

}  // namespace

TEST(AABB, EndCenterVolume) {
    const AABB b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(b.get_end(), Vector3(3, 6, 9));
    EXPECT_EQ(b.get_center(), Vector3(2, 4, 6));
    EXPECT_EQ(b.get_volume(), 48);
    EXPECT_TRUE(b.has_volume());
    // One zero extent is enough to have no volume, here y.
    EXPECT_FALSE(AABB(Vector3(), Vector3(1, 0, 1)).has_volume());
    // A negative size runs backwards from the start: x goes from 1 by -2, so the fixed box starts
    // at -1 with size 2. On z, 1 and -1 become 0 and 1.
    EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(-2, 1, -1)).abs(), AABB(Vector3(-1, 1, 0), Vector3(2, 1, 1)));
}

TEST(AABB, HasPointIncludesTheBoundary) {
    struct Row {
        Vector3 p;
        bool inside;
    };
    const Row rows[] = {
        {{0.5, 0.5, 0.5}, true}, {{0, 0, 0}, true},    {{1, 1, 1}, true},
        {{1.0001, 0.5, 0.5}, false}, {{0.5, -0.0001, 0.5}, false}, {{0.5, 0.5, 2}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(kUnit.has_point(r.p), r.inside) << math_test::show(r.p);
}

TEST(AABB, IntersectsNeedsAnOverlapNotJustATouch) {
    struct Row {
        AABB other;
        bool hits;
    };
    // The box starting at x = 1 shares a whole face with the unit box and still counts as a miss,
    // as does the one starting at y = 1. Containment either way counts as a hit.
    const Row rows[] = {
        {{{0.5, 0.5, 0.5}, {1, 1, 1}}, true},   {{{0.2, 0.2, 0.2}, {0.1, 0.1, 0.1}}, true},
        {{{-1, -1, -1}, {3, 3, 3}}, true},      {{{1, 0, 0}, {1, 1, 1}}, false},
        {{{0, 0, 1.5}, {1, 1, 1}}, false},      {{{0.5, 1.0, 0.5}, {1, 1, 1}}, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(kUnit.intersects(r.other), r.hits) << math_test::show(r.other.position);
        // The answer must not depend on which box asks.
        EXPECT_EQ(r.other.intersects(kUnit), r.hits);
    }
}

TEST(AABB, MergeExpandGrowEncloses) {
    const AABB other(Vector3(2, -1, 0.5), Vector3(1, 1, 1));
    const AABB merged = kUnit.merge(other);
    // The ends are (1, 1, 1) and (3, 0, 1.5), so the merged end is (3, 1, 1.5). Measured from the
    // start (0, -1, 0) that gives the size (3, 2, 1.5).
    EXPECT_EQ(merged, AABB(Vector3(0, -1, 0), Vector3(3, 2, 1.5)));
    EXPECT_TRUE(merged.encloses(kUnit));
    EXPECT_TRUE(merged.encloses(other));
    EXPECT_FALSE(kUnit.encloses(merged));

    EXPECT_EQ(kUnit.expand(Vector3(-1, 0.5, 3)), AABB(Vector3(-1, 0, 0), Vector3(2, 1, 3)));
    EXPECT_EQ(kUnit.expand(Vector3(0.5, 0.5, 0.5)), kUnit);
    // A box of zero size still counts as a point when expanding, so the result spans from the
    // origin to (2, 2, 2).
    EXPECT_EQ(AABB(Vector3(2, 2, 2), Vector3()).expand(Vector3(0, 0, 0)), AABB(Vector3(), Vector3(2, 2, 2)));
    // The margin is added on both sides, so a size of 1 becomes 2.
    EXPECT_EQ(kUnit.grow(0.5), AABB(Vector3(-0.5, -0.5, -0.5), Vector3(2, 2, 2)));
}

TEST(AABB, SupportIsTheCornerFurthestAlongTheDirection) {
    // The sign of each component picks the near or far end on that axis; its magnitude does not
    // matter, as the -0.1 in the next case shows.
    EXPECT_EQ(kUnit.get_support(Vector3(1, -1, 1)), Vector3(1, 0, 1));
    EXPECT_EQ(kUnit.get_support(Vector3(-1, 2, -0.1)), Vector3(0, 1, 0));
    EXPECT_EQ(kUnit.get_corner(0), Vector3(0, 0, 0));
    // 5 is binary 101: the far end on x and z, the near end on y.
    EXPECT_EQ(kUnit.get_corner(5), Vector3(1, 0, 1));
    EXPECT_EQ(kUnit.get_corner(7), Vector3(1, 1, 1));
}

TEST(AABB, TransformedBoxThroughA45DegreeTurnGrows) {
    const AABB centred(Vector3(-0.5, -0.5, -0.5), Vector3(1, 1, 1));
    const Transform3D turn(Basis::from_axis_angle(Vector3(0, 1, 0), PI / 4), Vector3(0, 0, 0));
    // Half the diagonal of a unit square, which is how far the turned box reaches along x and z.
    // The y extent stays 1 because the turn is about y.
    const double h = std::sqrt(2.0) / 2.0;
    EXPECT_TRUE(near_box(centred.xform(turn), AABB(Vector3(-h, -0.5, -h), Vector3(2 * h, 1, 2 * h))));

    // The negative z scale maps 0..1 onto -1..0, so the result must be put back in order with a
    // positive size. On x, 0..1 becomes 0..2 and then moves to 10..12.
    const Transform3D moved(Basis::from_scale(Vector3(2, 1, -1)), Vector3(10, 0, 0));
    EXPECT_TRUE(near_box(kUnit.xform(moved), AABB(Vector3(10, 0, -1), Vector3(2, 1, 1))));
}

TEST(AABB, TransformedBoxMatchesTheBoxOfItsEightCorners) {
    // The fixed seed makes a failing pass repeatable.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int i = 0; i < 40; ++i) {
        const AABB box(Vector3(u(rng), u(rng), u(rng)), Vector3(u(rng), u(rng), u(rng)).abs());
        // The scales can be negative, so mirrored transforms are covered too.
        const Transform3D t(Basis::from_euler(Vector3(u(rng), u(rng), u(rng))).scaled_local(Vector3(u(rng), u(rng), u(rng))),
                            Vector3(u(rng), u(rng), u(rng)));
        // Starts as a zero-size box on the first corner. Starting from a default box would risk
        // pulling the origin into the result.
        AABB expected(t.xform(box.get_corner(0)), Vector3());
        for (int c = 1; c < 8; ++c) expected = expected.expand(t.xform(box.get_corner(c)));
        EXPECT_TRUE(near_box(box.xform(t), expected, 1e-12));
    }
}

TEST(AABB, RayHitsTheNearFace) {
    const AABB box(Vector3(-1, -1, -1), Vector3(2, 2, 2));
    Vector3 hit;
    // The direction has length 2, yet the hit must still be the point on the face at x = -1, so
    // direction need not be normalised.
    EXPECT_TRUE(box.intersects_ray(Vector3(-5, 0, 0), Vector3(2, 0, 0), &hit));
    EXPECT_TRUE(near(hit, Vector3(-1, 0, 0)));
    EXPECT_TRUE(box.intersects_ray(Vector3(0, 5, 0.5), Vector3(0, -1, 0), &hit));
    EXPECT_TRUE(near(hit, Vector3(0, 1, 0.5)));
    // Starting inside hits at the start.
    EXPECT_TRUE(box.intersects_ray(Vector3(0.5, 0, 0), Vector3(0, 0, 1), &hit));
    EXPECT_TRUE(near(hit, Vector3(0.5, 0, 0)));
    EXPECT_FALSE(box.intersects_ray(Vector3(-5, 0, 0), Vector3(-1, 0, 0)));    // pointing away
    EXPECT_FALSE(box.intersects_ray(Vector3(-5, 2, 0), Vector3(1, 0, 0)));     // parallel, outside
    // y passes the top at 1 after 2/3 of the direction, long before x reaches the face at -1 after
    // 4 of them.
    EXPECT_FALSE(box.intersects_ray(Vector3(-5, 0, 0), Vector3(1, 1.5, 0)));   // passes above
    // A zero direction turns the query into a point test: a miss from outside, a hit from inside.
    EXPECT_FALSE(box.intersects_ray(Vector3(-5, 0, 0), Vector3()));
    EXPECT_TRUE(box.intersects_ray(Vector3(0, 0, 0), Vector3()));
}

TEST(AABB, SegmentStopsAtItsEnd) {
    const AABB box(Vector3(-1, -1, -1), Vector3(2, 2, 2));
    Vector3 hit;
    EXPECT_TRUE(box.intersects_segment(Vector3(-5, 0, 0), Vector3(5, 0, 0), &hit));
    EXPECT_TRUE(near(hit, Vector3(-1, 0, 0)));
    EXPECT_FALSE(box.intersects_segment(Vector3(-5, 0, 0), Vector3(-2, 0, 0)));
    // An end lying exactly on the face counts as a hit, while stopping at x = -2 falls one unit
    // short.
    EXPECT_TRUE(box.intersects_segment(Vector3(-5, 0, 0), Vector3(-1, 0, 0)));
    // A segment of no length outside the box must miss without upsetting the division by its
    // direction.
    EXPECT_FALSE(box.intersects_segment(Vector3(3, 3, 3), Vector3(3, 3, 3)));
}
