/*
 * Exercises a bare PhysicsWorld without scene nodes: bodies are added from settings, the world is
 * advanced in fixed steps, and the resulting transforms and velocities are compared with values
 * worked out by hand. Each test builds its own world, so no state passes between them. Most of the
 * floors have their top at y = 0, so a resting box has its centre at half its edge length. Sixty
 * default steps make one second, which the step counts and expected falls build on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"

using engine::BodyId;
using engine::BodyMode;
using engine::CollisionShape;
using engine::PhysicsWorld;
using engine::Vector3;
using physics_test::dynamic_body;
using physics_test::run;
using physics_test::static_box;

TEST(PhysicsWorld, BoxFallsOntoStaticBoxAndRests) {
    PhysicsWorld world;
    world.add_body(static_box({10, 0.2, 10}, {0, -0.1, 0}));  // top at 0
    const BodyId box = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 2, 0}));
    run(world, 180);
    const Vector3 p = world.get_body_transform(box).origin;
    // Half the 0.5 edge above the floor's top at 0.
    EXPECT_NEAR(p.y, 0.25, 0.01);
    EXPECT_NEAR(p.x, 0.0, 0.02);
    EXPECT_NEAR(p.z, 0.0, 0.02);
    EXPECT_LT(world.get_linear_velocity(box).length(), 0.01);
}

TEST(PhysicsWorld, DampingIsAPerSecondRate) {
    PhysicsWorld::Settings no_gravity;
    no_gravity.gravity = {};
    PhysicsWorld world(no_gravity);
    auto s = dynamic_body(CollisionShape::capsule(0.1, 0.4), {0, 0, 0});
    s.linear_damp = 0.4;
    s.angular_damp = 1.8;
    const BodyId body = world.add_body(s);
    world.set_linear_velocity(body, {1, 0, 0});
    world.set_angular_velocity(body, {0, 1, 0});
    run(world, 60);
    // After 60 steps one second has passed, so the speed left is e^-0.4, about 0.670, and the spin
    // e^-1.8, about 0.165. The tolerance is tight enough to tell rates apart: scaling the spin by
    // 1 - 1.8/60 at each step would leave about 0.161 and fail.
    EXPECT_NEAR(world.get_linear_velocity(body).x, std::exp(-0.4), 2e-3);
    EXPECT_NEAR(world.get_angular_velocity(body).y, std::exp(-1.8), 2e-3);
}

TEST(PhysicsWorld, BodiesStayAwakeWhileSlow) {
    // A body at the top of a throw is nearly still; it must not fall asleep there.
    PhysicsWorld world;
    world.add_body(static_box({10, 0.2, 10}, {0, -0.1, 0}));
    // Starts at its resting height, half of 0.2, so the first run only lets it settle before the
    // throw.
    const BodyId box = world.add_body(dynamic_body(CollisionShape::box({0.2, 0.2, 0.2}), {0, 0.1, 0}));
    run(world, 120);
    world.set_linear_velocity(box, {0, 0.3, 0});
    run(world, 120);
    EXPECT_NEAR(world.get_body_transform(box).origin.y, 0.1, 0.01);
    EXPECT_GT(world.get_step_count(), 0u);
}

TEST(PhysicsWorld, BounceMakesABoxRebound) {
    double peak[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        PhysicsWorld world;
        auto floor = static_box({10, 0.2, 10}, {0, -0.1, 0});
        // The floor has the same bounce in both rounds, so only the box's own value, 0.0 or 0.8,
        // makes the difference.
        floor.bounce = 1.0;
        world.add_body(floor);
        auto s = dynamic_body(CollisionShape::box({0.2, 0.2, 0.2}), {0, 1.1, 0});
        s.bounce = i == 0 ? 0.0 : 0.8;
        const BodyId box = world.add_body(s);
        bool landed = false;
        for (int n = 0; n < 120; ++n) {
            world.step(world.settings().step);
            const double y = world.get_body_transform(box).origin.y;
            // The centre rests at 0.1, so below 0.13 counts as landed. Heights are recorded only
            // from then on; otherwise the start at 1.1 would be taken as the peak.
            if (y < 0.13) landed = true;
            if (landed) peak[i] = std::max(peak[i], y);
        }
    }
    EXPECT_LT(peak[0], 0.15);
    // Leaving at 0.8 of the impact speed regains 0.64 of the 1 m drop, a peak near 0.74. The bound
    // leaves room for losses.
    EXPECT_GT(peak[1], 0.4);
}

TEST(PhysicsWorld, StoppedWorldStandsStill) {
    PhysicsWorld world;
    const BodyId box = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 2, 0}));
    world.stop();
    run(world, 30);
    // Exact comparison, because a stopped world must ignore step calls altogether; the step count
    // stays at zero too.
    EXPECT_EQ(world.get_body_transform(box).origin.y, 2.0);
    EXPECT_EQ(world.get_step_count(), 0u);
    world.start();
    run(world, 30);
    // Half a second of free fall at about 9.8 m/s² covers some 1.2 m and reaches 4.9 m/s, so both
    // bounds hold only if the fall began afresh from rest at 2.0.
    EXPECT_LT(world.get_body_transform(box).origin.y, 1.0);
    EXPECT_LT(world.get_linear_velocity(box).y, -4.0);
}

namespace {

// A box dropped through a floor: where does it end up?
double drop_height(uint32_t floor_layer, uint32_t floor_mask, uint32_t box_layer, uint32_t box_mask,
                   bool exception) {
    PhysicsWorld world;
    auto floor = static_box({10, 0.2, 10}, {0, -0.1, 0}, floor_layer);
    floor.collision_mask = floor_mask;
    const BodyId f = world.add_body(floor);
    auto s = dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 1, 0});
    s.collision_layer = box_layer;
    s.collision_mask = box_mask;
    const BodyId box = world.add_body(s);
    if (exception) world.add_collision_exception(box, f);
    // In 1.5 s a box that meets nothing falls some 11 m, while a stopped one rests at 0.25, so the
    // two outcomes cannot be confused.
    run(world, 90);
    return world.get_body_transform(box).origin.y;
}

}  // namespace

TEST(PhysicsWorld, LayersMasksAndExceptionsFilterContacts) {
    struct Case {
        const char* name;
        uint32_t floor_layer, floor_mask, box_layer, box_mask;
        bool exception, rests;
    };
    // A contact needs just one side's mask to include the other's layer. In the ragdoll case 129 &
    // 1 is nonzero though the floor's 1 & 128 is zero; in the fourth case both 128 & 1 and 1 & 128
    // are zero, so the box falls through. An exception overrules matching masks.
    const Case cases[] = {
        {"same layer", 1, 1, 1, 1, false, true},
        {"ragdoll on the ground: only the body's mask meets", 1, 1, 128, 129, false, true},
        {"only the floor's mask meets", 2, 128, 128, 0, false, true},
        {"no layer meets a mask", 1, 1, 128, 128, false, false},
        {"exception", 1, 1, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double y = drop_height(c.floor_layer, c.floor_mask, c.box_layer, c.box_mask, c.exception);
        if (c.rests) {
            EXPECT_NEAR(y, 0.25, 0.02);
        } else {
            EXPECT_LT(y, -1.0);
        }
    }
}

TEST(PhysicsWorld, ChangedMaskAndRemovedExceptionTakeEffect) {
    PhysicsWorld world;
    const BodyId floor = world.add_body(static_box({10, 0.2, 10}, {0, -0.1, 0}));
    auto s = dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 0.26, 0});
    const BodyId a = world.add_body(s);
    // Two metres aside, so the boxes of edge 0.5 never touch and each depends on the floor alone.
    s.transform.origin.x = 2;
    const BodyId b = world.add_body(s);
    run(world, 10);  // both resting, their pairs with the floor exist
    world.set_collision_mask(a, 0);
    // Clearing the mask is not enough: the floor's own mask could still meet the old layer, since
    // one side suffices. The other box keeps its layer and mask and relies on the exception.
    world.set_collision_layer(a, 2);
    world.add_collision_exception(b, floor);
    run(world, 60);
    // Had the contacts from the first run been kept, both boxes would still rest at 0.25.
    EXPECT_LT(world.get_body_transform(a).origin.y, -1.0);
    EXPECT_LT(world.get_body_transform(b).origin.y, -1.0);
    EXPECT_EQ(world.get_collision_layer(a), 2u);
    EXPECT_EQ(world.get_collision_mask(a), 0u);
}

TEST(PhysicsWorld, RemovedBodyLeavesNoDanglingException) {
    PhysicsWorld world;
    const BodyId floor = world.add_body(static_box({10, 0.2, 10}, {0, -0.1, 0}));
    const BodyId a = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 1, 0}));
    const BodyId b = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 3, 0}));
    world.add_collision_exception(a, b);
    // The exception still names this body when it goes; the remaining box must then simulate
    // normally and land on the floor.
    world.remove_body(b);
    run(world, 90);
    EXPECT_NEAR(world.get_body_transform(a).origin.y, 0.25, 0.02);
    EXPECT_EQ(world.get_body_count(), 2);
    (void)floor;
}

TEST(PhysicsWorld, NonFiniteInputIsRefused) {
    PhysicsWorld world;
    const double nan = std::nan("");
    // A refused body yields an id that tests false. The placement is checked here, the shape's
    // dimensions in the next call.
    EXPECT_FALSE(world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {nan, 0, 0})));
    EXPECT_FALSE(world.add_body(dynamic_body(CollisionShape::capsule(nan, 1.0), {0, 0, 0})));
    const BodyId box = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 2, 0}));
    // Both setters must leave the box as it was, since a single NaN would spread through its state
    // during the run.
    world.set_body_transform(box, engine::Transform3D(engine::Basis(), {0, nan, 0}));
    world.set_linear_velocity(box, {nan, 0, 0});
    run(world, 10);
    EXPECT_TRUE(world.get_body_transform(box).is_finite());
    // Only the valid box counts; the two refused bodies left nothing behind.
    EXPECT_EQ(world.get_body_count(), 1);
}

TEST(PhysicsWorld, AWorldOfStaticBodiesStillServesBodiesAddedLater) {
    // Long stretches with only the ground, a move of it meanwhile, then a box
    // (and later one more after the first left): each lands on the moved ground.
    PhysicsWorld world;
    const BodyId ground = world.add_body(static_box({10, 0.2, 10}, {0, -0.1, 0}));
    run(world, 120);
    world.set_body_transform(ground, engine::Transform3D(engine::Basis(), {0, 0.9, 0}));  // top at 1
    run(world, 60);
    // Checks that queries already see the moved ground while the world holds no dynamic body.
    engine::RayQuery q{{0, 5, 0}, {0, -5, 0}, 0xFFFFFFFFu, {}};
    auto hit = world.cast_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.y, 1.0, 1e-4);
    for (int round = 0; round < 2; ++round) {
        const BodyId box = world.add_body(dynamic_body(CollisionShape::box({0.5, 0.5, 0.5}), {0, 3, 0}));
        run(world, 180);
        // The moved top at 1 plus half the box's edge, 0.25.
        EXPECT_NEAR(world.get_body_transform(box).origin.y, 1.25, 0.01) << "round " << round;
        // Leaves only the ground again, so the second round repeats the change from a purely
        // static world to one with a falling body.
        world.remove_body(box);
        run(world, 30);
    }
}
