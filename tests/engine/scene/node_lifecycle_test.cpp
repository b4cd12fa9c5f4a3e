/*
 * Checks when nodes enter a tree, become ready, leave and are destroyed, and who owns them
 * meanwhile. Recorder nodes write their hooks to a shared log, whose exact order is compared; the
 * log is cleared after setup where only later events matter. ObjectRef handles tell whether a node
 * still exists, since a raw pointer may not be followed once the node is freed. Immediate deletion
 * happens inside free_now, while queued deletion waits until the tree is stepped, so tests of
 * queue_free step the tree before looking.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Node;
using engine::ObjectRef;
using juego_test::watch;

namespace {

using Log = std::vector<std::string>;

// Writes "<hook>:<name>" for each lifecycle hook.
class Recorder : public Node {
public:
    // The log is borrowed and must outlive the node, because the exit hook writes to it even while
    // the tree is being torn down.
    Recorder(std::string name, Log* log) : Node(std::move(name)), log_(log) {}

protected:
    void enter_tree() override { log_->push_back("enter:" + get_name()); }
    void ready() override { log_->push_back("ready:" + get_name()); }
    void exit_tree() override { log_->push_back("exit:" + get_name()); }

private:
    Log* log_;
};

// A
// ├── B
// │   ├── D
// │   └── E
// └── C
std::unique_ptr<Node> nested(Log* log) {
    auto a = std::make_unique<Recorder>("A", log);
    // Each parent owns its children, so the returned pointer to A carries the whole branch. No
    // hook runs yet, as nothing is inside a tree.
    Node* b = a->add_child<Recorder>("B", log);
    b->add_child<Recorder>("D", log);
    b->add_child<Recorder>("E", log);
    a->add_child<Recorder>("C", log);
    return a;
}

}  // namespace

// The log outlives the tree, whose teardown still runs the recorders' exits.
struct LogHolder {
    Log log;
};
// The order of the bases matters: they are built left to right and destroyed right to left, so the
// log is still there while the fixture's tree runs its exits. Swapping them would leave the
// recorders writing to a destroyed vector.
class Lifecycle : public LogHolder, public juego_test::TreeFixture {};

TEST_F(Lifecycle, EnterPreOrderReadyPostOrderExitChildrenFirst) {
    Node* a = add(nested(&log));
    // The whole branch enters before any node becomes ready, and a parent becomes ready only after
    // its children, so a ready hook can count on the nodes below it.
    EXPECT_EQ(log, (Log{"enter:A", "enter:B", "enter:D", "enter:E", "enter:C",  //
                        "ready:D", "ready:E", "ready:B", "ready:C", "ready:A"}));
    log.clear();
    std::unique_ptr<Node> owned = root()->remove_child(a);
    // Leaving is the exact reverse of entering: the last child goes first and the parent last.
    EXPECT_EQ(log, (Log{"exit:C", "exit:E", "exit:D", "exit:B", "exit:A"}));
    EXPECT_FALSE(owned->find_child("D")->is_inside_tree());
}

TEST_F(Lifecycle, ReadyOnlyOnceUnlessRequested) {
    Node* a = add(nested(&log));
    Node* other = add<Node>("Other");
    log.clear();
    // Reparenting inside the tree is a full exit and entry, but nodes that were ready once do not
    // become ready again.
    a->reparent(other);
    EXPECT_EQ(log, (Log{"exit:C", "exit:E", "exit:D", "exit:B", "exit:A",  //
                        "enter:A", "enter:B", "enter:D", "enter:E", "enter:C"}));
    log.clear();
    // The request covers E alone, not its parents or siblings: the next entry gives one ready call
    // in all, after every enter.
    a->find_child("E")->request_ready();
    a->reparent(root());
    EXPECT_EQ(log.back(), "ready:E");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("ready:E")), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("ready", 0) == 0; }), 1);
}

TEST_F(Lifecycle, SignalsAndTreeNotices) {
    Node* parent = add<Node>("Parent");
    auto child_owned = std::make_unique<Node>("Child");
    Node* child = child_owned.get();
    // The watchers are attached while the child is still outside the tree; attached after
    // add_child they would miss its entry and its ready signal.
    auto entered = watch(child->tree_entered);
    auto readied = watch(child->ready_done);
    auto exiting = watch(child->tree_exiting);
    auto exited = watch(child->tree_exited);
    auto child_in = watch(parent->child_entered_tree);
    auto child_out = watch(parent->child_exiting_tree);
    auto added = watch(tree().node_added);
    auto removed = watch(tree().node_removed);

    parent->add_child(std::move(child_owned));
    EXPECT_EMITTED_TIMES(entered, 1);
    EXPECT_EMITTED_TIMES(readied, 1);
    EXPECT_EMITTED_WITH(child_in, child);
    EXPECT_EMITTED_WITH(added, child);
    EXPECT_EQ(tree().get_node_count(), 3);  // root, Parent, Child

    // Keeping the returned owner leaves the child alive while the exit signals are checked.
    auto back = parent->remove_child(child);
    EXPECT_EMITTED_TIMES(exiting, 1);
    EXPECT_EMITTED_TIMES(exited, 1);
    EXPECT_EMITTED_WITH(child_out, child);
    EXPECT_EMITTED_WITH(removed, child);
    EXPECT_EQ(tree().get_node_count(), 2);
}

// A parent that is already running its ready hook cannot wait for a new child, so the child enters
// and becomes ready before add_child returns, as the position of "after add" shows.
TEST_F(Lifecycle, ChildAddedDuringReadyGetsReadyAtOnce) {
    struct Spawner : Node {
        Log* log;
        explicit Spawner(Log* l) : Node("Spawner"), log(l) {}
        void ready() override {
            log->push_back("ready:Spawner");
            add_child<Recorder>("Hijo", log);
            log->push_back("after add");
        }
    };
    add<Spawner>(&log);
    EXPECT_EQ(log, (Log{"ready:Spawner", "enter:Hijo", "ready:Hijo", "after add"}));
}

// A child added from the enter hook still becomes ready ahead of its parent, which keeps the
// children-first order for nodes the parent creates itself.
TEST_F(Lifecycle, ChildAddedDuringEnterIsReadiedBeforeParent) {
    struct Spawner : Node {
        Log* log;
        explicit Spawner(Log* l) : Node("Spawner"), log(l) {}
        void enter_tree() override { add_child<Recorder>("Hijo", log); }
        void ready() override { log->push_back("ready:Spawner"); }
    };
    add<Spawner>(&log);
    EXPECT_EQ(log, (Log{"enter:Hijo", "ready:Hijo", "ready:Spawner"}));
}

// queue_free only marks the node, so it survives the emit that is running, the later handlers are
// called, and its pointer stays usable until the frame ends. Queueing twice leads to one deletion.
TEST_F(Lifecycle, QueueFreeAtEndOfFrameWhileOwnSignalEmits) {
    Node* a = add<Node>("A");
    a->add_child<Node>("Child");
    ObjectRef<Node> ref(a), child_ref(a->get_child(0));
    int later_handler_calls = 0;
    a->renamed.connect([a] {
        a->queue_free();
        a->queue_free();  // twice is fine
    });
    a->renamed.connect([&] { ++later_handler_calls; });  // the emit goes on
    a->set_name("B");
    EXPECT_EQ(later_handler_calls, 1);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(a->is_queued_for_deletion());

    step_frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child_ref);  // the subtree goes with it
    EXPECT_EQ(root()->get_child_count(), 0);
}

// free_now destroys the node within the emit, so after set_name returns only the handle may be
// used, never the raw pointer.
TEST_F(Lifecycle, FreeNowFromOwnSignalHandler) {
    Node* a = add<Node>("A");
    ObjectRef<Node> ref(a);
    bool second_handler_ran = false;
    a->renamed.connect([a] { a->free_now(); });
    a->renamed.connect([&] { second_handler_ran = true; });
    a->set_name("B");  // the signal dies mid-emit; the emit stops safely
    EXPECT_FALSE(ref);
    EXPECT_FALSE(second_handler_ran);
}

TEST_F(Lifecycle, WeakHandleNullAfterFree) {
    Node* a = add<Node>("A");
    ObjectRef<Node> handle(a);
    // Read before the node is freed; the handle must still report the same id once it resolves to
    // null.
    const uint64_t id = a->get_instance_id();
    ASSERT_EQ(handle.get(), a);
    a->free_now();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(handle.instance_id(), id);
}

TEST_F(Lifecycle, QueuedNodeFreedAfterPhysicsStepToo) {
    Node* a = add<Node>("A");
    ObjectRef<Node> ref(a);
    a->queue_free();
    step_physics(1);
    EXPECT_FALSE(ref);
}

// Outside a tree nothing processes the request, so the mark just stays on the node. It takes
// effect at the end of the first frame after the node enters a tree, where the tree has become the
// owner.
TEST_F(Lifecycle, QueueFreeOutsideTreeWaitsForATree) {
    auto owned = std::make_unique<Node>("Suelto");
    ObjectRef<Node> ref(owned.get());
    owned->queue_free();
    step_frames(1);
    ASSERT_TRUE(ref);  // owned by the test, untouched
    add(std::move(owned));
    step_frames(1);
    EXPECT_FALSE(ref);
}

// Removal passes ownership to the unique_ptr before the deletion is due. Freeing the node anyway
// would make that pointer delete it a second time.
TEST_F(Lifecycle, RemovedBeforeEndOfFrameIsNotFreedUnderItsOwner) {
    Node* a = add<Node>("A");
    a->queue_free();
    std::unique_ptr<Node> owned = root()->remove_child(a);
    step_frames(1);
    EXPECT_EQ(owned.get(), a);  // still ours, still flagged
    EXPECT_TRUE(owned->is_queued_for_deletion());
}

TEST_F(Lifecycle, RootCannotBeFreed) {
    engine::LogCapture log;
    root()->queue_free();
    root()->free_now();
    step_frames(1);
    EXPECT_NE(root(), nullptr);
    // Each of the two refused calls logs one line, and the frame in between changes nothing.
    EXPECT_EQ(log.lines().size(), 2u);
}

// During the exit hook remove_child still has to hand the node back to its caller, so immediate
// deletion is refused and logged. The queued request outlives the removal and frees the node after
// it is added again.
TEST_F(Lifecycle, FreeingDuringExitIsRefusedButQueueingWorks) {
    struct SelfFreeing : Node {
        SelfFreeing() : Node("S") {}
        void exit_tree() override {
            free_now();    // refused: already leaving
            queue_free();  // fine
        }
    };
    Node* s = add<SelfFreeing>();
    ObjectRef<Node> ref(s);
    engine::LogCapture log;
    std::unique_ptr<Node> owned = root()->remove_child(s);
    EXPECT_EQ(owned.get(), s);
    EXPECT_TRUE(log.contains("use queue_free"));
    root()->add_child(std::move(owned));
    step_frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, SiblingFreedByExitCallbackIsHandled) {
    // While the parent leaves, a child frees a sibling that has not left yet.
    Node* parent = add<Node>("Parent");
    Node* first = parent->add_child<Recorder>("First", &log);
    struct Killer : Node {
        // A handle rather than a raw pointer, so the hook does nothing if the victim has already
        // gone.
        ObjectRef<Node> victim;
        void exit_tree() override {
            if (Node* v = victim.get()) v->free_now();
        }
    };
    // Added after First, so it leaves before it, since children leave last to first. That is what
    // makes its hook meet a sibling that is still inside the tree.
    auto* killer = parent->add_child<Killer>();
    killer->victim = first;
    ObjectRef<Node> first_ref(first);
    log.clear();
    auto owned = root()->remove_child(parent);
    EXPECT_FALSE(first_ref);
    // The freed sibling still gets its exit hook, and exactly once: the parent's walk must not
    // visit it again. Only the killer remains under the parent, and only the root in the tree.
    EXPECT_EQ(log, (Log{"exit:First"}));
    EXPECT_EQ(owned->get_child_count(), 1);
    EXPECT_EQ(tree().get_node_count(), 1);
}

TEST(LifecycleTree, DestroyingTheTreeRunsExitHooks) {
    // Declared outside the block so that it is still alive when the tree's destructor runs the
    // hooks.
    Log log;
    {
        engine::SceneTree tree;
        tree.get_root()->add_child(nested(&log));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"exit:C", "exit:E", "exit:D", "exit:B", "exit:A"}));
}
