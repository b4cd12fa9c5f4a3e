/*
 * Gives UI tests a fresh root control and helpers that feed mouse and key events through the tree.
 * SetUp resets the shared input map first, so bindings from one test don't reach the next.
 * Positions passed to the helpers are in root coordinates, and layout is only up to date after
 * settle().
 */
#pragma once

#include <ostream>

#include "engine/scene/input_event.h"
#include "engine/ui/control.h"
#include "tests/support/scene_fixture.h"

namespace engine {
// Lives in engine so that GoogleTest finds it by argument-dependent lookup and prints values in
// failures.
inline void PrintTo(const Rect2& r, std::ostream* os) {
    *os << "Rect2(" << r.position.x << ", " << r.position.y << ", " << r.size.x << ", " << r.size.y << ")";
}
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace juego_test {

// A tree with a 400 × 300 root control; events are pushed through the tree,
// so they take the same path as the game's.
class UiFixture : public TreeFixture {
protected:
    void SetUp() override {
        engine::InputMap::reset();
        screen = add<engine::Control>("Pantalla");
        screen->set_size({400, 300});
    }

    // Runs the deferred sorts.
    void settle() { step_frames(1); }

    // Both events are pushed before the results are combined, so a handled press never swallows
    // the release.
    bool click(engine::Vector2 at) {
        auto down = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, at);
        down.button_mask = engine::MOUSE_MASK_LEFT;
        auto up = engine::InputEvent::mouse_button(engine::MouseButton::Left, false, at);
        const bool a = push_input(down);
        const bool b = push_input(up);
        return a || b;
    }
    // Reports only whether the press was handled; the release's result is dropped.
    bool press_key(engine::Key k, bool shift = false) {
        auto down = engine::InputEvent::key(k, true);
        down.shift = shift;
        auto up = engine::InputEvent::key(k, false);
        up.shift = shift;
        const bool a = push_input(down);
        push_input(up);
        return a;
    }
    bool move_mouse(engine::Vector2 to) {
        auto e = engine::InputEvent::mouse_motion(to, {});
        return push_input(e);
    }

    engine::Control* screen = nullptr;
};

}  // namespace juego_test
