/*
 * Exercises the path from an input event to the action queries. InputMap ties action names to keys
 * and mouse buttons, an InputEvent can be matched against it directly, and Input turns parsed
 * events into held state and just-pressed or just-released edges. Input and InputMap are static,
 * so the fixture resets them around each test. Edges depend on call order: end_process_frame
 * closes a frame, while begin_physics_step and end_physics_step bracket a step with its own view
 * of them.
 */
#include <gtest/gtest.h>

#include "engine/scene/input_event.h"

using engine::ActionEvent;
using engine::Input;
using engine::InputEvent;
using engine::InputMap;
using engine::Key;
using engine::MouseButton;

namespace {

// Resets on both sides: SetUp guards against state left by earlier code, and TearDown keeps
// bindings and held keys from reaching tests that do not use this fixture.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::reset();
        Input::reset();
    }
    void TearDown() override {
        InputMap::reset();
        Input::reset();
    }
};

// An empty step, used to put a finished physics step before the events under test.
void physics_step() {
    Input::begin_physics_step();
    Input::end_physics_step();
}

}  // namespace

TEST_F(InputTest, UiCancelMatchesEscapeWithEchoRules) {
    struct Case {
        InputEvent event;
        bool is_action, pressed, pressed_echo_ok, released;
    };
    // Shift is set on the event by hand, because the ui_cancel binding must match Escape whatever
    // modifiers are held.
    InputEvent shifted = InputEvent::key(Key::Escape, true);
    shifted.shift = true;
    const Case cases[] = {
        {InputEvent::key(Key::Escape, true), true, true, true, false},
        {InputEvent::key(Key::Escape, true, true), true, false, true, false},  // key repeat
        {InputEvent::key(Key::Escape, false), true, false, false, true},
        {shifted, true, true, true, false},                                    // modifiers ignored
        {InputEvent::key(Key::Enter, true), false, false, false, false},
        {InputEvent::mouse_button(MouseButton::Left, true), false, false, false, false},
        {InputEvent::screen_touch(0, {}, true), false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.is_action("ui_cancel"), c.is_action);
        EXPECT_EQ(c.event.is_action_pressed("ui_cancel"), c.pressed);
        // The second argument admits key repeats. For the echo event the plain query is false and
        // this one true; a release fails both.
        EXPECT_EQ(c.event.is_action_pressed("ui_cancel", true), c.pressed_echo_ok);
        EXPECT_EQ(c.event.is_action_released("ui_cancel"), c.released);
    }
    // An action name missing from the map gives false rather than an error.
    EXPECT_FALSE(InputEvent::key(Key::Escape, true).is_action_pressed("no_such_action"));
}

TEST_F(InputTest, DefaultActions) {
    struct Case {
        const char* action;
        Key key;
    };
    const Case cases[] = {
        {"ui_accept", Key::Enter}, {"ui_accept", Key::KpEnter}, {"ui_accept", Key::Space},
        {"ui_cancel", Key::Escape}, {"ui_up", Key::Up},          {"ui_down", Key::Down},
        {"ui_left", Key::Left},    {"ui_right", Key::Right},    {"ui_focus_next", Key::Tab},
    };
    for (const Case& c : cases) EXPECT_TRUE(InputEvent::key(c.key, true).is_action_pressed(c.action)) << c.action;
    EXPECT_FALSE(InputEvent::key(Key::Space, true).is_action("ui_cancel"));
}

TEST_F(InputTest, MapChangesAndReset) {
    InputMap::action_add_event("disparo", ActionEvent::from_mouse(MouseButton::Left));
    InputMap::action_add_event("disparo", ActionEvent::from_mouse(MouseButton::Left));  // no duplicate
    InputMap::action_add_event("ui_cancel", ActionEvent::from_key(Key::Backspace));
    // Adding an equal binding again leaves the list as it was, so one entry remains after two
    // adds.
    EXPECT_EQ(InputMap::action_get_events("disparo").size(), 1u);
    EXPECT_TRUE(InputEvent::mouse_button(MouseButton::Left, true).is_action_pressed("disparo"));
    EXPECT_TRUE(InputEvent::key(Key::Backspace, true).is_action_pressed("ui_cancel"));

    // Events are matched against the map as it stands at the time of the query, so Escape stops
    // matching as soon as the bindings go.
    InputMap::action_erase_events("ui_cancel");
    EXPECT_FALSE(InputEvent::key(Key::Escape, true).is_action("ui_cancel"));
    InputMap::erase_action("disparo");
    EXPECT_FALSE(InputMap::has_action("disparo"));

    // Reset brings back the erased Escape binding and also drops the added Backspace, so it
    // replaces the map instead of merging the defaults into it.
    InputMap::reset();
    EXPECT_TRUE(InputEvent::key(Key::Escape, true).is_action("ui_cancel"));
    EXPECT_FALSE(InputEvent::key(Key::Backspace, true).is_action("ui_cancel"));
    EXPECT_EQ(InputMap::get_actions().front(), "ui_accept");
}

TEST_F(InputTest, HeldStateFollowsPressAndReleaseButNotEcho) {
    Input::parse_event(InputEvent::key(Key::A, true));
    EXPECT_TRUE(Input::is_key_pressed(Key::A));
    Input::parse_event(InputEvent::key(Key::A, true, true));
    Input::parse_event(InputEvent::key(Key::A, false));
    EXPECT_FALSE(Input::is_key_pressed(Key::A));
    Input::parse_event(InputEvent::key(Key::A, false, true));  // a stray repeat does not press it again
    EXPECT_FALSE(Input::is_key_pressed(Key::A));

    // Button events carry a position, so a press moves the known mouse position even with no
    // motion event before it.
    Input::parse_event(InputEvent::mouse_button(MouseButton::Right, true, {10, 20}));
    EXPECT_TRUE(Input::is_mouse_button_pressed(MouseButton::Right));
    EXPECT_EQ(Input::get_mouse_button_mask(), engine::MOUSE_MASK_RIGHT);
    EXPECT_EQ(Input::get_mouse_position(), engine::Vector2(10, 20));
    // The first vector is the new position, the second the relative movement: {30, 40} less {10,
    // 20} is {20, 20}.
    Input::parse_event(InputEvent::mouse_motion({30, 40}, {20, 20}, engine::MOUSE_MASK_RIGHT));
    EXPECT_EQ(Input::get_mouse_position(), engine::Vector2(30, 40));
}

TEST_F(InputTest, ActionHeldWhileAnyBindingIsHeld) {
    Input::parse_event(InputEvent::key(Key::Enter, true));
    Input::parse_event(InputEvent::key(Key::Space, true));
    // Ends the frame holding the two presses, so that the releases below fall in a new frame.
    Input::end_process_frame();
    Input::parse_event(InputEvent::key(Key::Enter, false));
    EXPECT_TRUE(Input::is_action_pressed("ui_accept"));
    // Space still holds the action, so letting go of Enter makes no release edge. The edge comes
    // with the last binding to go up.
    EXPECT_FALSE(Input::is_action_just_released("ui_accept"));
    Input::parse_event(InputEvent::key(Key::Space, false));
    EXPECT_FALSE(Input::is_action_pressed("ui_accept"));
    EXPECT_TRUE(Input::is_action_just_released("ui_accept"));
}

// Inside a physics step the query answers for that step, outside it for the process frame. One
// press is therefore seen once by each side, and neither uses up the other's edge.
TEST_F(InputTest, JustPressedLastsOneProcessFrameAndOnePhysicsStep) {
    Input::parse_event(InputEvent::key(Key::Escape, true));
    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));

    // First step after the press sees it, the second does not.
    Input::begin_physics_step();
    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));
    Input::end_physics_step();
    Input::begin_physics_step();
    EXPECT_FALSE(Input::is_action_just_pressed("ui_cancel"));
    Input::end_physics_step();

    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));  // still the same process frame
    Input::end_process_frame();
    EXPECT_FALSE(Input::is_action_just_pressed("ui_cancel"));
    // Closing the frame clears the edge but not the held state, which lasts until the key is
    // released.
    EXPECT_TRUE(Input::is_action_pressed("ui_cancel"));
}

TEST_F(InputTest, PressInAFrameWithoutStepsReachesTheNextStep) {
    Input::parse_event(InputEvent::key(Key::Escape, true));
    // The edge ends for process code here but stays pending for physics. Clearing both would lose
    // a press whenever rendering runs faster than the physics rate.
    Input::end_process_frame();  // a frame that ran no physics step
    Input::begin_physics_step();
    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));
    Input::end_physics_step();
}

TEST_F(InputTest, QuickTapIsNotLost) {
    // A step has already finished before the tap, so the step further down is the first that can
    // report it.
    physics_step();
    Input::parse_event(InputEvent::key(Key::Escape, true));
    Input::parse_event(InputEvent::key(Key::Escape, false));
    // Press and release arrived in one frame, so the key is up again by the time of the query. The
    // edges are kept apart from the held state, which is why both still show.
    EXPECT_FALSE(Input::is_action_pressed("ui_cancel"));
    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));
    EXPECT_TRUE(Input::is_action_just_released("ui_cancel"));
    Input::begin_physics_step();
    EXPECT_TRUE(Input::is_action_just_pressed("ui_cancel"));
    Input::end_physics_step();
}
