/*
 * Covers the 2D and 3D vector types: constant-expression operators, lengths, stepping, angles,
 * rotation, projection and approximate comparison. Hand-worked cases fix the conventions, namely
 * right-handed rotation and signed angles. Random cases then compare vector rotation with the
 * basis and quaternion versions, so the three cannot drift apart unnoticed. Zero vectors recur
 * throughout because normalizing, projecting and rotating would otherwise divide by a zero length.
 * Exact equality is used where an input or target must be returned unchanged, and a tolerance
 * where the result is computed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;

// The operators other layers already rely on stay usable in constant expressions.
static_assert(Vector3(1, 2, 3) + Vector3(1, 1, 1) == Vector3(2, 3, 4));
// Vector times vector works per component; it is neither a dot nor a cross product.
static_assert(Vector3(1, 2, 3) * Vector3(2, 2, 2) == Vector3(2, 4, 6));
static_assert(2.0 * Vector2(1, 2) == Vector2(2, 4));
// X cross Y is +Z, the right-handed convention that the signed angles and rotations below rely on.
static_assert(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)) == Vector3(0, 0, 1));
static_assert(Vector3(1, 2, 3)[2] == 3.0);

TEST(Vector, NormalizedIsUnitOrZero) {
    EXPECT_TRUE(near(Vector2(3, 4).normalized(), Vector2(0.6, 0.8)));
    EXPECT_TRUE(near(Vector3(0, -5, 0).normalized(), Vector3(0, -1, 0)));
    // A zero vector stays zero, so callers can normalize without testing the length first, but
    // must not assume a unit result.
    EXPECT_EQ(Vector2().normalized(), Vector2());
    EXPECT_EQ(Vector3().normalized(), Vector3());
    // Squares that underflow must not turn into a division by zero.
    EXPECT_TRUE(Vector3(1e-200, 0, 0).normalized().is_finite());
    EXPECT_TRUE(Vector3(1, 2, 2).normalized().is_normalized());
    EXPECT_DOUBLE_EQ(Vector3(1, 2, 2).length(), 3.0);
    EXPECT_DOUBLE_EQ(Vector3(1, 2, 2).distance_to(Vector3(1, 2, -1)), 3.0);
    EXPECT_TRUE(near(Vector3(1, 1, 1).direction_to(Vector3(1, 1, 5)), Vector3(0, 0, 1)));
}

TEST(Vector, MoveTowardNeverPassesTheTarget) {
    const Vector3 from(0, 0, 0);
    const Vector3 to(3, 0, 4);
    // The gap has length 5, so a step of 1 covers a fifth of (3, 0, 4).
    EXPECT_TRUE(near(from.move_toward(to, 1.0), Vector3(0.6, 0, 0.8)));
    // A step that reaches or passes the end returns the target itself, with no rounding error, so
    // callers may test arrival with ==.
    EXPECT_EQ(from.move_toward(to, 5.0), to);
    EXPECT_EQ(from.move_toward(to, 50.0), to);
    // A negative step does not back away from the target.
    EXPECT_EQ(from.move_toward(to, -1.0), from);
    // With no gap there is no direction to normalize, and the result is the same point.
    EXPECT_EQ(to.move_toward(to, 1.0), to);
    EXPECT_TRUE(near(Vector2(0, 0).move_toward(Vector2(0, -10), 2.5), Vector2(0, -2.5)));
    EXPECT_EQ(Vector2(1, 1).move_toward(Vector2(1, 2), 3.0), Vector2(1, 2));
}

TEST(Vector, LimitLengthShortensOnlyLongVectors) {
    EXPECT_TRUE(near(Vector3(0, 10, 0).limit_length(2.0), Vector3(0, 2, 0)));
    // A vector within the limit is returned untouched, not rescaled to the limit.
    EXPECT_EQ(Vector3(0, 1, 0).limit_length(2.0), Vector3(0, 1, 0));
    // Zero length with a zero limit must not become 0 / 0.
    EXPECT_EQ(Vector3().limit_length(0.0), Vector3());
    // The default limit is 1, which brings (3, 4) down to unit length.
    EXPECT_TRUE(near(Vector2(3, 4).limit_length(), Vector2(0.6, 0.8)));
}

TEST(Vector, TwoDimensionalAnglesAreSignedCounterClockwise) {
    struct Row {
        Vector2 from, to;
        double angle;
    };
    // Opposite directions must give +PI even when y is negative zero, since a negative zero
    // reaching atan2 could flip the answer to -PI. Lengths play no part, as the last row shows.
    const Row rows[] = {
        {{1, 0}, {0, 1}, PI / 2}, {{1, 0}, {0, -1}, -PI / 2}, {{1, 0}, {1, 1}, PI / 4},
        {{1, 0}, {-1, 0}, PI},    {{1, 0}, {-1, -0.0}, PI},   {{2, 0}, {5, 0}, 0.0},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.from.angle_to(r.to), r.angle, 1e-12) << math_test::show(r.to);
    EXPECT_NEAR(Vector2(0, 2).angle(), PI / 2, 1e-12);
    EXPECT_TRUE(near(Vector2(1, 0).rotated(PI / 2), Vector2(0, 1)));
    EXPECT_TRUE(near(Vector2(1, 2).rotated(PI), Vector2(-1, -2)));
}

TEST(Vector, ThreeDimensionalAngles) {
    EXPECT_NEAR(Vector3(1, 0, 0).angle_to(Vector3(0, 0, -3)), PI / 2, 1e-12);
    EXPECT_NEAR(Vector3(1, 0, 0).angle_to(Vector3(-1, 0, 0)), PI, 1e-12);
    EXPECT_NEAR(Vector3(1, 0, 0).angle_to(Vector3(2, 0, 0)), 0.0, 1e-12);
    // Tiny angles stay accurate (an arccosine of the dot product would give 0 here).
    EXPECT_NEAR(Vector3(1, 0, 0).angle_to(Vector3(1, 1e-8, 0)), 1e-8, 1e-20);

    // The axis decides the sign. Turning X to -Z is counterclockwise seen from +Y, hence +PI / 2;
    // swapping the vectors or negating the axis flips the sign.
    const Vector3 up(0, 1, 0);
    EXPECT_NEAR(Vector3(1, 0, 0).signed_angle_to(Vector3(0, 0, -1), up), PI / 2, 1e-12);
    EXPECT_NEAR(Vector3(0, 0, -1).signed_angle_to(Vector3(1, 0, 0), up), -PI / 2, 1e-12);
    EXPECT_NEAR(Vector3(0, 0, -1).signed_angle_to(Vector3(1, 0, 0), -up), PI / 2, 1e-12);
}

TEST(Vector, RotationAboutAnAxisIsRightHandedAndAgreesWithBasisAndQuaternion) {
    EXPECT_TRUE(near(Vector3(1, 0, 0).rotated(Vector3(0, 1, 0), PI / 2), Vector3(0, 0, -1)));
    EXPECT_TRUE(near(Vector3(0, 1, 0).rotated(Vector3(1, 0, 0), PI / 2), Vector3(0, 0, 1)));
    EXPECT_TRUE(near(Vector3(1, 0, 0).rotated(Vector3(0, 0, 5), PI / 2), Vector3(0, 1, 0)));  // axis not unit
    // A zero axis defines no rotation, so the vector comes back unchanged.
    EXPECT_EQ(Vector3(1, 2, 3).rotated(Vector3(), 1.0), Vector3(1, 2, 3));

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    for (int i = 0; i < 50; ++i) {
        // The random axes are not normalized, so all three implementations must handle axis length
        // in the same way.
        const Vector3 axis(u(rng), u(rng), u(rng));
        const Vector3 v(u(rng), u(rng), u(rng));
        const double angle = u(rng);
        const Vector3 r = v.rotated(axis, angle);
        EXPECT_TRUE(near(r, Basis::from_axis_angle(axis, angle).xform(v), 1e-12));
        EXPECT_TRUE(near(r, Quaternion::from_axis_angle(axis, angle).xform(v), 1e-12));
        // A rotation preserves length; a failure here points to an axis that was not normalized.
        EXPECT_NEAR(r.length(), v.length(), 1e-12);
    }
}

TEST(Vector, SlideReflectProject) {
    // This is the unit normal of the surface. The dot product with (1, -1, 2) is -1: slide removes
    // that part once and leaves y = 0, while reflect removes it twice and gives y = 1.
    const Vector3 floor(0, 1, 0);
    EXPECT_EQ(Vector3(1, -1, 2).slide(floor), Vector3(1, 0, 2));
    EXPECT_EQ(Vector3(1, -1, 2).reflect(floor), Vector3(1, 1, 2));
    // The length of the vector projected onto cancels out: 10 / 25 * 5 = 2.
    EXPECT_TRUE(near(Vector3(2, 3, 0).project(Vector3(5, 0, 0)), Vector3(2, 0, 0)));
    // Projecting onto a zero vector gives zero instead of dividing by its squared length.
    EXPECT_EQ(Vector3(2, 3, 0).project(Vector3()), Vector3());
    EXPECT_EQ(Vector2(1, -1).reflect(Vector2(0, 1)), Vector2(1, 1));
    EXPECT_EQ(Vector2(2, 3).project(Vector2()), Vector2());
}

TEST(Vector, ComponentHelpers) {
    EXPECT_EQ(Vector3(-1, 2, -3).abs(), Vector3(1, 2, 3));
    // The minimum is taken per component, so the result may equal neither input.
    EXPECT_EQ(Vector3(1, 5, -2).min(Vector3(3, 0, -1)), Vector3(1, 0, -2));
    EXPECT_EQ(Vector3(1, 5, -2).max(Vector3(3, 0, -1)), Vector3(3, 5, -1));
    EXPECT_EQ(Vector2(-1, 2).abs(), Vector2(1, 2));
    EXPECT_EQ(Vector2(1, 5).min(Vector2(3, 0)), Vector2(1, 0));
    EXPECT_EQ(Vector3(1, 2, 3) / Vector3(2, 4, 6), Vector3(0.5, 0.5, 0.5));
    Vector3 v(1, 2, 3);
    // Writing through the index must change the named component itself, not a copy.
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    EXPECT_TRUE(near(Vector3(0, 0, 0).lerp(Vector3(2, 4, 6), 0.5), Vector3(1, 2, 3)));
    // Evenly spaced control points make the curve linear in t, so halfway is 1.5 in each
    // component.
    EXPECT_TRUE(near(bezier_interpolate(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2), Vector3(3, 3, 3), 0.5),
                     Vector3(1.5, 1.5, 1.5)));
}

TEST(Vector, FinitenessAndApproximateEquality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(Vector3(1, 2, 3).is_finite());
    EXPECT_FALSE(Vector3(1, nan, 3).is_finite());
    EXPECT_FALSE(Vector2(inf, 0).is_finite());
    EXPECT_TRUE(Vector3(1, 2, 3).is_equal_approx(Vector3(1.000001, 2, 3)));
    EXPECT_FALSE(Vector3(1, 2, 3).is_equal_approx(Vector3(1, 2.001, 3)));
    // NaN is not equal even to itself, so a vector holding one does not pass as equal.
    EXPECT_FALSE(Vector3(nan, 0, 0).is_equal_approx(Vector3(nan, 0, 0)));
    EXPECT_TRUE(Vector3(0.000001, 0, -0.000001).is_zero_approx());
    // The tolerance grows with magnitude: 1e-5 * 1000 is 0.01, and the gap is 0.005.
    EXPECT_TRUE(Vector2(1000, 0).is_equal_approx(Vector2(1000.005, 0)));
}

TEST(Vector, AnyPerpendicularIsUnitAndPerpendicular) {
    // The rows include vectors along the axes, where crossing with a fixed axis could give zero,
    // and a tiny one that must not be mistaken for the zero vector.
    const Vector3 rows[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 1, 1}, {1e-9, 2e-9, 0}, {3, -0.001, 7}};
    for (const Vector3& v : rows) {
        const Vector3 p = v.any_perpendicular();
        EXPECT_NEAR(p.length(), 1.0, 1e-12) << math_test::show(v);
        // The dot product uses the normalized vector so that the tolerance means the same for tiny
        // and long inputs.
        EXPECT_NEAR(p.dot(v.normalized()), 0.0, 1e-12) << math_test::show(v);
    }
    // Everything is perpendicular to zero, so a fixed unit vector is returned and callers still
    // get a usable direction.
    EXPECT_EQ(Vector3().any_perpendicular(), Vector3(1, 0, 0));
}
