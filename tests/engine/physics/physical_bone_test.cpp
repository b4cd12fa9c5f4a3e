/*
 * Drives a chain of physics bodies, built on a made-up four-bone skeleton, through its life: idle,
 * started, falling, stopped and freed. The fixture attaches a world to the scene tree, lays a
 * ground whose top is at y = 0 and gives bones 0 to 2 a capsule each, jointed to the one before.
 * The tests expect the bodies to move only between start_simulation and stop_simulation, and turn
 * them back into bone poses to compare with the skeleton. The last test builds a simulator with no
 * bone source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/physical_bone_3d.h"
#include "engine/physics/physics_world.h"
#include "tests/support/scene_fixture.h"

using engine::Basis;
using engine::CollisionShape;
using engine::PhysicalBone3D;
using engine::PhysicalBoneSimulator3D;
using engine::PhysicsWorld;
using engine::StaticBody3D;
using engine::Transform3D;
using engine::Vector3;
using engine::math::PI;

namespace {

// Just enough of a skeleton for the adapter: four bones in a row along +x,
// each bone's y axis pointing along the row.
struct RowSkeleton {
    Transform3D placement;
    int get_bone_count() const { return 4; }
    // Bone 0 gets -1, meaning no parent.
    int get_bone_parent(int bone) const { return bone - 1; }
    Transform3D get_bone_global_pose(int bone) const {
        // Turning -90° about z takes the local y axis (0, 1, 0) to (1, 0, 0). Poses are in
        // skeleton space; placement is not applied here.
        return Transform3D(Basis::from_axis_angle({0, 0, 1}, -PI / 2), {0.3 * bone, 0, 0});
    }
    const Transform3D& get_global_transform() const { return placement; }
};

// Must equal the 0.3 spacing in get_bone_global_pose, or the joints would no longer sit where one
// bone ends and the next starts.
constexpr double kLength = 0.3;

void expect_near(const Transform3D& a, const Transform3D& b, double tol) {
    for (int i = 0; i < 3; ++i) EXPECT_LT(a.basis[i].distance_to(b.basis[i]), tol) << "axis " << i;
    EXPECT_LT(a.origin.distance_to(b.origin), tol);
}

class Ragdoll : public juego_test::TreeFixture {
protected:
    Ragdoll() {
        world.attach(tree());
        auto* ground = add<StaticBody3D>("Suelo");
        ground->add_shape(CollisionShape::box({20, 0.2, 20}));
        ground->set_position({0, -0.1, 0});

        skeleton.placement.origin = {2, 1, 0};
        simulator = add<PhysicalBoneSimulator3D>("CuerpoSinFuerza");
        simulator->set_bone_source(std::make_unique<engine::SkeletonBoneSource<RowSkeleton>>(skeleton));
        // Bones 0..2 get bodies; bone 3 has none.
        for (int bone = 0; bone < 3; ++bone) {
            auto* b = simulator->add_child<PhysicalBone3D>("Fisica_" + std::to_string(bone));
            b->set_bone(bone);
            // The capsule's centre lies half a bone along the bone's y axis, so the body spans the
            // bone from start to end.
            b->set_body_offset(Transform3D(Basis(), {0, kLength / 2, 0}));
            b->add_shape(CollisionShape::capsule(0.05, kLength));
            b->set_collision_layer(128);
            // 129 is 128 + 1: the bodies look for each other's layer as well as for layer value 1.
            b->set_collision_mask(129);
            b->set_friction(0.85);
            b->set_linear_damp(0.4);
            b->set_angular_damp(1.8);
            if (bone == 1) {
                b->set_joint_type(PhysicalBone3D::JointType::Hinge);
                // Half a length back from the body's centre cancels the body offset (0.15 - 0.15 =
                // 0), so the joint lands on the bone's own origin.
                b->set_joint_offset(Transform3D(Basis::from_axis_angle({0, 1, 0}, PI / 2), {0, -kLength / 2, 0}));
                b->set_hinge_limits(-115, 8);
            } else if (bone == 2) {
                b->set_joint_type(PhysicalBone3D::JointType::SixDof);
                b->set_joint_offset(Transform3D(Basis(), {0, -kLength / 2, 0}));
                b->set_angular_limits({-30, -12, -30}, {30, 12, 30});
            }
            bodies.push_back(b);
            // Neighbouring capsules meet end to end at the joint, where contacts between them
            // would work against it. Bones 0 and 2 may still collide.
            if (bone > 0) b->add_collision_exception_with(bodies[bone - 1]);
        }
    }

    PhysicsWorld world;
    RowSkeleton skeleton;
    PhysicalBoneSimulator3D* simulator = nullptr;
    // Indexed by bone number, since the constructor fills it in bone order.
    std::vector<PhysicalBone3D*> bodies;
};

}  // namespace

TEST_F(Ragdoll, BodiesHoldStillUntilStarted) {
    const Vector3 before = bodies[0]->get_global_position();
    step_physics(30);
    EXPECT_EQ(bodies[0]->get_global_position(), before);
    EXPECT_FALSE(simulator->is_simulating());
    EXPECT_EQ(simulator->get_bones().size(), 3u);
    EXPECT_EQ(simulator->find_body(3), nullptr);
}

TEST_F(Ragdoll, StartPlacesBodiesOnTheirBones) {
    ASSERT_TRUE(simulator->start_simulation());
    EXPECT_TRUE(simulator->is_simulating());
    // Bone 0 starts at the placement {2, 1, 0}, and the 0.15 offset along its y axis points to +x.
    EXPECT_LT(bodies[0]->get_global_position().distance_to({2.15, 1, 0}), 1e-6);
    for (int bone = 0; bone < 3; ++bone) {
        SCOPED_TRACE(bone);
        // The right-hand pose leaves out placement, so the conversion has to undo both the
        // skeleton's placement and the body offset.
        expect_near(simulator->get_bone_pose_from_body(*bodies[bone]), skeleton.get_bone_global_pose(bone), 1e-6);
    }
}

TEST_F(Ragdoll, FallsOntoTheGroundWithItsJointsHeld) {
    ASSERT_TRUE(simulator->start_simulation());
    step_physics(240);
    for (int bone = 0; bone < 3; ++bone) {
        SCOPED_TRACE(bone);
        const Vector3 p = bodies[bone]->get_global_position();
        // A capsule of radius 0.05 lying flat has its centre at 0.05. One standing upright would
        // be at 0.15 and fail the upper bound.
        EXPECT_GT(p.y, 0.04);
        EXPECT_LT(p.y, 0.1);
        EXPECT_LT(bodies[bone]->get_linear_velocity().length(), 0.12);
    }
    // Each jointed bone still starts where its parent bone ends.
    for (int bone = 1; bone < 3; ++bone) {
        const Transform3D parent = simulator->get_bone_pose_from_body(*bodies[bone - 1]);
        const Transform3D child = simulator->get_bone_pose_from_body(*bodies[bone]);
        // In the skeleton's own pose the gap is zero: bone 0 ends at x = 0.3, where bone 1 starts.
        // The 0.03 allows for some give in the joints.
        EXPECT_LT(parent.xform({0, kLength, 0}).distance_to(child.origin), 0.03) << "bone " << bone;
    }
}

TEST_F(Ragdoll, StopFreezesTheBodiesWhereTheyAre) {
    ASSERT_TRUE(simulator->start_simulation());
    step_physics(20);  // mid-fall
    simulator->stop_simulation();
    // Read after the stop, so the exact comparison below catches even the slightest later
    // movement.
    const Vector3 at = bodies[2]->get_global_position();
    step_physics(30);
    EXPECT_EQ(bodies[2]->get_global_position(), at);
    EXPECT_EQ(bodies[2]->get_linear_velocity(), Vector3());
    EXPECT_FALSE(simulator->is_simulating());
}

TEST_F(Ragdoll, FreeingTheSimulatorTakesBodiesAndJoints) {
    // Already includes the three bone bodies, though nothing has started yet; the ground must be
    // left over at the end.
    const int before = world.get_body_count();
    ASSERT_TRUE(simulator->start_simulation());
    simulator->queue_free();
    step_physics(2);
    EXPECT_EQ(world.get_body_count(), before - 3);
}

TEST(RagdollWithoutSource, DoesNotStart) {
    juego_test::SceneHarness harness;
    PhysicsWorld world;
    world.attach(harness.tree());
    auto* simulator = harness.add<PhysicalBoneSimulator3D>("CuerpoSinFuerza");
    auto* b = simulator->add_child<PhysicalBone3D>("Fisica_Hips");
    b->set_bone(0);
    b->add_shape(CollisionShape::capsule(0.12, 0.24));
    EXPECT_FALSE(simulator->start_simulation());
    // The child has a bone number and a shape, yet is not listed without a source. With one, the
    // fixture's bodies are listed even before a start.
    EXPECT_TRUE(simulator->get_bones().empty());
}
