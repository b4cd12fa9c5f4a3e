/*
 * Verifies 3D transforms, which map a point through the basis and then add the origin. Two
 * fixtures drive the algebraic tests: one with rotation and translation alone, and one that also
 * has uneven scale, which separates operations valid for rigid transforms from those that handle
 * scale. Other tests use quarter turns about Y, whose results can be followed by hand. Together
 * they fix the order of composition and the difference between parent-frame and local-frame
 * operations.
 */
#include "engine/math/transform3d.h"

#include <gtest/gtest.h>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;
using math_test::orthonormal;
using math_test::same_rotation;

namespace {

const Vector3 Y(0, 1, 0);

// Rotation and translation without scale, the case in which inverse() is valid.
Transform3D rigid() { return {Basis::from_euler(Vector3(0.3, -1.2, 0.4)), Vector3(1, 2, -3)}; }
// The scale differs per axis and is applied along the local axes, so the basis columns stay
// perpendicular but are no longer unit length.
Transform3D affine() { return {Basis::from_euler(Vector3(-0.5, 0.8, 0.1)).scaled_local(Vector3(2, 0.5, 3)), Vector3(-4, 0, 2)}; }

}  // namespace

TEST(Transform3D, PointsGoThroughBasisThenOrigin) {
    // A quarter turn about Y takes +X to -Z and -Z to -X. The origin is added afterwards,
    // unrotated, giving (10, 0, -1) and (9, 0, 0).
    const Transform3D t(Basis::from_axis_angle(Y, PI / 2), Vector3(10, 0, 0));
    EXPECT_TRUE(near(t.xform(Vector3(1, 0, 0)), Vector3(10, 0, -1)));
    EXPECT_TRUE(near(t * Vector3(0, 0, -1), Vector3(9, 0, 0)));
    EXPECT_EQ(Transform3D().xform(Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TEST(Transform3D, XformInvUndoesXformEvenWithScale) {
    for (const Transform3D& t : {rigid(), affine()}) {
        const Vector3 p(0.5, -7, 3);
        // Both orders are checked. A version that merely transposed the basis would pass for the
        // rigid fixture and fail for the scaled one.
        EXPECT_TRUE(near(t.xform_inv(t.xform(p)), p, 1e-12));
        EXPECT_TRUE(near(t.xform(t.xform_inv(p)), p, 1e-12));
    }
}

TEST(Transform3D, ProductAppliesTheRightOperandFirst) {
    const Transform3D a = rigid();
    const Transform3D b = affine();
    const Vector3 p(1, -1, 2);
    EXPECT_TRUE(near((a * b).xform(p), a.xform(b.xform(p)), 1e-12));
    Transform3D c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
}

TEST(Transform3D, Inverses) {
    const Transform3D r = rigid();
    EXPECT_TRUE((r * r.inverse()).is_equal_approx(Transform3D()));
    EXPECT_TRUE((r.inverse() * r).is_equal_approx(Transform3D()));
    const Transform3D a = affine();
    EXPECT_TRUE((a * a.affine_inverse()).is_equal_approx(Transform3D()));
    EXPECT_TRUE((a.affine_inverse() * a).is_equal_approx(Transform3D()));
    // The rigid inverse is wrong for a scaled transform; affine_inverse is the one to use there.
    EXPECT_FALSE((a * a.inverse()).is_equal_approx(Transform3D()));
}

TEST(Transform3D, TranslatedAndRotatedInParentOrLocalFrame) {
    const Transform3D t(Basis::from_axis_angle(Y, PI / 2), Vector3(1, 0, 0));  // faces -x
    // The offset is added along the parent's axes, so the facing has no influence.
    EXPECT_TRUE(near(t.translated(Vector3(0, 0, -1)).origin, Vector3(1, 0, -1)));
    EXPECT_TRUE(near(t.translated_local(Vector3(0, 0, -1)).origin, Vector3(0, 0, 0)));  // one step forward

    const Transform3D turned = t.rotated(Y, PI / 2);
    // A parent-frame rotation also swings the origin around the parent's origin, from (1, 0, 0) to
    // (0, 0, -1).
    EXPECT_TRUE(near(turned.origin, Vector3(0, 0, -1)));
    EXPECT_TRUE(near(turned.basis, Basis::from_axis_angle(Y, PI)));
    const Transform3D spun = t.rotated_local(Y, PI / 2);
    // A local rotation spins in place and must leave the origin exactly unchanged. The basis
    // matches the previous case only because both turns share the Y axis.
    EXPECT_EQ(spun.origin, t.origin);
    EXPECT_TRUE(near(spun.basis, Basis::from_axis_angle(Y, PI)));

    const Transform3D s = t.scaled(Vector3(2, 2, 2));
    // Scaling in the parent frame stretches the origin too, from 1 to 2.
    EXPECT_TRUE(near(s.origin, Vector3(2, 0, 0)));
    EXPECT_TRUE(near(s.basis.get_scale(), Vector3(2, 2, 2)));
}

TEST(Transform3D, LookingAtKeepsTheOriginAndFacesTheTarget) {
    // The starting scale of 3 shows that looking_at builds a fresh orthonormal basis and discards
    // scale.
    const Transform3D t(Basis().scaled(Vector3(3, 3, 3)), Vector3(1, 1, 1));
    const Transform3D looking = t.looking_at(Vector3(4, 1, -3));
    EXPECT_EQ(looking.origin, t.origin);
    EXPECT_TRUE(orthonormal(looking.basis));
    // The offset to the target is (3, 0, -4) with length 5, and the forward direction is -Z of the
    // basis.
    EXPECT_TRUE(near(-looking.basis.z, Vector3(0.6, 0, -0.8)));
    // Straight above or below, and at its own position, it stays finite.
    for (const Vector3& target : {Vector3(1, 5, 1), Vector3(1, -5, 1), Vector3(1, 1, 1)}) {
        // A vertical offset is parallel to the Y axis, so their cross product gives no side axis;
        // at its own position there is no direction at all.
        const Transform3D l = t.looking_at(target);
        EXPECT_TRUE(l.is_finite());
        EXPECT_TRUE(orthonormal(l.basis));
    }
}

TEST(Transform3D, InterpolateBlendsRotationSphericallyAndTheRestLinearly) {
    const Transform3D from(Basis::from_axis_angle(Y, 0.2), Vector3(0, 0, 0));
    // This end differs in rotation, scale and origin at once, so each part's blend can be read
    // separately at the midpoint: angle 0.6, scale 2 and origin (2, -1, 4).
    const Transform3D to(Basis::from_axis_angle(Y, 1.0).scaled_local(Vector3(3, 3, 3)), Vector3(4, -2, 8));
    EXPECT_TRUE(from.interpolate_with(to, 0.0).is_equal_approx(from));
    EXPECT_TRUE(from.interpolate_with(to, 1.0).is_equal_approx(to));
    const Transform3D mid = from.interpolate_with(to, 0.5);
    EXPECT_TRUE(near(mid.origin, Vector3(2, -1, 4)));
    EXPECT_TRUE(near(mid.basis.get_scale(), Vector3(2, 2, 2)));
    EXPECT_TRUE(same_rotation(mid.basis.get_rotation_quaternion(), Quaternion::from_axis_angle(Y, 0.6)));
}

TEST(Transform3D, OrthonormalizedKeepsOrigin) {
    const Transform3D a = affine();
    const Transform3D o = a.orthonormalized();
    // Only the basis is cleaned of scale; the origin must come through bit for bit equal in value.
    EXPECT_EQ(o.origin, a.origin);
    EXPECT_TRUE(orthonormal(o.basis));
}
