#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/scene_fixture.h"

using engine::Node;

namespace {

// Overrides only the frame hook.
class FrameOnly : public Node {
public:
    using Node::Node;
    int frames = 0;

protected:
    void process(double) override { ++frames; }
};

// Overrides only the physics hook.
class StepOnly : public Node {
public:
    using Node::Node;
    int steps = 0;

protected:
    void physics_process(double) override { ++steps; }
};

}  // namespace

// Nodes without a hook drop out of the per-frame lists after their first
// call; nodes with one keep being called, and the processing flags the game
// reads stay as they were.
TEST(EmptyHooks, NodesWithoutHooksStopBeingCalledAndOthersKeepRunning) {
    juego_test::SceneHarness h;
    for (int i = 0; i < 50; ++i) h.add<Node>("Plain" + std::to_string(i));
    auto* frame = h.add<FrameOnly>("Frame");
    auto* step = h.add<StepOnly>("Step");
    h.step(3);
    EXPECT_EQ(frame->frames, 3);
    EXPECT_EQ(step->steps, 3);
    Node* plain = h.root()->get_node_or_null("Plain0");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->is_processing());
    EXPECT_TRUE(plain->is_physics_processing());

    // Turned off and on again, and moved to another parent: still called.
    frame->set_process(false);
    h.step(1);
    EXPECT_EQ(frame->frames, 3);
    frame->set_process(true);
    frame->reparent(plain);
    h.step(2);
    EXPECT_EQ(frame->frames, 5);
    EXPECT_EQ(step->steps, 6);

    // One added after the lists were settled runs from its first frame.
    auto* late = plain->add_child<StepOnly>("Late");
    h.step(1);
    EXPECT_EQ(late->steps, 1);
    EXPECT_EQ(step->steps, 7);
}
