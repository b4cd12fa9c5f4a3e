/*
 * Checks which nodes a tree calls in a step, in what order, and how input passes through them.
 * Counter nodes count their calls and can write them to a log; InputProbe nodes log each input
 * stage and can stop the event. The tests set modes, priorities or switches first, then advance
 * the fixture's tree and compare counts or the whole log. Pausing, time scale and the interface's
 * input handler belong to the tree, so they affect all nodes in it, each according to its own
 * effective mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/input_event.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/scene_fixture.h"

using engine::InputEvent;
using engine::Node;
using engine::ProcessMode;

namespace {

using Log = std::vector<std::string>;

// Counts frame and physics calls apart, and logs them only when a log has been set. In this log
// "p:" marks a frame call and "f:" a physics call.
class Counter : public Node {
public:
    using Node::Node;
    int frames = 0;
    int steps = 0;
    double last_delta = 0.0;
    Log* log = nullptr;

protected:
    void process(double delta) override {
        ++frames;
        last_delta = delta;
        if (log) log->push_back("p:" + get_name());
    }
    void physics_process(double delta) override {
        ++steps;
        if (log) log->push_back("f:" + get_name());
    }
};

}  // namespace

// The modes of a parent and its child, and whether the child is expected to run with the tree
// running and with it paused.
struct PauseCase {
    ProcessMode parent;
    ProcessMode child;
    bool runs_unpaused;
    bool runs_paused;
};

class PauseModes : public juego_test::TreeFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseModes, ChildRunsAsItsEffectiveModeSays) {
    const PauseCase& c = GetParam();
    Node* parent = add<Node>("Parent");
    parent->set_process_mode(c.parent);
    auto* child = parent->add_child<Counter>("Child");
    child->set_process_mode(c.child);

    step(1);
    EXPECT_EQ(child->frames, c.runs_unpaused ? 1 : 0);
    EXPECT_EQ(child->steps, c.runs_unpaused ? 1 : 0);
    EXPECT_EQ(child->can_process(), c.runs_unpaused);

    tree().set_paused(true);
    step(1);
    // The counter keeps running over both steps, so the calls of the first are taken off: a child
    // in Always mode has 2 frames by now, and 2 - 1 leaves the one made while paused.
    EXPECT_EQ(child->frames - (c.runs_unpaused ? 1 : 0), c.runs_paused ? 1 : 0);
    EXPECT_EQ(child->can_process(), c.runs_paused);
}

// Inherit takes the parent's effective mode, and any other mode replaces it completely. So an
// Always child runs even under a Disabled parent, and a Pausable child stops on pause under an
// Always parent.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseModes,
    ::testing::Values(PauseCase{ProcessMode::Inherit, ProcessMode::Inherit, true, false},  // root is pausable
                      PauseCase{ProcessMode::Inherit, ProcessMode::Pausable, true, false},
                      PauseCase{ProcessMode::Inherit, ProcessMode::WhenPaused, false, true},
                      PauseCase{ProcessMode::Inherit, ProcessMode::Always, true, true},
                      PauseCase{ProcessMode::Inherit, ProcessMode::Disabled, false, false},
                      PauseCase{ProcessMode::Always, ProcessMode::Inherit, true, true},
                      PauseCase{ProcessMode::WhenPaused, ProcessMode::Inherit, false, true},
                      PauseCase{ProcessMode::Disabled, ProcessMode::Inherit, false, false},
                      PauseCase{ProcessMode::Disabled, ProcessMode::Always, true, true},
                      PauseCase{ProcessMode::Always, ProcessMode::Pausable, true, false}));

class Processing : public juego_test::TreeFixture {};

TEST_F(Processing, ModeChangeReachesInheritingDescendants) {
    Node* a = add<Node>("A");
    Node* b = a->add_child<Node>("B");
    Node* c = b->add_child<Node>("C");
    c->set_process_mode(ProcessMode::Pausable);
    // Set after the descendants are in place, so the change has to travel down: B follows it,
    // while C keeps the mode of its own.
    a->set_process_mode(ProcessMode::Always);
    EXPECT_EQ(b->get_effective_process_mode(), ProcessMode::Always);
    EXPECT_EQ(c->get_effective_process_mode(), ProcessMode::Pausable);
    // Moving under a disabled parent changes what an inheriting node does.
    Node* off = add<Node>("Off");
    off->set_process_mode(ProcessMode::Disabled);
    b->reparent(off);
    EXPECT_EQ(b->get_effective_process_mode(), ProcessMode::Disabled);
    EXPECT_FALSE(b->can_process());
}

// Frame and physics priorities are independent, lower numbers go first, and ties fall back to tree
// order. C's physics priority of -10 puts it even before its parent B, yet in the frame calls it
// follows B, as both have 0 there. All physics calls of the step come before the frame calls.
TEST_F(Processing, PrioritiesThenTreeOrder) {
    Log log;
    auto* a = add<Counter>("A");
    auto* b = add<Counter>("B");
    auto* c = b->add_child<Counter>("C");
    auto* d = add<Counter>("D");
    for (Counter* n : {a, b, c, d}) n->log = &log;
    d->set_process_priority(-1);
    a->set_process_priority(5);
    c->set_physics_process_priority(-10);

    step(1);
    EXPECT_EQ(log, (Log{"f:C", "f:A", "f:B", "f:D",     // physics: C first, others in tree order
                        "p:D", "p:B", "p:C", "p:A"}));  // frame: D(-1), B, C (0, tree order), A(5)
}

TEST_F(Processing, ProcessSwitchesAndTimeScale) {
    auto* n = add<Counter>("N");
    n->set_physics_process(false);
    tree().set_time_scale(0.5);
    // Two steps of 0.1 at a time scale of 0.5 give each frame call a delta of 0.05. Switching off
    // physics leaves the frame calls running.
    step(2, 0.1);
    EXPECT_EQ(n->steps, 0);
    EXPECT_EQ(n->frames, 2);
    EXPECT_DOUBLE_EQ(n->last_delta, 0.05);
    n->set_process(false);
    step(1);
    EXPECT_EQ(n->frames, 2);
}

// The new node comes after its spawner in tree order, so a loop that read the live children would
// reach it in the same frame. It has to wait for the next one.
TEST_F(Processing, NodeAddedDuringProcessRunsNextFrame) {
    struct Spawner : Counter {
        using Counter::Counter;
        Counter* spawned = nullptr;
        void process(double delta) override {
            Counter::process(delta);
            // Spawns once only; the second frame must not replace the node being watched.
            if (!spawned) spawned = get_parent()->add_child<Counter>("Spawned");
        }
    };
    auto* s = add<Spawner>("S");
    step_frames(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->frames, 0);
    step_frames(1);
    EXPECT_EQ(s->spawned->frames, 1);
}

// The victim is due later in the same frame when it is destroyed, so the running pass must drop it
// instead of calling through a dead pointer.
TEST_F(Processing, NodeFreedByEarlierNodeIsSkipped) {
    struct Killer : Counter {
        using Counter::Counter;
        Node* victim = nullptr;
        void process(double delta) override {
            Counter::process(delta);
            if (victim) victim->free_now();
            // Forgets the raw pointer at once, as it dangles after the call above and a later
            // frame would free it again.
            victim = nullptr;
        }
    };
    auto* k = add<Killer>("K");
    auto* v = add<Counter>("V");
    k->victim = v;
    step_frames(1);  // V would run after K; it is gone
    EXPECT_EQ(root()->get_child_count(), 1);
}

namespace {

// Logs "in:" for the input stage and "un:" for the unhandled one. It can stop the event in either,
// by two different routes: through the tree in the first, by the flag on the event itself in the
// second.
class InputProbe : public Node {
public:
    InputProbe(std::string name, Log* log, bool eat_input = false, bool eat_unhandled = false)
        : Node(std::move(name)), log_(log), eat_input_(eat_input), eat_unhandled_(eat_unhandled) {
        // Input is opt-in for each stage, so without these two calls the probe would receive
        // nothing.
        set_process_input(true);
        set_process_unhandled_input(true);
    }

protected:
    void input(InputEvent& e) override {
        log_->push_back("in:" + get_name());
        if (eat_input_) get_tree()->set_input_as_handled();
    }
    void unhandled_input(InputEvent& e) override {
        log_->push_back("un:" + get_name());
        if (eat_unhandled_) e.handled = true;
    }

private:
    Log* log_;
    bool eat_input_, eat_unhandled_;
};

}  // namespace

// Tree order is A, A1, A2, B, and both node stages walk it backwards, so later siblings and
// children get the event before earlier ones and parents. The interface sits between the stages;
// its false lets the event go on, and push_input returns false as nobody handled it.
TEST_F(Processing, InputStagesInReverseTreeOrder) {
    Log log;
    Node* a = add<InputProbe>("A", &log);
    a->add_child<InputProbe>("A1", &log);
    a->add_child<InputProbe>("A2", &log);
    add<InputProbe>("B", &log);
    tree().set_gui_input_handler([&](InputEvent&) {
        log.push_back("gui");
        return false;
    });

    InputEvent e = InputEvent::key(engine::Key::Space, true);
    EXPECT_FALSE(push_input(e));
    EXPECT_EQ(log, (Log{"in:B", "in:A2", "in:A1", "in:A", "gui", "un:B", "un:A2", "un:A1", "un:A"}));
}

// Handling an event ends its way at once, also within a stage: when A2 takes it in the first
// stage, its parent A no longer sees it, nor does the interface.
TEST_F(Processing, InputStopsWhereHandled) {
    struct Row {
        int eater;  // 0: input of A2, 1: the interface, 2: unhandled of A2
        Log expected;
    };
    const Row rows[] = {
        {0, {"in:B", "in:A2"}},
        {1, {"in:B", "in:A2", "in:A", "gui"}},
        {2, {"in:B", "in:A2", "in:A", "gui", "un:B", "un:A2"}},
    };
    for (const Row& row : rows) {
        // A separate tree for each row, so that neither the probes nor the interface handler of
        // one row can reach the next.
        juego_test::SceneHarness h;
        Log log;
        Node* a = h.add<InputProbe>("A", &log);
        a->add_child<InputProbe>("A2", &log, row.eater == 0, row.eater == 2);
        h.add<InputProbe>("B", &log);
        h.tree().set_gui_input_handler([&](InputEvent&) {
            log.push_back("gui");
            return row.eater == 1;
        });
        InputEvent e = InputEvent::key(engine::Key::Escape, true);
        EXPECT_TRUE(h.push_input(e));
        EXPECT_EQ(log, row.expected) << "eater " << row.eater;
    }
}

// The first node inherits the pausable root mode and gets nothing while paused. The second runs in
// Always mode but has left the unhandled stage, so a single entry remains.
TEST_F(Processing, InputRespectsPauseAndOptIn) {
    Log log;
    Node* paused_one = add<InputProbe>("P", &log);
    Node* always = add<InputProbe>("A", &log);
    always->set_process_mode(ProcessMode::Always);
    always->set_process_unhandled_input(false);
    tree().set_paused(true);
    InputEvent e = InputEvent::key(engine::Key::Space, true);
    push_input(e);
    EXPECT_EQ(log, (Log{"in:A"}));
    (void)paused_one;
}
