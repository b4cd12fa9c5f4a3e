/*
 * Exercises quaternion construction, composition, inversion, interpolation and conversion, mostly
 * by comparing two independent routes to the same rotation. Single-axis rotations from small
 * helpers act as building blocks whose results are easy to work out by hand. Products apply their
 * right operand first, and Euler angles are composed as Y * X * Z, and the expected values depend
 * on both conventions. A quaternion and its negation describe one rotation, so tests use rotation
 * comparisons where the sign is irrelevant and exact comparison where a fixed result such as the
 * identity is promised.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;
using math_test::same_rotation;

namespace {

// Unit axes, used both as rotation axes and as test directions.
const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// Each helper turns by an angle in radians about one axis, so angles about the same axis simply
// add up.
Quaternion ry(double a) { return Quaternion::from_axis_angle(Y, a); }
Quaternion rx(double a) { return Quaternion::from_axis_angle(X, a); }
Quaternion rz(double a) { return Quaternion::from_axis_angle(Z, a); }

// Euler angles well away from the x = ±PI/2 lock.
const Vector3 kEulerTable[] = {
    {0, 0, 0},        {0.3, 0, 0},     {0, 0.5, 0},       {0, 0, -0.7},   {0.3, 0.5, 0},
    {0.1, -2.9, 1.2}, {-1.2, 3.0, -3.0}, {1.4, -0.4, 2.2}, {-0.9, 1.6, 0.05}, {0.7, -1.1, -2.5},
};

}  // namespace

TEST(Quaternion, DefaultIsIdentity) {
    EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
    EXPECT_EQ(Quaternion::identity().xform(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    // A zero axis gives no direction to turn about, so the result is the identity whatever the
    // angle.
    EXPECT_EQ(Quaternion::from_axis_angle(Vector3(), 2.0), Quaternion());
}

// The rightmost factor acts first: the z angle, then x, then y. Reordering these factors would
// change the meaning of every stored Euler triple.
TEST(Quaternion, EulerIsComposedAsYThenXThenZ) {
    for (const Vector3& e : kEulerTable) {
        EXPECT_TRUE(same_rotation(Quaternion::from_euler(e), ry(e.y) * rx(e.x) * rz(e.z))) << math_test::show(e);
    }
    // Known value: pitch 0.3 applied first, then yaw 0.5 on the left.
    const Quaternion composed = Quaternion::from_euler(Vector3(0, 0.5, 0)) * Quaternion::from_euler(Vector3(0.3, 0, 0));
    EXPECT_TRUE(same_rotation(composed, Quaternion::from_euler(Vector3(0.3, 0.5, 0))));
    EXPECT_TRUE(near(composed.get_euler(), Vector3(0.3, 0.5, 0)));
    // Pitch lifts the forward vector (0, 0, -1) to (0, sin 0.3, -cos 0.3). The yaw of 0.5 then
    // turns its horizontal part toward -X and leaves the height alone.
    EXPECT_TRUE(near(composed.xform(Vector3(0, 0, -1)),
                     Vector3(-std::sin(0.5) * std::cos(0.3), std::sin(0.3), -std::cos(0.5) * std::cos(0.3))));
    // The other order is a different rotation.
    const Quaternion other = Quaternion::from_euler(Vector3(0.3, 0, 0)) * Quaternion::from_euler(Vector3(0, 0.5, 0));
    EXPECT_FALSE(same_rotation(other, composed, 1e-6));
}

// The table keeps x within 1.4 of zero, below PI / 2, and y and z inside ±PI. Outside those ranges
// another triple can describe the same rotation, and comparing the numbers would fail.
TEST(Quaternion, EulerRoundTripsAwayFromGimbalLock) {
    for (const Vector3& e : kEulerTable) {
        EXPECT_TRUE(near(Quaternion::from_euler(e).get_euler(), e, 1e-9)) << math_test::show(e);
    }
}

TEST(Quaternion, ProductAppliesRightToLeft) {
    const Quaternion a = Quaternion::from_euler(Vector3(0.4, -1.0, 0.2));
    const Quaternion b = Quaternion::from_axis_angle(Vector3(1, 2, 3), 0.9);
    const Vector3 v(0.5, -2, 1);
    EXPECT_TRUE(near((a * b).xform(v), a.xform(b.xform(v)), 1e-12));
    EXPECT_TRUE(near((a * b) * v, a * (b * v), 1e-12));
    Quaternion c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
    // Positive angles are right-handed: a quarter turn about X takes Y to Z.
    EXPECT_TRUE(near(rx(PI / 2).xform(Y), Z));
}

TEST(Quaternion, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::from_euler(Vector3(0.4, -1.0, 0.2));
    const Vector3 v(3, -1, 2);
    EXPECT_TRUE(near(q.inverse().xform(q.xform(v)), v, 1e-12));
    EXPECT_TRUE(same_rotation(q * q.inverse(), Quaternion()));
}

TEST(Quaternion, NormalizedIsUnitOrIdentity) {
    EXPECT_TRUE(Quaternion(1, 2, 3, 4).normalized().is_normalized());
    // A zero quaternion cannot be divided by its length and falls back to the identity.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion());
    EXPECT_NEAR(Quaternion(0, 3, 0, 4).length(), 5.0, 1e-15);
}

TEST(Quaternion, AxisAndAngle) {
    // The axis has length 2; it is normalized and its length must not leak into the angle.
    const Quaternion q = Quaternion::from_axis_angle(Vector3(0, 0, -2), 1.25);
    EXPECT_TRUE(near(q.get_axis(), Vector3(0, 0, -1)));
    EXPECT_NEAR(q.get_angle(), 1.25, 1e-12);
    EXPECT_NEAR(Quaternion().get_angle(), 0.0, 1e-15);
    // The identity has no axis of its own, yet callers still get a unit vector rather than zero or
    // NaN.
    EXPECT_NEAR(Quaternion().get_axis().length(), 1.0, 1e-15);
}

TEST(Quaternion, SlerpFollowsTheShorterArc) {
    // About a shared axis the angles blend linearly, so halfway from 0.2 to 1.0 is 0.6.
    EXPECT_TRUE(same_rotation(ry(0.2).slerp(ry(1.0), 0.5), ry(0.6)));
    EXPECT_TRUE(same_rotation(ry(0.2).slerp(ry(1.0), 0.0), ry(0.2)));
    EXPECT_TRUE(same_rotation(ry(0.2).slerp(ry(1.0), 1.0), ry(1.0)));
    EXPECT_TRUE(same_rotation(ry(0.0).slerp(ry(1.2), 0.25), ry(0.3)));
    // The negated target is the same rotation: still the short way.
    EXPECT_TRUE(same_rotation(ry(0.1).slerp(-ry(0.3), 0.5), ry(0.2)));
    // From -3 to 3 rad the short way crosses PI.
    EXPECT_TRUE(same_rotation(ry(-3.0).slerp(ry(3.0), 0.5), ry(PI)));
    EXPECT_TRUE(ry(0.2).slerp(ry(1.0), 0.3).is_normalized());
}

// As the arc shrinks, the usual slerp weights divide by a sine that approaches zero. The weights
// below, ends included, must still give finite unit results.
TEST(Quaternion, SlerpOfNearlyEqualRotationsStaysFinite) {
    const Quaternion a = Quaternion::from_euler(Vector3(0.3, 0.2, 0.1));
    const Quaternion b = a * Quaternion::from_axis_angle(Y, 1e-10);
    for (double w : {0.0, 0.3, 0.5, 1.0}) {
        const Quaternion s = a.slerp(b, w);
        EXPECT_TRUE(s.is_finite());
        EXPECT_TRUE(s.is_normalized());
        EXPECT_TRUE(same_rotation(s, a, 1e-12));
    }
    EXPECT_TRUE(same_rotation(a.slerp(a, 0.5), a));
    // Small but distinct angles keep their proportions.
    EXPECT_NEAR(ry(0.0).slerp(ry(1e-3), 0.25).get_angle(), 2.5e-4, 1e-15);
    // The expected angle is 0.25 * 1e-6. Its half-angle cosine differs from 1 by only about 8e-15,
    // so an arccosine of w would lose nearly all digits and miss this tolerance.
    EXPECT_NEAR(ry(0.0).slerp(ry(1e-6), 0.25).get_angle(), 2.5e-7, 1e-15);
}

TEST(Quaternion, AngleTo) {
    EXPECT_NEAR(ry(0.2).angle_to(ry(1.0)), 0.8, 1e-12);
    EXPECT_NEAR(ry(0.2).angle_to(-ry(0.2)), 0.0, 1e-12);
    // The direct difference is 6 rad, but the shorter way round is 2 * PI - 6, about 0.283.
    EXPECT_NEAR(ry(-3.0).angle_to(ry(3.0)), 2 * PI - 6.0, 1e-12);
    // The cosine of 5e-10 rounds to exactly 1 in a double, so an angle taken from w alone would be
    // 0.
    EXPECT_NEAR(rx(0.0).angle_to(rx(1e-9)), 1e-9, 1e-18);
}

// Input lengths do not matter. Opposite vectors are the hard case: their cross product is zero and
// any perpendicular axis gives a valid half turn, so the test checks where the vector lands and
// how far it turns, not which axis was chosen.
TEST(Quaternion, FromToMapsTheFirstDirectionOntoTheSecond) {
    struct Row {
        Vector3 a, b;
    };
    const Row rows[] = {
        {X, Y},                         {Y, Z},                  {Vector3(2, 0, 0), Vector3(0, 0, -3)},
        {X, -X},                        {Y, -Y},                 {Z, -Z},
        {Vector3(1, 2, 3), Vector3(-1, -2, -3)}, {Vector3(1, 0, 0), Vector3(-1, 1e-9, 0)},
        {Vector3(1, 1, 0), Vector3(1, 1, 1e-9)}, {Vector3(0.3, -4, 2), Vector3(5, 1, -0.5)},
    };
    for (const Row& r : rows) {
        const Quaternion q = Quaternion::from_to(r.a, r.b);
        EXPECT_TRUE(q.is_normalized()) << math_test::show(r.a) << " -> " << math_test::show(r.b);
        EXPECT_TRUE(near(q.xform(r.a.normalized()), r.b.normalized(), 1e-9))
            << math_test::show(r.a) << " -> " << math_test::show(r.b);
        // Shortest arc: the angle of the rotation is the angle between the vectors.
        EXPECT_NEAR(q.get_angle(), r.a.angle_to(r.b), 1e-6);
    }
}

TEST(Quaternion, FromToOfZeroOrParallelVectorsIsIdentity) {
    EXPECT_EQ(Quaternion::from_to(Vector3(), Y), Quaternion());
    EXPECT_EQ(Quaternion::from_to(Y, Vector3()), Quaternion());
    // Parallel vectors of different length, 1 and 7, still need no turn.
    EXPECT_TRUE(same_rotation(Quaternion::from_to(Y, Vector3(0, 7, 0)), Quaternion()));
}

TEST(Quaternion, AgreesWithBasis) {
    // The fixed seed repeats the same cases on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-PI, PI);
    for (int i = 0; i < 50; ++i) {
        // Scaling by 0.49 keeps the x angle just inside ±PI / 2.
        const Quaternion q = Quaternion::from_euler(Vector3(u(rng) * 0.49, u(rng), u(rng)));
        const Vector3 v(u(rng), u(rng), u(rng));
        EXPECT_TRUE(near(Basis(q).xform(v), q.xform(v), 1e-12));
        EXPECT_TRUE(same_rotation(Basis(q).get_rotation_quaternion(), q, 1e-12));
    }
}

// Approximate equality works on components and so rejects the negated quaternion, although it
// turns vectors identically. Use is_same_rotation when the sign must not matter.
TEST(Quaternion, ApproximateEquality) {
    const Quaternion q = ry(0.7);
    EXPECT_TRUE(q.is_equal_approx(Quaternion(q.x, q.y + 1e-7, q.z, q.w)));
    EXPECT_FALSE(q.is_equal_approx(-q));
    EXPECT_TRUE(q.is_same_rotation(-q));
    EXPECT_FALSE(q.is_same_rotation(ry(0.8)));
}
