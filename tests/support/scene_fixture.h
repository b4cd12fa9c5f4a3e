#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace engine {
struct InputEvent;
}

namespace juego_test {

inline constexpr double kStep = 1.0 / 60.0;

// A SceneTree to build and step in a test. While alive it is the running tree
// (SceneTree::running()); the previous one is restored afterwards.
class SceneHarness {
public:
    SceneHarness();
    ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    engine::SceneTree& tree() { return *tree_; }
    engine::Node* root() { return tree_->get_root(); }

    // Adds a node of type T under the root (enter and ready run at once).
    template <class T = engine::Node, class... A>
    T* add(A&&... args) {
        return root()->add_child<T>(std::forward<A>(args)...);
    }
    template <class T>
    T* add(std::unique_ptr<T> node) {
        return root()->add_child(std::move(node));
    }

    void step_physics(int n, double delta = kStep);
    void step_frames(int n, double delta = kStep);
    // n times: one physics step, then one frame.
    void step(int n = 1, double delta = kStep);
    // Dispatches the event; returns whether something handled it.
    bool push_input(engine::InputEvent& event);

private:
    std::unique_ptr<engine::SceneTree> tree_;
    engine::SceneTree* previous_running_;
};

// Makes `tree` the running tree (SceneTree::running()) for a scope, for tests
// that own their tree, and restores the previous one afterwards.
class RunningTree {
public:
    explicit RunningTree(engine::SceneTree& tree) : previous_(engine::SceneTree::running()) {
        engine::SceneTree::set_running(&tree);
    }
    ~RunningTree() { engine::SceneTree::set_running(previous_); }
    RunningTree(const RunningTree&) = delete;
    RunningTree& operator=(const RunningTree&) = delete;

private:
    engine::SceneTree* previous_;
};

// gtest fixture around SceneHarness.
class TreeFixture : public ::testing::Test, public SceneHarness {};

}  // namespace juego_test
