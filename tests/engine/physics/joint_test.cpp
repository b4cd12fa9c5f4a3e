/*
 * Tests hinge and six-degree joints directly on a PhysicsWorld, without scene nodes. Single rods
 * hang from a pivot and swing under gravity until a limit stops them, with the angle measured from
 * the starting direction. A chain of five capsules, built by one shared helper, is dropped to
 * check that joints hold through a landing and that equal runs give equal results. Each run has
 * its own world, and joints are added after the bodies they name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"

using engine::Basis;
using engine::BodyId;
using engine::BodyMode;
using engine::BodySettings;
using engine::CollisionShape;
using engine::PhysicsWorld;
using engine::Transform3D;
using engine::Vector3;
using engine::math::PI;
using physics_test::run;
using physics_test::static_box;

namespace {

// signed_angle_to returns radians, while the joint limits are given in degrees.
constexpr double kRadToDeg = 180.0 / PI;

// Angles are signed about the frame's z. A rod along +x falls towards -y, a turn of -90 about z,
// so it meets the lower limit; a rod along -x falls with a positive turn and meets the upper one.
struct HingeCase {
    const char* name;
    Basis frame;      // hinge axis = frame z
    Vector3 rod_dir;  // horizontal; gravity swings it down
    double lower, upper;
    double expected;  // degrees about the hinge axis, from the start
    bool pinned = false;  // no anchor body: held by the world
};

}  // namespace

TEST(Joints, HingeLimitsHoldAgainstGravity) {
    // A quarter turn about y carries z onto x. About that axis a rod along +z falls with a
    // positive angle and stops at 8, while one along -z falls the other way, and -90 is within its
    // -115 limit.
    const Basis about_x = Basis::from_axis_angle({0, 1, 0}, PI / 2);  // frame z along world x
    const std::vector<HingeCase> cases = {
        {"stops at the lower limit", Basis(), {1, 0, 0}, -30, 10, -30},
        {"stops at a lower limit above the start", Basis(), {1, 0, 0}, -10, 30, -10},
        {"free within wide limits hangs down", Basis(), {1, 0, 0}, -170, 170, -90},
        {"limb hinge about x stops at +8", about_x, {0, 0, 1}, -115, 8, 8},
        {"limb hinge bends back to the far limit", about_x, {0, 0, -1}, -115, 8, -90},
        {"pinned to the world", Basis(), {1, 0, 0}, -30, 10, -30, true},
        {"pinned to the world, upper limit", Basis(), {-1, 0, 0}, -10, 30, 30, true},
    };
    for (const HingeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        // The anchor sits at the pivot itself and is static, so the joint has a fixed body to hold
        // on to.
        const BodyId anchor = world.add_body(static_box({0.1, 0.1, 0.1}, {0, 2, 0}, 2));
        BodySettings rod;
        rod.mode = BodyMode::Dynamic;
        rod.mass = 1.5;
        rod.angular_damp = 3.0;
        rod.linear_damp = 3.0;
        rod.collision_layer = 128;
        // With an empty mask and a layer of its own the rod touches nothing, so the joint alone
        // decides where it stops.
        rod.collision_mask = 0;
        // looking_at points the body's -z along rod_dir. The rod is 0.6 long and its centre lies
        // 0.3 out, so its near end falls on the pivot at (0, 2, 0).
        rod.transform = Transform3D(Basis::looking_at(c.rod_dir), Vector3(0, 2, 0) + c.rod_dir * 0.3);
        rod.shapes = {CollisionShape::box({0.05, 0.05, 0.6})};
        const BodyId b = world.add_body(rod);
        engine::HingeJointSettings hinge;
        // A default BodyId stands for the world, which pins the rod without an anchor.
        hinge.a = c.pinned ? BodyId{} : anchor;
        hinge.b = b;
        hinge.frame = Transform3D(c.frame, {0, 2, 0});
        hinge.lower_degrees = c.lower;
        hinge.upper_degrees = c.upper;
        ASSERT_TRUE(world.add_hinge_joint(hinge));
        const Vector3 axis = c.frame.z;
        double worst_past = 0;
        for (int i = 0; i < 300; ++i) {
            world.step(world.settings().step);
            const Vector3 dir = -world.get_body_transform(b).basis.z;
            const double angle = c.rod_dir.signed_angle_to(dir, axis) * kRadToDeg;
            // Both differences are negative inside the limits, so the starting 0 stands. With a
            // lower limit of -30, an angle of -32 gives 2. It is taken at each step because the
            // final pose would not show an overshoot that swung back.
            worst_past = std::max({worst_past, c.lower - angle, angle - c.upper});
        }
        const Transform3D t = world.get_body_transform(b);
        const Vector3 dir = -t.basis.z;
        EXPECT_NEAR(c.rod_dir.signed_angle_to(dir, axis) * kRadToDeg, c.expected, 1.5);
        EXPECT_LT(worst_past, 3.0);  // never swings far past a limit
        // The pivot stays where it was.
        EXPECT_LT((t.origin - dir * 0.3).distance_to({0, 2, 0}), 0.01);
    }
}

TEST(Joints, HingeOnUnknownBodyIsRefused) {
    PhysicsWorld world;
    engine::HingeJointSettings hinge;
    // No body was added to this world, so the id names nothing and the joint must be refused.
    hinge.b = BodyId{42};
    EXPECT_FALSE(world.add_hinge_joint(hinge));
    engine::SixDofJointSettings six;
    six.b = world.add_body(static_box({1, 1, 1}, {}));
    // Joining a body to itself is refused too, even though the id is valid.
    six.a = six.b;
    EXPECT_FALSE(world.add_six_dof_joint(six));
}

namespace {

// Five capsules lying along x at height `h`, each joined to the previous at
// their touching ends: six-degree joints with limits, the middle one a hinge.
struct Chain {
    std::vector<BodyId> links;
    std::vector<Vector3> joint_points;
};

constexpr double kLinkLength = 0.3;
constexpr double kLinkRadius = 0.05;

Chain build_chain(PhysicsWorld& world, double h) {
    Chain chain;
    // Minus a quarter turn about z carries y onto x, so a link's upper end, at local +y, points to
    // the next link.
    const Basis along_x = Basis::from_axis_angle({0, 0, 1}, -PI / 2);  // capsule y -> world x
    for (int i = 0; i < 5; ++i) {
        BodySettings s;
        s.mode = BodyMode::Dynamic;
        // Centres are one link length apart, at x = 0.15, 0.45 and so on. The 0.02 shift in z per
        // link keeps the chain from being perfectly straight.
        s.transform = Transform3D(along_x, {kLinkLength * (i + 0.5), h, 0.02 * i});
        s.shapes = {CollisionShape::capsule(kLinkRadius, kLinkLength)};
        s.mass = 2.0 - 0.2 * i;
        s.friction = 0.85;
        s.linear_damp = 0.4;
        s.angular_damp = 1.8;
        s.collision_layer = 128;
        // 129 covers the links' own layer 128 and the ground's layer 1, so links can hit each
        // other as well as the ground.
        s.collision_mask = 129;
        chain.links.push_back(world.add_body(s));
        // The first link has none before it to join.
        if (i == 0) continue;
        // The point is halfway between the two centres: for i = 2 these lie at z = 0.02 and 0.04,
        // which gives z = 0.03 and x = 0.6.
        const Vector3 point(kLinkLength * i, h, 0.02 * i - 0.01);
        chain.joint_points.push_back(point);
        if (i == 2) {
            engine::HingeJointSettings hinge;
            hinge.a = chain.links[i - 1];
            hinge.b = chain.links[i];
            // along_x leaves z where it was; the quarter turn about y then brings it, and so the
            // hinge axis, onto world x.
            hinge.frame = Transform3D(Basis::from_axis_angle({0, 1, 0}, PI / 2) * along_x, point);
            hinge.lower_degrees = -115;
            hinge.upper_degrees = 8;
            world.add_hinge_joint(hinge);
        } else {
            engine::SixDofJointSettings six;
            six.a = chain.links[i - 1];
            six.b = chain.links[i];
            // In this frame y runs along the chain, so the 12 degree limits hold the twist and the
            // 30 degree ones the two bends.
            six.frame = Transform3D(along_x, point);
            six.angular_lower_degrees = {-30, -12, -30};
            six.angular_upper_degrees = {30, 12, 30};
            world.add_six_dof_joint(six);
        }
        // Joined links touch at their ends and share a colliding layer. Without the exception
        // their contact would push against the joint.
        world.add_collision_exception(chain.links[i - 1], chain.links[i]);
    }
    return chain;
}

std::vector<Transform3D> poses(const PhysicsWorld& world, const Chain& chain) {
    std::vector<Transform3D> out;
    for (BodyId b : chain.links) out.push_back(world.get_body_transform(b));
    return out;
}

}  // namespace

TEST(Joints, CapsuleChainFallsAndSettlesOnTheGround) {
    PhysicsWorld world;
    world.add_body(static_box({20, 0.2, 20}, {0, -0.1, 0}));  // layer 1, top at 0
    const Chain chain = build_chain(world, 1.2);
    // Tip the chain so it lands unevenly.
    world.set_angular_velocity(chain.links[0], {0.5, 0.0, 2.0});

    // Seconds of unbroken rest. One moving link sets it back to 0, so a brief pause, such as the
    // top of a bounce, does not count as settled.
    double quiet = 0;
    // Starts above the height of the chain so that the first reading replaces it.
    double lowest = 10;
    // Stays at -1 until the chain has settled, which also ends the loop. At 60 steps a second, 0.2
    // s is about 12 quiet steps in a row.
    int settled_at = -1;
    for (int i = 0; i < 360 && settled_at < 0; ++i) {
        world.step(world.settings().step);
        bool still = true;
        for (BodyId b : chain.links) {
            const Vector3 p = world.get_body_transform(b).origin;
            lowest = std::min(lowest, p.y);
            still = still && world.get_linear_velocity(b).length() < 0.12 &&
                    world.get_angular_velocity(b).length() < 0.35;
        }
        quiet = still ? quiet + world.settings().step : 0;
        if (quiet >= 0.2) settled_at = i;
    }
    ASSERT_GE(settled_at, 0) << "still moving after 6 s";
    EXPECT_GT(settled_at, 30);  // it did fall first
    // Tracks the lowest link centre. A capsule lying flat has its centre one radius, 0.05, above
    // the ground, so this allows a sinking of 0.01.
    EXPECT_GT(lowest, kLinkRadius - 0.01) << "a link sank into the ground";
    // The joints held the links together.
    const auto p = poses(world, chain);
    for (int i = 1; i < 5; ++i) {
        // The ends in local space are at plus and minus half the length along y. Carried to world
        // space, neighbouring ends should still meet; 0.03 allows for some give in the joints.
        const Vector3 end_prev = p[i - 1].xform({0, kLinkLength / 2, 0});
        const Vector3 start_next = p[i].xform({0, -kLinkLength / 2, 0});
        EXPECT_LT(end_prev.distance_to(start_next), 0.03) << "joint " << i;
    }
}

TEST(Joints, SameStepsGiveTheSameResult) {
    // Builds a fresh world for each run, so nothing from the first simulation can influence the
    // second.
    auto simulate = [](int steps) {
        PhysicsWorld world;
        world.add_body(static_box({20, 0.2, 20}, {0, -0.1, 0}));
        const Chain chain = build_chain(world, 1.0);
        world.set_angular_velocity(chain.links[0], {0.5, 0.0, 2.0});
        run(world, steps);
        return poses(world, chain);
    };
    const auto first = simulate(200);
    const auto second = simulate(200);
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, with no tolerance: equal steps from equal starts must give identical
    // numbers.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "link " << i;
    // One step fewer must give another pose. This shows that the chain is still changing at step
    // 200 and that the comparison above would notice a difference.
    EXPECT_NE(simulate(199)[4], first[4]);
}

TEST(Joints, SixDofAngularLimitsHoldAboutEachAxis) {
    struct Case {
        const char* name;
        Vector3 rod_dir, axis;  // gravity swings the rod about `axis`
        Vector3 lower, upper;   // degrees about the frame's x, y, z
        double expected;
        bool pinned = false;
    };
    // The tested axis has the wide limits and the other two are held to 5 degrees. A rod along +x
    // falls with a negative angle about z and stops at -20; along -x it falls the other way and
    // stops at 25.
    const Case cases[] = {
        {"about z, lower limit", {1, 0, 0}, {0, 0, 1}, {-5, -5, -20}, {5, 5, 10}, -20},
        {"about z, upper bound above the start", {-1, 0, 0}, {0, 0, 1}, {-5, -5, -10}, {5, 5, 25}, 25},
        {"about x, lower limit", {0, 0, -1}, {1, 0, 0}, {-35, -5, -5}, {10, 5, 5}, -35},
        {"about x, upper limit", {0, 0, 1}, {1, 0, 0}, {-10, -5, -5}, {18, 5, 5}, 18},
        {"pinned, about z", {1, 0, 0}, {0, 0, 1}, {-5, -5, -20}, {5, 5, 10}, -20, true},
        {"pinned, about x", {0, 0, 1}, {1, 0, 0}, {-10, -5, -5}, {18, 5, 5}, 18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const BodyId anchor = world.add_body(static_box({0.1, 0.1, 0.1}, {0, 2, 0}, 2));
        BodySettings rod;
        rod.mode = BodyMode::Dynamic;
        rod.angular_damp = 3.0;
        rod.linear_damp = 3.0;
        rod.collision_layer = 128;  // clear of the anchor
        rod.collision_mask = 0;
        rod.transform = Transform3D(Basis::looking_at(c.rod_dir), Vector3(0, 2, 0) + c.rod_dir * 0.3);
        rod.shapes = {CollisionShape::box({0.05, 0.05, 0.6})};
        const BodyId b = world.add_body(rod);
        engine::SixDofJointSettings six;
        six.a = c.pinned ? BodyId{} : anchor;
        six.b = b;
        // An identity basis makes the frame's axes the world's, so the limits apply directly about
        // world x, y and z.
        six.frame = Transform3D(Basis(), {0, 2, 0});
        six.angular_lower_degrees = c.lower;
        six.angular_upper_degrees = c.upper;
        ASSERT_TRUE(world.add_six_dof_joint(six));
        // Long enough for the damped rod to come to rest against its limit; only the final pose is
        // checked here.
        run(world, 300);
        const Transform3D t = world.get_body_transform(b);
        const Vector3 dir = -t.basis.z;
        EXPECT_NEAR(c.rod_dir.signed_angle_to(dir, c.axis) * kRadToDeg, c.expected, 1.5);
        // Stepping back 0.3 from the centre along the rod gives its near end, which must still be
        // at the pivot. A rod could otherwise have the right angle after drifting off the joint.
        EXPECT_LT((t.origin - dir * 0.3).distance_to({0, 2, 0}), 0.01);
    }
}
