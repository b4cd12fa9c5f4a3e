/*
 * Tests the 3x3 basis, whose three vectors are the columns, and its agreement with Quaternion and
 * Euler angles. One group checks behaviour within a tolerance: angle order, scale and mirroring,
 * inversion, clean-up of degenerate axes and looking_at. The later group compares raw bytes with
 * plain formulas written out here, so that an optimised path may change speed but not one bit of
 * the result. The bit tests depend on the order of the floating-point operations in those
 * formulas, which must not be rearranged.
 */
#include "engine/math/basis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;
using math_test::orthonormal;
using math_test::same_rotation;

namespace {

const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

Basis rx(double a) { return Basis::from_axis_angle(X, a); }
Basis ry(double a) { return Basis::from_axis_angle(Y, a); }
Basis rz(double a) { return Basis::from_axis_angle(Z, a); }

// Pitch x stays inside plus or minus PI/2 (1.5 is just under 1.5708), while y and z stay inside
// plus or minus PI. Within those ranges an angle triple is unique, so the round trip may compare
// the angles themselves. An entry outside them would come back as a different triple for the same
// rotation.
const Vector3 kEulerTable[] = {
    {0, 0, 0},          {0.3, 0, 0},      {0, 0.5, 0},      {0, 0, -0.7},       {0.3, 0.5, 0},
    {0.1, -2.9, 1.2},   {-1.2, 3.0, -3.0}, {1.4, -0.4, 2.2}, {-0.9, 1.6, 0.05}, {0.7, -1.1, -2.5},
    {1.5, 0.2, 0.3},    {-1.5, -0.2, 3.1},
};

}  // namespace

TEST(Basis, ColumnsAreTheLocalAxes) {
    const Basis b;
    EXPECT_EQ(b.x, X);
    EXPECT_EQ(b.y, Y);
    EXPECT_EQ(b.z, Z);
    const Basis m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    EXPECT_EQ(m.xform(Vector3(1, 0, 0)), m.x);
    EXPECT_EQ(m.xform(Vector3(0, 0, 1)), m.z);
    // A row gathers one component across the columns, here the x parts 1, 4 and 7, while indexing
    // with [1] gives a column.
    EXPECT_EQ(m.row(0), Vector3(1, 4, 7));
    EXPECT_EQ(m[1], m.y);
    // A quarter turn about y takes the local x axis to -z.
    EXPECT_TRUE(near(ry(PI / 2).x, Vector3(0, 0, -1)));
}

TEST(Basis, EulerIsComposedAsYThenXThenZ) {
    for (const Vector3& e : kEulerTable) {
        // The product acts on a vector from the right: the turn about z comes first, then x, then
        // y.
        EXPECT_TRUE(near(Basis::from_euler(e), ry(e.y) * rx(e.x) * rz(e.z), 1e-12)) << math_test::show(e);
        EXPECT_TRUE(same_rotation(Basis::from_euler(e).get_rotation_quaternion(), Quaternion::from_euler(e), 1e-12));
        // A basis known to be a rotation skips the clean-up and gives the same.
        EXPECT_TRUE(same_rotation(Basis::from_euler(e).rotation_to_quaternion(), Quaternion::from_euler(e), 1e-12));
    }
    // Known value: a pitch of 0.3 then a yaw of 0.5 is Euler (0.3, 0.5, 0).
    const Basis composed = Basis::from_euler(Vector3(0, 0.5, 0)) * Basis::from_euler(Vector3(0.3, 0, 0));
    EXPECT_TRUE(near(composed, Basis::from_euler(Vector3(0.3, 0.5, 0)), 1e-12));
    EXPECT_TRUE(near(composed.get_euler(), Vector3(0.3, 0.5, 0)));
}

TEST(Basis, EulerRoundTripsAwayFromGimbalLock) {
    for (const Vector3& e : kEulerTable) {
        EXPECT_TRUE(near(Basis::from_euler(e).get_euler(), e, 1e-9)) << math_test::show(e);
    }
}

TEST(Basis, EulerAtGimbalLockStillRebuildsTheSameRotation) {
    // With the pitch at a quarter turn, the y and z angles turn about the same line, so only their
    // combination can be recovered. The test therefore compares the pitch and the rebuilt
    // rotation, not the y and z angles.
    for (const Vector3& e : {Vector3(PI / 2, 0.4, 0.3), Vector3(-PI / 2, -1.0, 2.0), Vector3(PI / 2, 0, 0)}) {
        const Basis b = Basis::from_euler(e);
        const Vector3 back = b.get_euler();
        EXPECT_TRUE(back.is_finite());
        EXPECT_NEAR(back.x, e.x, 1e-9);
        EXPECT_TRUE(near(Basis::from_euler(back), b, 1e-9)) << math_test::show(e);
    }
}

TEST(Basis, EulerAndRotationIgnoreScale) {
    const Vector3 e(0.4, -0.8, 1.1);
    // Local scaling stretches the columns without turning them, so angles and rotation can be read
    // once the lengths are divided out.
    const Basis scaled = Basis::from_euler(e).scaled_local(Vector3(2, 0.5, 3));
    EXPECT_TRUE(near(scaled.get_euler(), e, 1e-9));
    EXPECT_TRUE(same_rotation(scaled.get_rotation_quaternion(), Quaternion::from_euler(e), 1e-12));
    EXPECT_TRUE(near(scaled.get_scale(), Vector3(2, 0.5, 3), 1e-12));
}

TEST(Basis, MirroredBasisReportsNegativeScaleAndItsRotation) {
    const Basis r = Basis::from_euler(Vector3(0.2, 0.9, -0.4));
    // Flipping three axes is a mirror, not a rotation, since the determinant becomes -1. No
    // quaternion can hold that, so the sign has to be carried by the scale.
    const Basis mirrored = r.scaled_local(Vector3(-1, -1, -1));
    EXPECT_LT(mirrored.determinant(), 0.0);
    EXPECT_TRUE(near(mirrored.get_scale(), Vector3(-1, -1, -1), 1e-12));
    // Rotation times its scale gives the mirrored basis back.
    EXPECT_TRUE(near(Basis(mirrored.get_rotation_quaternion()).scaled_local(mirrored.get_scale()), mirrored, 1e-12));
}

TEST(Basis, InverseTransposeDeterminant) {
    const Basis b = Basis::from_euler(Vector3(0.3, 1.0, -0.2)).scaled_local(Vector3(2, 3, 0.5));
    // A rotation has determinant 1, leaving the product of the scales: 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(b.determinant(), 3.0, 1e-12);
    EXPECT_TRUE(near(b * b.inverse(), Basis(), 1e-12));
    EXPECT_TRUE(near(b.inverse() * b, Basis(), 1e-12));
    const Vector3 v(1, -2, 4);
    EXPECT_TRUE(near(b.xform_inv(b.xform(v)), v, 1e-12));
    const Basis r = Basis::from_euler(Vector3(0.3, 1.0, -0.2));
    // Holds only for a pure rotation; the scaled b above needs the real inverse.
    EXPECT_TRUE(near(r.transposed(), r.inverse(), 1e-12));
    EXPECT_EQ(b.transposed().transposed(), b);
}

TEST(Basis, InverseOfASingularBasisIsZeroNotNaN) {
    // A zero z column makes the determinant 0, so dividing by it would fill the result with
    // infinities or NaN. The agreed answer is a basis of zeros.
    const Basis flat(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0));
    const Basis inv = flat.inverse();
    EXPECT_TRUE(inv.is_finite());
    EXPECT_EQ(inv, Basis(Vector3(), Vector3(), Vector3()));
}

TEST(Basis, OrthonormalizedKeepsXAndHandedness) {
    const Basis skewed(Vector3(2, 0.1, 0), Vector3(0.5, 3, 0.2), Vector3(0.1, -0.3, 0.7));
    const Basis o = skewed.orthonormalized();
    EXPECT_TRUE(orthonormal(o));
    // x keeps its direction and only changes length; the other two axes are bent to fit it.
    EXPECT_TRUE(near(o.x, skewed.x.normalized()));
    // The skewed input has a positive determinant, about 4.29, and the result must keep that sign.
    EXPECT_NEAR(o.determinant(), 1.0, 1e-12);
    EXPECT_TRUE(o.is_orthonormal());
    EXPECT_FALSE(skewed.is_orthonormal());
}

TEST(Basis, OrthonormalizedCompletesDegenerateAxes) {
    // In order: nothing to go on, a missing x, a y parallel to x, and a missing z. Plain
    // normalising would divide by zero in these cases.
    const Basis rows[] = {
        {Vector3(), Vector3(), Vector3()},
        {Vector3(0, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 3)},
        {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(0, 0, 1)},
        {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 0)},
    };
    for (const Basis& b : rows) {
        const Basis o = b.orthonormalized();
        EXPECT_TRUE(orthonormal(o)) << math_test::show(b);
        // A flattened input has determinant 0 and so no handedness to keep; either sign is
        // accepted.
        EXPECT_NEAR(std::fabs(o.determinant()), 1.0, 1e-12);
    }
    // A basis squashed to nothing along x keeps the rotation of its other axes.
    EXPECT_TRUE(near(rows[1].orthonormalized(), Basis()));
    EXPECT_TRUE(same_rotation(Basis::from_scale(Vector3(0, 0, 0)).get_rotation_quaternion(), Quaternion()));
}

TEST(Basis, RotatedTurnsInTheParentFrameRotatedLocalAboutItsOwnAxes) {
    const Basis b = Basis::from_euler(Vector3(0.2, 0.7, -0.3));
    // rotated multiplies on the left, so Y here is the parent's axis whatever way b is facing.
    EXPECT_TRUE(near(b.rotated(Y, 0.5), ry(0.5) * b, 1e-12));
    // Turning about one of its own axes equals turning about that axis seen from the parent.
    EXPECT_TRUE(near(b.rotated_local(X, 0.5), b.rotated(b.x, 0.5), 1e-12));
    EXPECT_TRUE(near(b.rotated_local(Z, -1.1), b.rotated(b.z, -1.1), 1e-12));
}

TEST(Basis, ScaledAndScaledLocal) {
    const Basis b = ry(PI / 2);  // local x points along -z
    EXPECT_TRUE(near(b.scaled_local(Vector3(2, 1, 1)).x, Vector3(0, 0, -2)));
    // The parent-frame scale acts on where the axis points now. Local x lies along the parent's z,
    // so the z factor of 3 stretches it, while the x factor of 2 in the next case leaves it alone.
    EXPECT_TRUE(near(b.scaled(Vector3(1, 1, 3)).x, Vector3(0, 0, -3)));
    EXPECT_TRUE(near(b.scaled(Vector3(2, 1, 1)).x, Vector3(0, 0, -1)));
}

TEST(Basis, LookingAtPointsMinusZAlongTheDirection) {
    const Vector3 dirs[] = {
        {0, 0, -1}, {1, 0, 0}, {0, 0, 5}, {3, -2, 1}, {-0.1, 0.99, 0.05}, {0.2, -7, -0.1},
    };
    for (const Vector3& d : dirs) {
        const Basis b = Basis::looking_at(d);
        EXPECT_TRUE(orthonormal(b)) << math_test::show(d);
        EXPECT_NEAR(b.determinant(), 1.0, 1e-12);
        EXPECT_TRUE(near(-b.z, d.normalized(), 1e-12)) << math_test::show(d);
        EXPECT_NEAR(b.x.y, 0.0, 1e-12);  // no roll: the side axis stays level
        // Together with the level side axis this rules out an upside-down result, which would
        // still be orthonormal with determinant 1.
        EXPECT_GT(b.y.y, 0.0);
    }
    EXPECT_TRUE(near(Basis::looking_at(Vector3(0, 0, -1)), Basis()));
}

TEST(Basis, LookingAlongUpFallsBackToAnotherUp) {
    struct Row {
        Vector3 dir, up;
    };
    // The direction lies along up, against it, or up is zero. In these cases the cross product
    // that gives the side axis vanishes, so another up has to stand in.
    const Row rows[] = {
        {{0, 1, 0}, {0, 1, 0}}, {{0, -3, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}},
        {{1, 0, 0}, {-2, 0, 0}}, {{1, 2, 3}, {0, 0, 0}},  {{0, 0, -1}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        const Basis b = Basis::looking_at(r.dir, r.up);
        EXPECT_TRUE(b.is_finite()) << math_test::show(r.dir);
        EXPECT_TRUE(orthonormal(b)) << math_test::show(r.dir);
        EXPECT_NEAR(b.determinant(), 1.0, 1e-12);
        EXPECT_TRUE(near(-b.z, r.dir.normalized(), 1e-12)) << math_test::show(r.dir);
    }
    // Looking straight down matches looking down with the slightest forward tilt.
    EXPECT_TRUE(near(Basis::looking_at(Vector3(0, -1, 0)), Basis::looking_at(Vector3(0, -1, -1e-5)), 1e-4));
    EXPECT_TRUE(near(Basis::looking_at(Vector3(0, 1, 0)), Basis::looking_at(Vector3(0, 1, -1e-5)), 1e-4));
}

TEST(Basis, LookingAtZeroDirectionIsIdentity) {
    EXPECT_EQ(Basis::looking_at(Vector3()), Basis());
    EXPECT_EQ(Basis::looking_at(Vector3(), Vector3(1, 0, 0)), Basis());
}

TEST(Basis, ApproximateEqualityAndFiniteness) {
    const Basis b = Basis::from_euler(Vector3(0.1, 0.2, 0.3));
    Basis c = b;
    // 1e-7 is inside the tolerance and 1e-3 is outside, which brackets it without fixing its exact
    // value.
    c.y.z += 1e-7;
    EXPECT_TRUE(b.is_equal_approx(c));
    c.y.z += 1e-3;
    EXPECT_FALSE(b.is_equal_approx(c));
    c.x.x = std::nan("");
    EXPECT_FALSE(c.is_finite());
}

namespace {

// Unlike ==, a byte comparison tells 0.0 from -0.0 and accepts a NaN that has the same bits on
// both sides.
bool same_bits(const Basis& a, const Basis& b) { return std::memcmp(&a, &b, sizeof(Basis)) == 0; }

// The plain formulas the paired-lane paths (and any faster ones) must reproduce bit for bit.
Basis plain_from_quaternion(const Quaternion& q) {
    // Dividing by the squared length lets a quaternion of any non-zero length give a rotation
    // without a square root. For (0, 0, 0, 2), d is 4 and s is 0.5, the products with x, y and z
    // are 0, and the identity comes out.
    const double d = q.length_squared();
    if (d == 0.0) return Basis();
    const double s = 2.0 / d;
    const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    return {{1.0 - (yy + zz), xy + wz, xz - wy}, {xy - wz, 1.0 - (xx + zz), yz + wx}, {xz + wy, yz - wx, 1.0 - (xx + yy)}};
}

// The terms are summed x, y, z from left to right; another order could round differently and break
// the bit comparison.
Vector3 plain_xform(const Basis& m, const Vector3& v) {
    return {m.x.x * v.x + m.y.x * v.y + m.z.x * v.z, m.x.y * v.x + m.y.y * v.y + m.z.y * v.z,
            m.x.z * v.x + m.y.z * v.y + m.z.z * v.z};
}

}  // namespace

TEST(Basis, QuaternionsAndProductsGiveTheBitsOfThePlainFormulas) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    // Squaring 1e300 overflows to infinity, which makes s zero, and squaring 1e-300 underflows to
    // zero. The signed zeros show whether a faster path keeps the sign of a zero.
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, 1e300};
    for (int i = 0; i < 20000; ++i) {
        Quaternion q(u(rng), u(rng), u(rng), u(rng));
        // Some components exact zeros (of both signs) or extreme.
        if (i % 5 == 0) q.x = specials[i % 6];
        if (i % 7 == 0) q.w = specials[(i / 7) % 6];
        const Basis b(q);
        // The index in the message and the fixed seed are enough to reproduce a failing pass.
        ASSERT_TRUE(same_bits(b, plain_from_quaternion(q))) << i;
        const Basis c(Quaternion(u(rng), u(rng), u(rng), u(rng)));
        const Basis product = b * c;
        // The columns of a product are the left basis applied to the columns of the right one.
        const Basis plain{plain_xform(b, c.x), plain_xform(b, c.y), plain_xform(b, c.z)};
        ASSERT_TRUE(same_bits(product, plain)) << i;
    }
    EXPECT_TRUE(same_bits(Basis(Quaternion(0.0, 0.0, 0.0, 0.0)), Basis()));
}

// Turned, scaled, mirrored and gimbal-locked bases: the yaw alone has the
// bits of the whole Euler read's y.
TEST(Basis, TheYawAloneIsTheEulerReadsY) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-3.5, 3.5);
    for (int i = 0; i < 5000; ++i) {
        // Each ninth pass puts the pitch at a quarter turn, positive for odd i and negative for
        // even i, to reach the gimbal-lock branch that random angles would hardly ever hit.
        const Vector3 e(i % 9 == 0 ? (i % 2 ? 1.0 : -1.0) * math::PI * 0.5 : u(rng), u(rng), u(rng));
        // The scales stay positive, at least 0.5 on x and 0.2 on z, so no axis collapses;
        // mirroring is added separately below.
        Basis b = Basis::from_euler(e).scaled_local(Vector3(0.5 + std::fabs(u(rng)), 1.0, 0.2 + std::fabs(u(rng))));
        if (i % 4 == 0) b = b.rotated(Vector3(0, 1, 0), u(rng));
        // Flipping one column reverses the handedness, so the yaw must be read with the mirror
        // taken into account.
        if (i % 6 == 0) b.x = -b.x;
        const double whole = b.get_euler().y, alone = b.get_euler_y();
        ASSERT_EQ(std::memcmp(&whole, &alone, sizeof(double)), 0) << i;
    }
}

TEST(Basis, ZeroAnglesGiveTheBitsOfTheTrigonometry) {
    for (const Vector3 axis : {Vector3(0.0, 1.0, 0.0), Vector3(-0.3, 0.2, -0.9), Vector3(-1.0, -0.0, 0.0)})
        for (const double angle : {0.0, -0.0}) {
            const Vector3 k = axis.normalized();
            // sin(-0.0) is -0.0, and multiplying by a negative axis component flips the zero's
            // sign again. A shortcut for zero angles has to give these same signs.
            const double s = std::sin(angle * 0.5);
            const Quaternion q = Quaternion::from_axis_angle(axis, angle);
            const Quaternion plain(k.x * s, k.y * s, k.z * s, std::cos(angle * 0.5));
            EXPECT_EQ(std::memcmp(&q, &plain, sizeof(q)), 0);
        }
    for (const Vector3 e : {Vector3(0.0, 0.7, -0.0), Vector3(-0.0, 0.0, 0.0), Vector3(0.2, -0.0, 1.1)}) {
        const double cx = std::cos(e.x), sx = std::sin(e.x), cy = std::cos(e.y), sy = std::sin(e.y);
        const double cz = std::cos(e.z), sz = std::sin(e.z);
        // The y, x, z product multiplied out, one column per brace. Terms that vanish at zero
        // angles are kept, because they still decide the sign of a zero.
        const Basis plain{{cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz},
                          {-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz},
                          {sy * cx, -sx, cy * cx}};
        EXPECT_TRUE(same_bits(Basis::from_euler(e), plain));
    }
}
