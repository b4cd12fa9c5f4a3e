/*
 * Tests the scene nodes that mirror physics bodies: a body appears when its node is in a tree with
 * a world attached, and goes when the node leaves. The tests change nodes, step the tree, then
 * read positions back from the nodes or cast rays through the world. Control runs from the tree's
 * physics step to the world and back to the node transforms, while moves made by code run the
 * other way. Body ids are valid only while node, tree and world are joined.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_3d.h"
#include "tests/support/scene_fixture.h"

using engine::CollisionShape;
using engine::Node3D;
using engine::PhysicsWorld;
using engine::RayQuery;
using engine::RigidBody3D;
using engine::StaticBody3D;
using engine::Transform3D;
using engine::Vector3;

namespace {

// A tree with a world attached and a ground node on layer 1, top at 0.
class BodyNodes : public juego_test::TreeFixture {
protected:
    // The world is attached before the ground is added, so the ground gets its body on entering
    // the tree. The box is 0.2 high and centred at -0.1, which puts its top at 0.
    BodyNodes() {
        world.attach(tree());
        ground = add<StaticBody3D>("SueloFisico");
        ground->add_shape(CollisionShape::box({100, 0.2, 100}));
        ground->set_position({0, -0.1, 0});
    }

    // The box is 0.5 high, so at rest on the ground its centre is at 0.25, the height used by the
    // tests below. The tree owns the node; the returned pointer is for use while it stays there.
    RigidBody3D* drop_box(const Vector3& at) {
        auto* box = add<RigidBody3D>("Caja");
        box->set_global_position(at);
        box->add_shape(CollisionShape::box({0.5, 0.5, 0.5}));
        return box;
    }

    // A vertical ray of length 10 centred on p, so it crosses the ground for any p less than 5
    // above or below the top.
    static RayQuery down_from(const Vector3& p) { return RayQuery{p + Vector3(0, 5, 0), p - Vector3(0, 5, 0), 0xFFFFFFFFu, {}}; }

    // Being a member of the derived fixture, the world is destroyed before the TreeFixture base.
    PhysicsWorld world;
    StaticBody3D* ground = nullptr;
};

}  // namespace

TEST_F(BodyNodes, WorldOfTheTree) {
    EXPECT_EQ(PhysicsWorld::of(&tree()), &world);
    EXPECT_EQ(ground->get_world(), &world);
    EXPECT_EQ(ground->get_collision_layer(), 1u);
    // Layers are numbered from 1 while the stored value is a bit mask: layer 1 is bit value 1 and
    // layer 8 is 128.
    EXPECT_TRUE(ground->get_collision_layer_value(1));
    EXPECT_FALSE(ground->get_collision_layer_value(8));
    world.detach();
    EXPECT_EQ(PhysicsWorld::of(&tree()), nullptr);
}

TEST_F(BodyNodes, GroundMovedAfterEnteringIsWhereRaysFindIt) {
    // Placed after it entered the tree, before any step.
    const auto hit = world.cast_ray(down_from({3, 0, 3}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.y, 0.0, 1e-4);
    EXPECT_EQ(hit->collider.get(), ground);
}

TEST_F(BodyNodes, RigidNodeFallsWithTheTreeStepsAndRests) {
    RigidBody3D* box = drop_box({1, 2, 0});
    step_physics(120);
    EXPECT_NEAR(box->get_global_position().y, 0.25, 0.01);
    EXPECT_LT(box->get_linear_velocity().length(), 0.01);
    EXPECT_EQ(world.get_step_count(), 120u);
}

TEST_F(BodyNodes, PausedTreeAndStoppedWorldStandStill) {
    RigidBody3D* box = drop_box({0, 2, 0});
    tree().set_paused(true);
    step_physics(30);
    // Exact equality is meant: with no step simulated, nothing may write to the position, not even
    // a rounding change.
    EXPECT_EQ(box->get_global_position().y, 2.0);
    tree().set_paused(false);
    world.stop();
    step_physics(30);
    EXPECT_EQ(box->get_global_position().y, 2.0);
    world.start();
    step_physics(10);
    EXPECT_LT(box->get_global_position().y, 2.0);
    // Only the last ten steps count. The 30 taken while paused and the 30 while stopped leave the
    // counter alone.
    EXPECT_EQ(world.get_step_count(), 10u);
}

TEST_F(BodyNodes, MovedByCodeTeleportsTheBody) {
    RigidBody3D* box = drop_box({0, 0.25, 0});
    step_physics(10);
    // The box was at rest on the ground. The new node position has to win over the pose the
    // simulation holds, or the next step would put the box back.
    box->set_global_position({5, 3, 0});
    box->set_linear_velocity({});
    step_physics(1);
    EXPECT_NEAR(box->get_global_position().x, 5.0, 1e-4);
    EXPECT_GT(box->get_global_position().y, 2.9);
}

TEST_F(BodyNodes, ExceptionsAndExclusionsByNode) {
    RigidBody3D* box = drop_box({0, 1, 0});
    // With the ground excepted the box falls straight through it, so a height below -1 shows that
    // no contact was made.
    box->add_collision_exception_with(ground);
    step_physics(60);
    EXPECT_LT(box->get_global_position().y, -1.0);

    RayQuery q = down_from({10, 0, 10});
    q.exclude.push_back(ground->get_body_id());
    EXPECT_FALSE(world.cast_ray(q).has_value());
}

TEST_F(BodyNodes, ExceptionSurvivesLeavingAndReenteringTheTree) {
    auto* a = drop_box({0, 1, 0});
    a->add_collision_exception_with(ground);
    // remove_child hands over ownership, and the detached pointer keeps the node alive, so ground
    // may still be used. Its body is gone until it enters the tree again.
    auto detached = root()->remove_child(ground);
    EXPECT_FALSE(ground->get_body_id());
    root()->add_child(std::move(detached));
    ASSERT_TRUE(ground->get_body_id());
    // The exception was made with the ground's earlier body, so it has to be applied anew to the
    // one created on re-entry.
    step_physics(60);
    EXPECT_LT(a->get_global_position().y, -1.0);
}

TEST_F(BodyNodes, FreedNodeTakesItsBodyAlong) {
    const int before = world.get_body_count();
    RigidBody3D* box = drop_box({0, 2, 0});
    EXPECT_EQ(world.get_body_count(), before + 1);
    box->queue_free();
    // queue_free is deferred, so a step runs before the count is read. The box pointer must not be
    // used after this.
    step_physics(1);
    EXPECT_EQ(world.get_body_count(), before);
}

TEST_F(BodyNodes, LayerChangeAndFreezeOnANode) {
    RigidBody3D* box = drop_box({0, 0.25, 0});
    box->set_collision_layer(128);
    // 129 is 128 + 1: the box meets its own layer and the ground's layer 1, so it stays up.
    box->set_collision_mask(129);
    step_physics(30);
    EXPECT_NEAR(box->get_global_position().y, 0.25, 0.01);
    box->set_frozen(true);
    // 129 & 2 is 0, so the ground no longer holds the box. Frozen, it stays in place; once
    // released it falls.
    ground->set_collision_layer(2);  // the ground no longer meets the mask
    step_physics(30);
    EXPECT_NEAR(box->get_global_position().y, 0.25, 0.01);  // frozen where it was
    box->set_frozen(false);
    step_physics(30);
    EXPECT_LT(box->get_global_position().y, 0.0);
}

// Values set while the node has no body must be kept and handed to the body when the node enters
// the tree.
TEST_F(BodyNodes, DampingAndVelocitySetBeforeEntering) {
    auto body = std::make_unique<RigidBody3D>("Pieza");
    body->add_shape(CollisionShape::capsule(0.05, 0.2));
    body->set_linear_damp(0.4);
    body->set_linear_velocity({0, 0, -2});
    body->set_global_position({0, 5, 0});
    RigidBody3D* b = add(std::move(body));
    EXPECT_EQ(b->get_linear_velocity(), Vector3(0, 0, -2));
    step_physics(1);
    // With steps of 1/60 s, a speed of -2 covers about -0.033 in one step, and a damping of 0.4
    // takes off less than one percent.
    EXPECT_LT(b->get_global_position().z, -0.03);
}

TEST(BodyNodesWithoutWorld, BodiesAreInertAndWorldMayGoFirst) {
    juego_test::SceneHarness harness;
    auto* lone = harness.add<StaticBody3D>("Solo");
    lone->add_shape(CollisionShape::box({1, 1, 1}));
    EXPECT_FALSE(lone->get_body_id());
    EXPECT_EQ(lone->get_world(), nullptr);

    // Held by pointer so that the test can destroy the world while the tree and its nodes live on.
    auto world = std::make_unique<PhysicsWorld>();
    world->attach(harness.tree());
    auto* box = harness.add<RigidBody3D>("Caja");
    box->add_shape(CollisionShape::box({1, 1, 1}));
    EXPECT_TRUE(box->get_body_id());
    world.reset();  // the world dies before its nodes
    // The node must forget the world when it dies; the step and the free that follow would
    // otherwise reach a destroyed object.
    EXPECT_EQ(box->get_world(), nullptr);
    harness.step_physics(2);
    box->queue_free();
    harness.step_physics(1);
}

// Queries sync only after a mirrored node moved: every way of moving one
// between two rays, without a step, is seen by the second ray.
TEST_F(BodyNodes, EveryMoveBetweenTwoRaysIsSeen) {
    auto* base = add<Node3D>("Base");
    auto* tabla = base->add_child(std::make_unique<StaticBody3D>("Tabla"));
    tabla->add_shape(CollisionShape::box({1, 0.2, 1}));
    tabla->set_position({0, 1, 0});
    // Gives the height of the plank's top, or -1 when the ray misses it or meets the ground
    // instead. A result under 0.5 therefore means the plank has left that place.
    auto top_at = [&](const Vector3& p) {
        const auto hit = world.cast_ray(down_from(p));
        return hit && hit->collider.get() == tabla ? hit->position.y : -1.0;
    };
    EXPECT_NEAR(top_at({0, 0, 0}), 1.1, 1e-4);
    // Only the parent is touched, yet the plank's body has to follow: its local (0, 1, 0) becomes
    // (3, 1, 0) in the world.
    base->set_position({3, 0, 0});  // the parent moves
    EXPECT_NEAR(top_at({3, 0, 0}), 1.1, 1e-4);
    EXPECT_LT(top_at({0, 0, 0}), 0.5);
    tabla->set_position({0, 2, 0});  // moved twice before a ray
    tabla->set_global_transform(Transform3D({}, {5, 2, 0}));
    EXPECT_NEAR(top_at({5, 0, 0}), 2.1, 1e-4);
    base->set_position({-3, 0, 0});
    // The parent's move has already marked the plank as changed. This second change must still
    // reach the body: the plank ends at x = 7, which is 10 from its parent at -3.
    tabla->set_global_position({7, 1, 0});  // the node is already out of date
    EXPECT_NEAR(top_at({7, 0, 0}), 1.1, 1e-4);
    EXPECT_LT(top_at({5, 0, 0}), 0.5);
}
