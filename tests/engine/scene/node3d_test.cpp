/*
 * Checks how a 3D node combines its own transform and visibility with those of its parents. The
 * first tests use nodes outside a tree, since global transforms need only the parent chain; the
 * Node3DTree tests add a running tree for signals, reparenting and visibility. Expected positions
 * are worked out by hand, mostly from quarter turns about y, which carry +x to -z and -z to -x.
 */
#include <gtest/gtest.h>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/transform3d.h"
#include "engine/scene/node3d.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Basis;
using engine::Node;
using engine::Node3D;
using engine::Transform3D;
using engine::Vector3;
using engine::math::PI;
using juego_test::watch;

namespace {

// A tolerance of 0.0 asks for exact equality, which the read-back test uses on purpose.
void expect_near(const Vector3& a, const Vector3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expect_near(const Transform3D& a, const Transform3D& b, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) expect_near(a.basis[i], b.basis[i], tol);
    expect_near(a.origin, b.origin, tol);
}

}  // namespace

TEST(Node3DTest, GlobalFollowsParentChainAndCacheUpdates) {
    Node3D top("Top");
    auto* mid = top.add_child<Node3D>("Mid");
    auto* leaf = mid->add_child<Node3D>("Leaf");
    top.set_position({10, 0, 0});
    mid->set_rotation({0, PI / 2, 0});  // turns +x... toward -z
    leaf->set_position({1, 0, 0});
    // The leaf's (1, 0, 0) is turned by its parent to (0, 0, -1) and then moved by (10, 0, 0).
    expect_near(leaf->get_global_position(), {10, 0, -1});

    // Moving an ancestor after the child's global was cached.
    top.set_position({0, 5, 0});
    expect_near(leaf->get_global_position(), {0, 5, -1});
    mid->set_scale({2, 2, 2});
    // The new scale doubles the leaf's offset from 1 to 2 and leaves the rotation as it was, so
    // the point still lies along -z.
    expect_near(leaf->get_global_position(), {0, 5, -2});

    // A plain Node in between breaks the chain.
    auto* plain = leaf->add_child<Node>("Plain");
    auto* under_plain = plain->add_child<Node3D>("Under");
    under_plain->set_position({3, 0, 0});
    // Just its own (3, 0, 0): the positions, turn and scale above the plain node are not applied.
    expect_near(under_plain->get_global_position(), {3, 0, 0});
}

TEST(Node3DTest, LocalPartsReadBackAsWritten) {
    Node3D n;
    const Vector3 rot(0.3, -2.5, 0.1);
    n.set_rotation(rot);
    n.set_scale({1, 2, 3});
    // Exact on purpose: angles and scale must come back as written, not recomputed from the basis,
    // which would bring rounding and could give other angles for the same turn.
    expect_near(n.get_rotation(), rot, 0.0);
    expect_near(n.get_scale(), {1, 2, 3}, 0.0);
    n.set_rotation_degrees({0, 90, 0});
    expect_near(n.get_rotation_degrees(), {0, 90, 0}, 1e-12);
    // Setting the rotation keeps the scale of (1, 2, 3): x stays at length 1 and turns to -z,
    // while y, on the axis of the turn, only doubles.
    expect_near(n.get_basis().xform({1, 0, 0}), {0, 0, -1});  // scale x 1 kept
    expect_near(n.get_basis().xform({0, 1, 0}), {0, 2, 0});

    // From a transform: derived from the basis.
    n.set_transform(Transform3D(Basis::from_euler({0.2, 0.4, 0.0}).scaled_local({3, 3, 3}), {1, 1, 1}));
    expect_near(n.get_rotation(), {0.2, 0.4, 0.0});
    expect_near(n.get_scale(), {3, 3, 3});
    n.set_quaternion(engine::Quaternion::from_axis_angle({0, 1, 0}, PI));
    expect_near(n.get_scale(), {3, 3, 3});
    // The half turn sends -z to +z, and the kept scale makes it 3 long.
    expect_near(n.get_basis().xform({0, 0, -1}), {0, 0, 3});
}

TEST(Node3DTest, SetGlobalAndConversions) {
    Node3D top;
    auto* child = top.add_child<Node3D>();
    top.set_transform(Transform3D(Basis::from_euler({0, PI / 2, 0}), {5, 0, 0}));
    child->set_global_position({5, 0, -3});
    // The target lies 3 along -z from the parent, which is the parent's turned +x, so the local
    // position is (3, 0, 0). One more step along local x gives -4 in the next check.
    expect_near(child->get_position(), {3, 0, 0});
    expect_near(child->to_global({1, 0, 0}), {5, 0, -4});
    expect_near(child->to_local({5, 0, -4}), {1, 0, 0});

    const Transform3D g(Basis::from_euler({0.1, 0.2, 0.3}), {1, 2, 3});
    child->set_global_transform(g);
    expect_near(child->get_global_transform(), g);
    expect_near((top.get_global_transform() * child->get_transform()), g);

    child->global_translate({0, 1, 0});
    // Moves along the world's y axis even though the child is rotated: only y changes, from 2 to
    // 3.
    expect_near(child->get_global_position(), {1, 3, 3});
}

TEST(Node3DTest, TopLevelIgnoresParent) {
    Node3D top;
    auto* child = top.add_child<Node3D>();
    top.set_position({1, 0, 0});
    child->set_position({0, 1, 0});
    child->set_as_top_level(true);  // stays where it was
    // The parent's offset has to be folded into the child's own transform at the switch; otherwise
    // it would jump from (1, 1, 0) to (0, 1, 0).
    expect_near(child->get_global_position(), {1, 1, 0});
    top.set_position({50, 0, 0});
    expect_near(child->get_global_position(), {1, 1, 0});
}

TEST(Node3DTest, MovesAndLookAt) {
    Node3D top;
    top.set_position({0, 0, 0});
    auto* n = top.add_child<Node3D>();
    n->set_scale({2, 2, 2});
    n->look_at({10, 0, 0});
    // Facing means that the node's -z points at the target. The scale of 2 makes the vector
    // longer, hence the normalizing.
    expect_near(n->get_global_transform().basis.xform({0, 0, -1}).normalized(), {1, 0, 0});
    expect_near(n->get_scale(), {2, 2, 2});
    EXPECT_NEAR(engine::math::heading_toward(n->get_global_transform().basis.xform({0, 0, -1})), -PI / 2, 1e-9);

    const Basis before = n->get_basis();
    // The direction to its own position has zero length and cannot be normalized, so the call must
    // leave the basis alone.
    n->look_at(n->get_global_position());  // nowhere to face: unchanged
    EXPECT_TRUE(n->get_basis().is_equal_approx(before));

    Node3D m;
    m.rotate_y(PI / 2);
    m.translate({0, 0, -1});  // along its own -z, now the parent's -x
    expect_near(m.get_position(), {-1, 0, 0});
    m.rotate_object_local({1, 0, 0}, PI / 2);
    expect_near(m.get_basis().xform({0, 1, 0}), {1, 0, 0});  // Ry(90)·Rx(90): y -> z -> x
}

class Node3DTree : public juego_test::TreeFixture {};

TEST_F(Node3DTree, ReparentKeepsGlobalTransformWhenAsked) {
    auto* a = add<Node3D>("A");
    auto* b = add<Node3D>("B");
    a->set_transform(Transform3D(Basis::from_euler({0, 0.7, 0}), {1, 2, 3}));
    // The scale of 2 makes keeping the place harder: the node's local scale has to become 0.5
    // under this parent.
    b->set_transform(Transform3D(Basis::from_euler({0.3, -1.2, 0.5}).scaled_local({2, 2, 2}), {-4, 0, 9}));
    auto* n = a->add_child<Node3D>("N");
    n->set_transform(Transform3D(Basis::from_euler({0.1, 0.2, 0.3}), {0.5, 0, -2}));
    const Transform3D before = n->get_global_transform();

    // The enter callback already sees the kept place.
    Transform3D seen_on_enter;
    // Connected before the move, so it records the transform at the moment of entry and would
    // catch one that is corrected only afterwards.
    n->tree_entered.connect([&] { seen_on_enter = n->get_global_transform(); });
    n->reparent(b);
    EXPECT_EQ(n->get_parent(), b);
    expect_near(n->get_global_transform(), before);
    expect_near(seen_on_enter, before);

    // Without keeping: the local transform stays, the global one moves with the parent.
    const Transform3D local = n->get_transform();
    n->reparent(a, false);
    expect_near(n->get_transform(), local);
    expect_near(n->get_global_transform(), a->get_global_transform() * local);

    // Under a plain node the global equals the local.
    Node* plain = add<Node>("Plain");
    n->reparent(plain);
    // The plain parent adds nothing, so keeping the global place means that the local transform
    // takes over the whole global value.
    expect_near(n->get_transform(), a->get_global_transform() * local);
}

TEST_F(Node3DTree, Visibility) {
    auto* top = add<Node3D>("Top");
    auto* child = top->add_child<Node3D>("Child");
    auto* hidden_child = top->add_child<Node3D>("Hidden");
    hidden_child->hide();
    // Watching starts after hidden_child is hidden, so that first change is not counted.
    auto top_changed = watch(top->visibility_changed);
    auto child_changed = watch(child->visibility_changed);
    auto hidden_changed = watch(hidden_child->visibility_changed);

    EXPECT_TRUE(child->is_visible_in_tree());
    top->hide();
    EXPECT_FALSE(child->is_visible_in_tree());
    // Hiding a parent leaves the child's own flag alone; only the answer for the whole chain
    // changes.
    EXPECT_TRUE(child->is_visible());
    EXPECT_EMITTED_TIMES(top_changed, 1);
    EXPECT_EMITTED_TIMES(child_changed, 1);
    EXPECT_NOT_EMITTED(hidden_changed);  // it was hidden anyway
    top->hide();
    // Hiding what is already hidden changes nothing, so the count stays at 1.
    EXPECT_EMITTED_TIMES(top_changed, 1);
    top->show();
    EXPECT_TRUE(child->is_visible_in_tree());
    // Its own flag is still off, so showing the parent does not bring it back.
    EXPECT_FALSE(hidden_child->is_visible_in_tree());

    Node3D detached;
    // Outside a tree the answer is no, although nothing has hidden the node.
    EXPECT_FALSE(detached.is_visible_in_tree());
}
