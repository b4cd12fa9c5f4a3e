/*
 * Runs a scene tree one frame at a time and checks what its users can observe: scene changes, the
 * scene and script registries, deferred calls, timers, groups, metadata and the running-tree
 * pointer. Many of the tests queue work on the tree, check that nothing has happened yet, then
 * step frames or physics and compare the outcome. The scene-change tests share one log that the
 * scenes' ready and exit hooks write to, so the order of teardown and entry can be compared as a
 * single list. Both registries are reached through static calls and keep their content between
 * tests, so the tests that fill them also clear them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/scene_tree_timer.h"
#include "engine/scene/script_registry.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Node;
using engine::ObjectRef;
using engine::SceneRegistry;
using engine::SceneTree;
using juego_test::watch;

namespace {

using Log = std::vector<std::string>;

// Scene root that records its entry and exit in a borrowed log. It does not own the log and still
// writes to it during teardown, so the log must live longer than the node.
class SceneRoot : public Node {
public:
    SceneRoot(std::string name, Log* log) : Node(std::move(name)), log_(log) {}

protected:
    void ready() override {
        // Putting the current scene's name in the entry shows what the tree reports while ready
        // runs. "ready:Menu current=Menu" can only appear if the tree sets its current scene
        // before it calls ready on it.
        const Node* current = get_tree()->get_current_scene();
        log_->push_back("ready:" + get_name() + " current=" + (current ? current->get_name() : "none"));
    }
    void exit_tree() override { log_->push_back("exit:" + get_name()); }

private:
    Log* log_;
};

// The log outlives the tree, whose teardown still runs the scenes' exits.
struct LogHolder {
    Log log;
};

// The order of the bases matters. LogHolder comes first, so it is built before TreeFixture and
// destroyed after it; swapped, the log would be gone while exit_tree can still push to it.
class SceneChange : public LogHolder, public juego_test::TreeFixture {
protected:
    void SetUp() override {
        SceneRegistry::clear();
        // Both factories capture this fixture to reach its log, so they can only be called while
        // the fixture is alive.
        SceneRegistry::register_scene("scenes/ui/menu_principal",
                                      [this] { return std::make_unique<SceneRoot>("Menu", &log); });
        SceneRegistry::register_scene("scenes/game/partida_fase1",
                                      [this] { return std::make_unique<SceneRoot>("Partida", &log); });
    }
    // Left in the static registry, the factories would hold a pointer to a destroyed fixture, and
    // a later test that asked for one of these paths would call through it.
    void TearDown() override { SceneRegistry::clear(); }
};

}  // namespace

TEST_F(SceneChange, DeferredToEndOfFrame) {
    ASSERT_TRUE(tree().change_scene_to_file("scenes/ui/menu_principal"));
    // The request was accepted, yet no scene is current until a frame has run.
    EXPECT_EQ(tree().get_current_scene(), nullptr);
    step_frames(1);
    Node* menu = tree().get_current_scene();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get_path(), "/root/Menu");
    EXPECT_EQ(log, (Log{"ready:Menu current=Menu"}));
    // Emptied so that the comparison after the second change holds only that change's entries.
    log.clear();

    // The reference tests false once its node is gone, so it can still be asked after the change,
    // when the raw menu pointer may no longer be used.
    ObjectRef<Node> old(menu);
    auto changed = watch(tree().current_scene_changed);
    ASSERT_TRUE(tree().change_scene_to_file("scenes/game/partida_fase1"));
    EXPECT_TRUE(tree().has_pending_scene_change());
    EXPECT_EQ(tree().get_current_scene(), menu);  // old scene current and alive until the end of frame
    // Physics steps do not carry out a pending change: three of them pass and the old scene stays
    // alive and current.
    step_physics(3);
    EXPECT_TRUE(old);
    EXPECT_EQ(tree().get_current_scene(), menu);

    step_frames(1);
    EXPECT_FALSE(old);
    ASSERT_NE(tree().get_current_scene(), nullptr);
    EXPECT_EQ(tree().get_current_scene()->get_name(), "Partida");
    EXPECT_EQ(tree().get_current_scene_path(), "scenes/game/partida_fase1");
    // One comparison fixes the whole order: the old scene exits first, then the new one becomes
    // ready and is already current.
    EXPECT_EQ(log, (Log{"exit:Menu", "ready:Partida current=Partida"}));
    // The watcher was connected after the first change, so the single emission belongs to the
    // second.
    EXPECT_EMITTED_TIMES(changed, 1);
    // Only the new scene hangs under the root; the old one was taken out, not left beside it.
    EXPECT_EQ(root()->get_child_count(), 1);
}

// A path that is not registered fails in the call itself, not at the end of the frame: it returns
// false, logs the path and leaves nothing pending.
TEST_F(SceneChange, UnknownPathChangesNothing) {
    engine::LogCapture capture;
    EXPECT_FALSE(tree().change_scene_to_file("scenes/no/existe"));
    EXPECT_TRUE(capture.contains("scenes/no/existe"));
    EXPECT_FALSE(tree().has_pending_scene_change());
    EXPECT_FALSE(tree().reload_current_scene());  // no current scene
}

// Two requests in one frame leave one change. The menu never becomes ready, so its name is missing
// from the log.
TEST_F(SceneChange, LastRequestWinsAndReloadMakesAFreshInstance) {
    tree().change_scene_to_file("scenes/ui/menu_principal");
    tree().change_scene_to_file("scenes/game/partida_fase1");
    step_frames(1);
    EXPECT_EQ(log, (Log{"ready:Partida current=Partida"}));
    Node* first = tree().get_current_scene();
    ObjectRef<Node> first_ref(first);
    ASSERT_TRUE(tree().reload_current_scene());
    step_frames(1);
    // The name is the same afterwards, so only the dead reference proves that reload built a new
    // instance instead of keeping the old one.
    EXPECT_FALSE(first_ref);
    EXPECT_EQ(tree().get_current_scene()->get_name(), "Partida");
}

TEST_F(SceneChange, ToNodeAndSetCurrent) {
    tree().change_scene_to_node(std::make_unique<SceneRoot>("Hecha", &log));
    step_frames(1);
    EXPECT_EQ(tree().get_current_scene()->get_name(), "Hecha");
    // A scene handed over as a node has no registered path, so the path is empty and reload,
    // having nothing to build from, returns false.
    EXPECT_EQ(tree().get_current_scene_path(), "");
    EXPECT_FALSE(tree().reload_current_scene());

    Node* other = add<Node>("Otra");
    tree().set_current_scene(other);
    EXPECT_EQ(tree().get_current_scene(), other);
    // This node lives on the stack and never enters the tree. Taken as the current scene, it would
    // leave the tree with a dangling pointer once the test returns.
    Node detached("Fuera");
    engine::LogCapture capture;
    tree().set_current_scene(&detached);  // refused
    EXPECT_EQ(tree().get_current_scene(), other);
}

// Redirect's ready runs while the first change is being carried out, so its own request has to
// wait for the next frame. Current is Redirect after frame one and Menu after frame two; handling
// the request at once would replace a scene that is still entering.
TEST_F(SceneChange, SceneAskingForAChangeInItsReadyWaitsAFrame) {
    struct Redirect : Node {
        void ready() override { get_tree()->change_scene_to_file("scenes/ui/menu_principal"); }
    };
    tree().change_scene_to_node(std::make_unique<Redirect>());
    step_frames(1);
    // The scene was made without a name and reports that of its type.
    EXPECT_EQ(tree().get_current_scene()->get_name(), "Redirect");
    step_frames(1);
    EXPECT_EQ(tree().get_current_scene()->get_name(), "Menu");
}

// There is no tree here: the factory builds a node, its child and a group membership, all of which
// must work before anything enters a tree.
TEST(SceneRegistryTest, InstantiatedScenesWorkDetached) {
    SceneRegistry::clear();
    SceneRegistry::register_scene("scenes/x", [] {
        auto top = std::make_unique<Node>("X");
        top->add_child<Node>("Hijo")->add_to_group("g");
        return top;
    });
    EXPECT_TRUE(SceneRegistry::has("scenes/x"));
    auto a = SceneRegistry::instantiate("scenes/x");
    auto b = SceneRegistry::instantiate("scenes/x");
    ASSERT_TRUE(a && b);
    // Each call runs the factory again, so two instances of one scene share no nodes.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->get_node("Hijo")->is_in_group("g"));
    EXPECT_EQ(SceneRegistry::paths(), std::vector<std::string>{"scenes/x"});

    // A registered factory may return null. instantiate then returns null and logs a line, just as
    // it does for an unknown path, so the two failures below give two lines.
    SceneRegistry::register_scene("scenes/vacia", [] { return std::unique_ptr<Node>(); });
    engine::LogCapture capture;
    EXPECT_EQ(SceneRegistry::instantiate("scenes/vacia"), nullptr);
    EXPECT_EQ(SceneRegistry::instantiate("scenes/falta"), nullptr);
    EXPECT_EQ(capture.lines().size(), 2u);
    SceneRegistry::clear();
    EXPECT_FALSE(SceneRegistry::has("scenes/x"));
}

TEST(ScriptRegistryTest, CreatesByPathAndChecksType) {
    struct Adaptador : engine::Object {
        int valor = 7;
    };
    engine::ScriptRegistry::clear();
    engine::ScriptRegistry::register_class<Adaptador>("scripts/ui/adaptador_vaquero");
    engine::ScriptRegistry::register_class<Node>("scripts/nodo");
    auto a = engine::ScriptRegistry::create_as<Adaptador>("scripts/ui/adaptador_vaquero");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->valor, 7);
    engine::LogCapture capture;
    // The path exists but creates a Node, which is not an Adaptador, so the typed call returns
    // null. The next path is not registered at all. Each failure logs one line.
    EXPECT_EQ(engine::ScriptRegistry::create_as<Adaptador>("scripts/nodo"), nullptr);
    EXPECT_EQ(engine::ScriptRegistry::create("scripts/falta"), nullptr);
    EXPECT_EQ(capture.lines().size(), 2u);
    engine::ScriptRegistry::clear();
    EXPECT_FALSE(engine::ScriptRegistry::has("scripts/nodo"));
}

class TreeServices : public juego_test::TreeFixture {};

// The queue starts as 1, 2, bound, never. Running "1" appends "3" at the back, so "3" comes after
// "bound" but still within the same frame.
TEST_F(TreeServices, DeferredCallsRunInOrderIncludingOnesQueuedWhileFlushing) {
    Log log;
    tree().call_deferred([&] {
        log.push_back("1");
        tree().call_deferred([&] { log.push_back("3"); });
    });
    tree().call_deferred([&] { log.push_back("2"); });
    Node* n = add<Node>("N");
    n->call_deferred([&] { log.push_back("bound"); });
    Node* gone = add<Node>("Gone");
    // A call queued through a node is tied to that node: freeing it before the flush drops the
    // call, whose entry is absent from the final log.
    gone->call_deferred([&] { log.push_back("never"); });
    gone->free_now();
    EXPECT_TRUE(log.empty());
    step_frames(1);
    EXPECT_EQ(log, (Log{"1", "2", "bound", "3"}));
}

// Each step runs physics before the frame, hence "physics 1" comes first although it was
// registered last. A callback registered from inside a callback waits for the following frame,
// hence "again 2" and not "again 1".
TEST_F(TreeServices, NextFrameCallbacksWaitForTheNextFrame) {
    Log log;
    tree().on_next_frame([&] {
        log.push_back("frame " + std::to_string(tree().get_frame_count()));
        tree().on_next_frame([&] { log.push_back("again " + std::to_string(tree().get_frame_count())); });
    });
    tree().on_next_physics_frame([&] { log.push_back("physics " + std::to_string(tree().get_physics_frame_count())); });
    step(2);
    EXPECT_EQ(log, (Log{"physics 1", "frame 1", "again 2"}));
}

TEST_F(TreeServices, TimersWhilePaused) {
    auto always = tree().create_timer(0.5);                         // keeps running while paused
    auto pausable = tree().create_timer(0.5, /*process_always=*/false);
    auto fired_always = watch(always->timeout);
    auto fired_pausable = watch(pausable->timeout);

    tree().set_paused(true);
    // Fifteen frames of 1/60 take 0.25 s off the first timer and nothing off the pausable one.
    step_frames(15);  // 0.25 s
    EXPECT_NEAR(always->get_time_left(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(pausable->get_time_left(), 0.5);
    // Thirty paused frames make 0.5 s in total, so the first timer fires while the other has not
    // begun to count.
    step_frames(15);
    EXPECT_EMITTED_TIMES(fired_always, 1);
    EXPECT_NOT_EMITTED(fired_pausable);

    tree().set_paused(false);
    step_frames(29);
    EXPECT_NOT_EMITTED(fired_pausable);
    // Thirty additions of 1/60 can miss 0.5 by a rounding error; the timer must still fire on this
    // frame and not one later.
    step_frames(1);  // exactly 30 unpaused frames of 1/60
    EXPECT_EMITTED_TIMES(fired_pausable, 1);
    step_frames(5);
    EXPECT_EMITTED_TIMES(fired_always, 1);  // one-shot
}

TEST_F(TreeServices, TimerKindsAndTimeScale) {
    tree().set_time_scale(0.5);
    auto scaled = tree().create_timer(1.0);
    auto raw = tree().create_timer(1.0, true, false, /*ignore_time_scale=*/true);
    auto physics = tree().create_timer(1.0, true, /*process_in_physics=*/true);
    step_frames(4, 0.25);
    EXPECT_TRUE(raw->has_fired());
    EXPECT_FALSE(scaled->has_fired());
    EXPECT_DOUBLE_EQ(scaled->get_time_left(), 0.5);
    EXPECT_DOUBLE_EQ(physics->get_time_left(), 1.0);  // frames do not move it
    step_physics(8, 0.25);
    EXPECT_TRUE(physics->has_fired());
}

// A timer of zero seconds fires on the first frame that reaches it. If one created in a timeout
// were handled in the same pass, a timer that keeps renewing itself would never let the frame end.
TEST_F(TreeServices, TimerCreatedInTimeoutStartsNextStep) {
    std::shared_ptr<engine::SceneTreeTimer> second;
    auto first = tree().create_timer(0.0);
    first->timeout.connect([&] { second = tree().create_timer(0.0); });
    step_frames(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->has_fired());
    step_frames(1);
    EXPECT_TRUE(second->has_fired());
}

TEST_F(TreeServices, GroupsInTreeOrder) {
    Node* a = add<Node>("A");
    Node* b = add<Node>("B");
    Node* a1 = a->add_child<Node>("A1");
    // Joined out of tree order on purpose.
    b->add_to_group("enemigos_prueba");
    a1->add_to_group("enemigos_prueba");
    a->add_to_group("enemigos_prueba");
    // Tree order puts a parent before its children and a whole subtree before the next sibling,
    // whatever order the nodes joined in.
    EXPECT_EQ(tree().get_nodes_in_group("enemigos_prueba"), (std::vector<Node*>{a, a1, b}));
    EXPECT_EQ(tree().get_first_node_in_group("enemigos_prueba"), a);

    // A1 is the only child of A, so this move changes nothing; the next one puts B ahead of A and
    // its subtree.
    a->move_child(a1, 0);
    root()->move_child(b, 0);
    EXPECT_EQ(tree().get_nodes_in_group("enemigos_prueba"), (std::vector<Node*>{b, a, a1}));

    // Membership set while detached is registered on entry.
    auto loose = std::make_unique<Node>("Suelto");
    loose->add_to_group("enemigos_prueba");
    // Still three: the detached node carries the membership, but the tree does not count it yet.
    EXPECT_EQ(tree().get_node_count_in_group("enemigos_prueba"), 3);
    Node* l = add(std::move(loose));
    EXPECT_EQ(tree().get_nodes_in_group("enemigos_prueba").back(), l);

    // Leaving the tree unregisters; the node remembers.
    auto out = root()->remove_child(a);
    // A1 left together with its parent, so two members went although only A was removed.
    EXPECT_EQ(tree().get_nodes_in_group("enemigos_prueba"), (std::vector<Node*>{b, l}));
    EXPECT_TRUE(out->is_in_group("enemigos_prueba"));
    b->remove_from_group("enemigos_prueba");
    l->remove_from_group("enemigos_prueba");
    // The group ceases to exist with its last member, and asking for its first node gives null.
    EXPECT_FALSE(tree().has_group("enemigos_prueba"));
    EXPECT_EQ(tree().get_first_node_in_group("enemigos_prueba"), nullptr);
}

// The lent list is the copy's content at every point: sorted again after
// out-of-order joins and moves, empty once the group has no members.
TEST_F(TreeServices, LentGroupListReadsAsTheCopy) {
    // Asks the tree again for each check instead of keeping one result across changes to the
    // group.
    auto lent = [&] { return tree().nodes_in_group("g"); };
    EXPECT_TRUE(lent().empty());
    Node* a = add<Node>("A");
    Node* b = add<Node>("B");
    Node* a1 = a->add_child<Node>("A1");
    b->add_to_group("g");
    a1->add_to_group("g");
    // B joined first but A1 is read first, because A's subtree stands before B.
    EXPECT_EQ(lent(), (std::vector<Node*>{a1, b}));
    a->add_to_group("g");
    EXPECT_EQ(lent(), (std::vector<Node*>{a, a1, b}));
    root()->move_child(b, 0);
    EXPECT_EQ(lent(), (std::vector<Node*>{b, a, a1}));
    EXPECT_EQ(lent(), tree().get_nodes_in_group("g"));
    // Freeing a member takes it out of the group with no call to remove_from_group.
    a1->free_now();
    EXPECT_EQ(lent(), (std::vector<Node*>{b, a}));
    a->remove_from_group("g");
    b->remove_from_group("g");
    EXPECT_TRUE(lent().empty());
    // A name that was never used reads as an empty list.
    EXPECT_TRUE(tree().nodes_in_group("nunca").empty());
}

// A handle taken before the group has members reads them as they come and
// go, and stays good while the group is empty in between.
TEST_F(TreeServices, AGroupHandleOutlivesItsGroupEmptying) {
    engine::SceneTree::GroupHandle g = tree().group_handle("g");
    ASSERT_TRUE(g);
    EXPECT_TRUE(tree().nodes_in_group(g).empty());
    // Taking a handle does not bring the group into being: it is valid while has_group still says
    // no.
    EXPECT_FALSE(tree().has_group("g"));
    Node* a = add<Node>("A");
    Node* b = add<Node>("B");
    b->add_to_group("g");
    a->add_to_group("g");
    EXPECT_EQ(tree().nodes_in_group(g), (std::vector<Node*>{a, b}));
    // The group is emptied by both routes, a freed member and one that leaves; the handle must
    // survive either.
    a->free_now();
    b->remove_from_group("g");
    EXPECT_TRUE(tree().nodes_in_group(g).empty());
    EXPECT_FALSE(tree().has_group("g"));
    Node* c = add<Node>("C");
    c->add_to_group("g");
    EXPECT_EQ(tree().nodes_in_group(g), (std::vector<Node*>{c}));
    EXPECT_EQ(tree().nodes_in_group(g), tree().get_nodes_in_group("g"));
    // A default-made handle refers to no group and reads as empty.
    EXPECT_TRUE(tree().nodes_in_group(engine::SceneTree::GroupHandle()).empty());
}

// A reader that keeps the version skips reading a group that did not change;
// every change of members or of their order gives another one.
TEST_F(TreeServices, AGroupsVersionMovesWithEveryChangeOfItsMembers) {
    engine::SceneTree::GroupHandle g = tree().group_handle("g");
    Node* a = add<Node>("A");
    Node* b = add<Node>("B");
    Node* fuera = add<Node>("Fuera");
    a->add_to_group("g");
    // One row of the table: a label for the failure message, the change to make, and whether the
    // version should move.
    struct Paso {
        const char* que;
        std::function<void()> cambio;
        bool cambia;
    };
    // The rows build on each other and must stay in this order. The members go from {a} to {a, b},
    // then {b, a}, then {b}, then none.
    const std::vector<Paso> pasos = {
        {"nothing", [] {}, false},
        {"a read", [&] { (void)tree().nodes_in_group(g); }, false},
        {"a node outside joins another group", [&] { fuera->add_to_group("otro"); }, false},
        {"a member joins", [&] { b->add_to_group("g"); }, true},
        {"the order changes", [&] { root()->move_child(b, 0); }, true},
        {"a member leaves", [&] { a->remove_from_group("g"); }, true},
        {"a member is freed", [&] { b->free_now(); }, true},
        {"the empty group again", [] {}, false},
    };
    for (const Paso& paso : pasos) {
        // Read just before the change, so each row is judged alone. Only inequality is checked;
        // nothing here relies on the version growing.
        const uint64_t antes = tree().group_version(g);
        paso.cambio();
        EXPECT_EQ(tree().group_version(g) != antes, paso.cambia) << paso.que;
    }
    EXPECT_EQ(tree().group_version(engine::SceneTree::GroupHandle()), 0u);
}

// The first call frees the second member, so only the first and third are visited and the count is
// 2. A walk over bare pointers would reach the freed node.
TEST_F(TreeServices, CallGroupSkipsMembersFreedOnTheWay) {
    std::vector<Node*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(add<Node>("M"));
        members.back()->add_to_group("g");
    }
    int calls = 0;
    tree().call_group("g", [&](Node* n) {
        ++calls;
        if (n == members[0]) members[1]->free_now();
    });
    EXPECT_EQ(calls, 2);
}

TEST_F(TreeServices, TreeMetadataQuitAndRunning) {
    tree().set_meta("repeticion_muerte", true);
    EXPECT_TRUE(tree().get_meta("repeticion_muerte").as_bool());
    tree().remove_meta("repeticion_muerte");
    EXPECT_FALSE(tree().has_meta("repeticion_muerte"));
    // With the entry removed, the value given as second argument comes back.
    EXPECT_FALSE(tree().get_meta("repeticion_muerte", false).as_bool());

    EXPECT_FALSE(tree().is_quit_requested());
    // quit only records the request and the exit code; the tree stays usable for the checks that
    // follow.
    tree().quit(3);
    EXPECT_TRUE(tree().is_quit_requested());
    EXPECT_EQ(tree().get_exit_code(), 3);

    EXPECT_EQ(SceneTree::running(), &tree());
    {
        // The inner harness takes over as the running tree, and the outer one is running again
        // once the block ends.
        juego_test::SceneHarness inner;
        EXPECT_EQ(SceneTree::running(), &inner.tree());
    }
    EXPECT_EQ(SceneTree::running(), &tree());
}

TEST(SceneTreeRunning, ClearedWhenThatTreeDies) {
    // Kept and put back at the end, so this test leaves the static pointer as it found it.
    SceneTree* before = SceneTree::running();
    {
        SceneTree tree;
        SceneTree::set_running(&tree);
    }
    // The destroyed tree clears the pointer to itself, which would otherwise dangle. It becomes
    // null and does not fall back to the tree that was running before.
    EXPECT_EQ(SceneTree::running(), nullptr);
    SceneTree::set_running(before);
}

// The tree takes over the root it is given and keeps its type. Its path is "/root" whatever that
// type is, and it is ready without a single frame.
TEST(SceneTreeRoot, CustomRootType) {
    struct Viewport : Node {};
    SceneTree tree(std::make_unique<Viewport>());
    EXPECT_NE(dynamic_cast<Viewport*>(tree.get_root()), nullptr);
    EXPECT_EQ(tree.get_root()->get_path(), "/root");
    EXPECT_TRUE(tree.get_root()->is_node_ready());
}
