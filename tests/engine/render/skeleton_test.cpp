#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using render_test::expect_near;

namespace {

const Vector3 kZ(0, 0, 1);

// A two-bone limb standing on +y: "brazo" at the origin, "antebrazo" 1 m up.
struct Limb : ::testing::Test {
    Skeleton3D skeleton;
    int upper = skeleton.add_bone("brazo");
    int lower = skeleton.add_bone("antebrazo", upper, Transform3D(Basis(), Vector3(0, 1, 0)));
};

TEST_F(Limb, FindsBonesAndParents) {
    EXPECT_EQ(skeleton.get_bone_count(), 2);
    EXPECT_EQ(skeleton.find_bone("antebrazo"), lower);
    EXPECT_EQ(skeleton.find_bone("mano"), -1);
    EXPECT_EQ(skeleton.get_bone_parent(lower), upper);
    EXPECT_EQ(skeleton.get_bone_children(upper), std::vector<int>{lower});
    EXPECT_EQ(skeleton.get_parentless_bones(), std::vector<int>{upper});
    // A bone may not become its own ancestor.
    EXPECT_FALSE(skeleton.set_bone_parent(upper, lower));
    EXPECT_EQ(skeleton.get_bone_parent(upper), -1);
}

// Names are looked up from an index: it follows renames, new bones and a
// clear, and a name two bones share gives the first of them.
TEST_F(Limb, FindBoneFollowsRenamesNewBonesAndClears) {
    EXPECT_EQ(skeleton.find_bone("brazo"), upper);
    skeleton.set_bone_name(upper, "hombro");
    EXPECT_EQ(skeleton.find_bone("brazo"), -1);
    EXPECT_EQ(skeleton.find_bone("hombro"), upper);
    const int mano = skeleton.add_bone("mano", lower);
    EXPECT_EQ(skeleton.find_bone("mano"), mano);
    skeleton.add_bone("hombro");
    EXPECT_EQ(skeleton.find_bone("hombro"), upper);
    skeleton.set_bone_name(upper, "brazo");
    EXPECT_EQ(skeleton.find_bone("hombro"), 3);
    skeleton.clear_bones();
    EXPECT_EQ(skeleton.find_bone("brazo"), -1);
    EXPECT_EQ(skeleton.add_bone("brazo"), 0);
    EXPECT_EQ(skeleton.find_bone("brazo"), 0);
}

// A write of the pose a bone already holds changes nothing; any other bits
// (even a zero's sign) are a change.
TEST_F(Limb, OnlyAWriteThatChangesBitsBumpsTheVersion) {
    const Quaternion q = Quaternion::from_axis_angle(kZ, 0.4);
    skeleton.set_bone_pose_parts(lower, Vector3(0, 1, 0), q, Vector3(1, 1, 1));
    const Transform3D global = skeleton.get_bone_global_pose(lower);
    const uint64_t v = skeleton.get_version();
    skeleton.set_bone_pose_parts(lower, Vector3(0, 1, 0), q, Vector3(1, 1, 1));
    skeleton.set_bone_pose_position(lower, Vector3(0, 1, 0));
    skeleton.set_bone_pose_rotation(lower, q);
    skeleton.set_bone_pose_scale(lower, Vector3(1, 1, 1));
    EXPECT_EQ(skeleton.get_version(), v);
    const Transform3D pose(Basis::from_axis_angle(kZ, 0.3), Vector3(0, 1, 0));
    skeleton.set_bone_pose(lower, pose);
    const uint64_t after_pose = skeleton.get_version();
    EXPECT_GT(after_pose, v);
    skeleton.set_bone_pose(lower, pose);
    EXPECT_EQ(skeleton.get_version(), after_pose);
    skeleton.set_bone_pose_position(lower, Vector3(-0.0, 1, 0));
    EXPECT_TRUE(std::signbit(skeleton.get_bone_pose_position(lower).x));
    EXPECT_GT(skeleton.get_version(), after_pose);
    EXPECT_FALSE(skeleton.get_bone_global_pose(lower).is_equal_approx(global));
}

TEST_F(Limb, GlobalPoseFollowsTheChain) {
    expect_near(skeleton.get_bone_global_pose(lower), Transform3D(Basis(), Vector3(0, 1, 0)));
    // 90° about z at the shoulder swings the forearm's base to -x.
    skeleton.set_bone_pose_rotation(upper, Quaternion::from_axis_angle(kZ, math::PI * 0.5));
    expect_near(skeleton.get_bone_global_pose(lower).origin, Vector3(-1, 0, 0));
    expect_near(skeleton.get_bone_global_pose(lower).basis.xform(Vector3(0, 1, 0)), Vector3(-1, 0, 0));
    // Bending the elbow a further 90° points the forearm down.
    skeleton.set_bone_pose_rotation(lower, Quaternion::from_axis_angle(kZ, math::PI * 0.5));
    expect_near(skeleton.get_bone_global_pose(lower).basis.xform(Vector3(0, 1, 0)), Vector3(0, -1, 0));
    // Rests are unchanged by poses.
    expect_near(skeleton.get_bone_global_rest(lower), Transform3D(Basis(), Vector3(0, 1, 0)));
}

TEST_F(Limb, PoseComponentsComposeTranslateRotateScale) {
    const Quaternion q = Quaternion::from_axis_angle(Vector3(0, 1, 0), 0.3);
    skeleton.set_bone_pose_position(lower, Vector3(0, 2, 0));
    skeleton.set_bone_pose_rotation(lower, q);
    skeleton.set_bone_pose_scale(lower, Vector3(2, 2, 2));
    const Transform3D expected(Basis(q) * Basis::from_scale(Vector3(2, 2, 2)), Vector3(0, 2, 0));
    expect_near(skeleton.get_bone_pose(lower), expected);
    expect_near(skeleton.get_bone_pose_scale(lower), Vector3(2, 2, 2));
    skeleton.reset_bone_poses();
    expect_near(skeleton.get_bone_pose(lower), Transform3D(Basis(), Vector3(0, 1, 0)));
}

TEST_F(Limb, GlobalPoseAndRestWritesSolveForTheLocalOne) {
    skeleton.set_bone_pose_rotation(upper, Quaternion::from_axis_angle(kZ, 0.7));
    const Transform3D target(Basis::from_axis_angle(Vector3(1, 0, 0), 0.4), Vector3(3, -2, 1));
    skeleton.set_bone_global_pose(lower, target);
    expect_near(skeleton.get_bone_global_pose(lower), target, 1e-9);
    skeleton.set_bone_global_rest(lower, Transform3D(Basis(), Vector3(0, 2, 0)));
    expect_near(skeleton.get_bone_rest(lower), Transform3D(Basis(), Vector3(0, 2, 0)));
}

TEST_F(Limb, SkinMatricesCarryRestVerticesToThePose) {
    auto skin = skeleton.create_skin_from_rest_transforms();
    ASSERT_EQ(skin->get_bind_count(), 2);
    expect_near(skin->get_bind_pose(lower), Transform3D(Basis(), Vector3(0, -1, 0)));

    std::vector<Transform3D> m;
    skeleton.compute_skin_matrices(skin.get(), m);
    ASSERT_EQ(m.size(), 2u);
    // At rest every skin matrix is the identity.
    expect_near(m[0], Transform3D());
    expect_near(m[1], Transform3D());

    // Shoulder at 90°: the fingertip (0, 2, 0), bound to the forearm, goes to
    // (-2, 0, 0); the forearm's skin matrix is Rz(90°)·T(0,1,0)·T(0,-1,0) = Rz(90°).
    skeleton.set_bone_pose_rotation(upper, Quaternion::from_axis_angle(kZ, math::PI * 0.5));
    skeleton.compute_skin_matrices(skin.get(), m);
    expect_near(m[1], Transform3D(Basis::from_axis_angle(kZ, math::PI * 0.5), Vector3()));
    expect_near(m[1].xform(Vector3(0, 2, 0)), Vector3(-2, 0, 0));
    // Elbow at 90° as well: the tip ends 1 m left, 1 m down.
    skeleton.set_bone_pose_rotation(lower, Quaternion::from_axis_angle(kZ, math::PI * 0.5));
    skeleton.compute_skin_matrices(skin.get(), m);
    expect_near(m[1].xform(Vector3(0, 2, 0)), Vector3(-1, -1, 0));
}

TEST_F(Limb, NamedBindsAndUnknownBones) {
    Skin skin;
    skin.add_named_bind("antebrazo", Transform3D(Basis(), Vector3(0, -1, 0)));
    skin.add_named_bind("cola", Transform3D(Basis(), Vector3(5, 5, 5)));
    skin.add_bind(9, Transform3D());
    skeleton.set_bone_pose_position(lower, Vector3(0, 3, 0));
    std::vector<Transform3D> m;
    skeleton.compute_skin_matrices(&skin, m);
    ASSERT_EQ(m.size(), 3u);
    expect_near(m[0].origin, Vector3(0, 2, 0));
    expect_near(m[1], Transform3D());
    expect_near(m[2], Transform3D());
}

TEST(Skeleton3D, ParentListedAfterChildStillResolves) {
    Skeleton3D s;
    const int child = s.add_bone("hijo", -1, Transform3D(Basis(), Vector3(0, 1, 0)));
    const int parent = s.add_bone("padre", -1, Transform3D(Basis(), Vector3(2, 0, 0)));
    ASSERT_TRUE(s.set_bone_parent(child, parent));
    expect_near(s.get_bone_global_pose(child).origin, Vector3(2, 1, 0));
    expect_near(s.get_bone_global_rest(child).origin, Vector3(2, 1, 0));
}

// Global poses are cached per bone: interleaved pose writes and global reads
// (as arm solvers do) must always see every ancestor's latest pose.
TEST(Skeleton3D, InterleavedWritesAndReadsMatchTheChain) {
    Skeleton3D s;
    // A spine of three bones with two arms of two bones each; one arm bone is
    // listed before its parent.
    const int cadera = s.add_bone("cadera");
    const int pecho = s.add_bone("pecho", cadera, Transform3D(Basis(), Vector3(0, 0.5, 0)));
    const int mano_i = s.add_bone("mano_i", -1, Transform3D(Basis(), Vector3(0, -0.3, 0)));
    const int brazo_i = s.add_bone("brazo_i", pecho, Transform3D(Basis(), Vector3(-0.2, 0.3, 0)));
    ASSERT_TRUE(s.set_bone_parent(mano_i, brazo_i));
    const int brazo_d = s.add_bone("brazo_d", pecho, Transform3D(Basis(), Vector3(0.2, 0.3, 0)));
    const int mano_d = s.add_bone("mano_d", brazo_d, Transform3D(Basis(), Vector3(0, -0.3, 0)));
    const int cuello = s.add_bone("cuello", pecho, Transform3D(Basis(), Vector3(0, 0.4, 0)));
    const auto esperada = [&s](int bone) {
        Transform3D t;
        for (int b = bone; b != -1; b = s.get_bone_parent(b)) t = s.get_bone_pose(b) * t;
        return t;
    };
    struct Paso {
        int escribe;
        double angulo;
        int lee;
    };
    const Paso pasos[] = {
        {cadera, 0.3, mano_i}, {brazo_i, -0.7, mano_i}, {pecho, 0.5, mano_d}, {mano_d, 1.1, mano_d},
        {cadera, -0.2, cuello}, {brazo_d, 0.4, mano_i}, {pecho, 0.9, brazo_d}, {mano_i, 0.6, mano_i},
    };
    const Vector3 ejes[] = {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    int k = 0;
    for (const Paso& p : pasos) {
        s.set_bone_pose_rotation(p.escribe, Quaternion::from_axis_angle(ejes[k++ % 3], p.angulo));
        expect_near(s.get_bone_global_pose(p.lee), esperada(p.lee));
        for (int b = 0; b < s.get_bone_count(); ++b) expect_near(s.get_bone_global_pose(b), esperada(b));
    }
    // A rest change keeps the poses, and a whole reset brings the rests back.
    s.set_bone_rest(pecho, Transform3D(Basis(), Vector3(0, 0.6, 0)));
    expect_near(s.get_bone_global_pose(mano_d), esperada(mano_d));
    s.reset_bone_poses();
    for (int b = 0; b < s.get_bone_count(); ++b) expect_near(s.get_bone_global_pose(b), s.get_bone_global_rest(b));
}

}  // namespace
