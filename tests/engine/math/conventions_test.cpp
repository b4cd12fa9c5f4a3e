// The axis and angle conventions the game is written against, checked across types.
#include <gtest/gtest.h>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math::PI;
using math_test::near;

namespace {

// The front of a model and of a view is -z, so a heading of 0 faces this way.
const Vector3 kForward(0, 0, -1);

// No entry has a height, since a heading can only describe horizontal directions. The lengths
// differ on purpose, and (0, 0, 1) sits at the half turn, where the angle may come out as either
// PI or -PI.
const Vector3 kHorizontalDirs[] = {
    {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {3, 0, -4}, {-0.2, 0, 0.9}, {-5, 0, -0.01},
};

}  // namespace

TEST(Conventions, YawFromHeadingTurnsTheModelFrontOntoTheDirection) {
    for (const Vector3& d : kHorizontalDirs) {
        // For (1, 0, 0) the heading is -PI/2: positive yaw turns left, so facing right is
        // negative. The three checks below take the angle back to a direction through Basis,
        // Quaternion and the plain helper.
        const double heading = math::heading_toward(d);
        const Vector3 front = Basis::from_euler(Vector3(0, heading, 0)).xform(kForward);
        EXPECT_TRUE(near(front, d.normalized(), 1e-12)) << math_test::show(d);
        EXPECT_TRUE(near(Quaternion::from_euler(Vector3(0, heading, 0)).xform(kForward), d.normalized(), 1e-12));
        EXPECT_TRUE(near(math::direction_from_heading(heading), d.normalized(), 1e-12));
    }
}

TEST(Conventions, LookingAtAHorizontalDirectionIsThatYaw) {
    for (const Vector3& d : kHorizontalDirs) {
        EXPECT_TRUE(near(Basis::looking_at(d), Basis::from_euler(Vector3(0, math::heading_toward(d), 0)), 1e-12))
            << math_test::show(d);
    }
}

TEST(Conventions, PositivePitchRaisesTheFrontAndPositiveYawTurnsLeft) {
    EXPECT_TRUE(near(Basis::from_euler(Vector3(PI / 2, 0, 0)).xform(kForward), Vector3(0, 1, 0)));
    EXPECT_TRUE(near(Basis::from_euler(Vector3(0, PI / 2, 0)).xform(kForward), Vector3(-1, 0, 0)));
    EXPECT_TRUE(near(Basis::from_euler(Vector3(0, 0, PI / 2)).xform(Vector3(1, 0, 0)), Vector3(0, 1, 0)));
}

TEST(Conventions, TransformLookingAtFacesTheTargetWithItsFront) {
    // The argument is a point, not a direction: from (2, 0, 2) to (2, 0, -8) is (0, 0, -10),
    // already the front, so no turn is needed.
    const Transform3D t = Transform3D(Basis(), Vector3(2, 0, 2)).looking_at(Vector3(2, 0, -8));
    EXPECT_TRUE(near(t.basis, Basis()));
    const Transform3D s = Transform3D(Basis(), Vector3(0, 0, 0)).looking_at(Vector3(5, 0, 0));
    // The origin is zero here, so transforming the point gives the bare direction.
    EXPECT_TRUE(near(s.xform(kForward), Vector3(1, 0, 0)));
    EXPECT_NEAR(math::heading_toward(-s.basis.z), -PI / 2, 1e-12);
}
