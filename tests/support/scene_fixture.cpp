/*
 * Owns a scene tree for one test, makes it the running tree for as long as the harness lives, and
 * advances it by hand in steps of a given length.
 */
#include "tests/support/scene_fixture.h"

#include "engine/scene/input_event.h"

namespace juego_test {

SceneHarness::SceneHarness()
    : tree_(std::make_unique<engine::SceneTree>()), previous_running_(engine::SceneTree::running()) {
    engine::SceneTree::set_running(tree_.get());
}

SceneHarness::~SceneHarness() {
    // Destroying the tree first means its teardown is over before the previous tree becomes the
    // running one again.
    tree_.reset();
    engine::SceneTree::set_running(previous_running_);
}

void SceneHarness::step_physics(int n, double delta) {
    for (int i = 0; i < n; ++i) tree_->physics_step(delta);
}

void SceneHarness::step_frames(int n, double delta) {
    for (int i = 0; i < n; ++i) tree_->process_frame(delta);
}

void SceneHarness::step(int n, double delta) {
    for (int i = 0; i < n; ++i) {
        tree_->physics_step(delta);
        tree_->process_frame(delta);
    }
}

bool SceneHarness::push_input(engine::InputEvent& event) {
    tree_->push_input(event);
    return event.handled;
}

}  // namespace juego_test
