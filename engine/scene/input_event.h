#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

enum class InputEventKind : uint8_t { None, Key, MouseButton, MouseMotion, ScreenTouch, ScreenDrag };

// Physical keys a game binds. Letters and digits are contiguous so a backend
// can map them with one offset.
enum class Key : int32_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Enter, KpEnter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    Shift, Ctrl, Alt, Meta,
    Minus, Equal, Comma, Period, Slash,
};

enum class MouseButton : int32_t {
    None = 0,
    Left, Right, Middle, WheelUp, WheelDown, WheelLeft, WheelRight,
};

// Bits of InputEvent::button_mask.
enum MouseButtonMask : int32_t {
    MOUSE_MASK_LEFT = 1 << 0,
    MOUSE_MASK_RIGHT = 1 << 1,
    MOUSE_MASK_MIDDLE = 1 << 2,
};

// One input event, a tagged value: `kind` says which fields are meaningful.
// Plain data so backends can fill vectors of them and tests can build them.
struct InputEvent {
    InputEventKind kind = InputEventKind::None;
    bool handled = false;  // set by whoever consumes it; later stages skip it

    // Key, MouseButton, ScreenTouch.
    bool pressed = false;

    // Key.
    Key keycode = Key::None;
    bool echo = false;       // auto-repeat while held
    char32_t unicode = 0;    // text produced by the press, 0 if none
    bool shift = false, ctrl = false, alt = false, meta = false;

    // MouseButton.
    MouseButton button_index = MouseButton::None;
    bool double_click = false;
    double factor = 1.0;     // wheel amount; 1 for one notch

    // MouseButton, MouseMotion, ScreenTouch, ScreenDrag: window pixels.
    Vector2 position;
    // MouseMotion, ScreenDrag.
    Vector2 relative;
    // ScreenDrag, pixels per second.
    Vector2 velocity;
    // MouseButton, MouseMotion: buttons held after this event.
    int32_t button_mask = 0;
    // ScreenTouch, ScreenDrag: finger index.
    int32_t index = 0;
    // ScreenTouch: the system took the touch away (a gesture it claimed, a
    // call coming in): the finger is gone, but it was no release.
    bool canceled = false;

    static InputEvent key(Key k, bool pressed, bool echo = false, char32_t unicode = 0);
    static InputEvent mouse_button(MouseButton b, bool pressed, Vector2 position = {}, double factor = 1.0);
    static InputEvent mouse_motion(Vector2 position, Vector2 relative, int32_t button_mask = 0);
    static InputEvent screen_touch(int32_t index, Vector2 position, bool pressed, bool canceled = false);
    static InputEvent screen_drag(int32_t index, Vector2 position, Vector2 relative, Vector2 velocity = {});

    bool is_key() const { return kind == InputEventKind::Key; }
    bool is_mouse_button() const { return kind == InputEventKind::MouseButton; }
    bool is_mouse_motion() const { return kind == InputEventKind::MouseMotion; }
    bool is_screen_touch() const { return kind == InputEventKind::ScreenTouch; }
    bool is_screen_drag() const { return kind == InputEventKind::ScreenDrag; }

    // A fresh key press of `k` (not a repeat).
    bool is_key_press(Key k) const { return is_key() && pressed && !echo && keycode == k; }

    // Against the InputMap. Unknown actions match nothing.
    bool is_action(const std::string& action) const;
    bool is_action_pressed(const std::string& action, bool allow_echo = false) const;
    bool is_action_released(const std::string& action) const;
};

// What an action listens to: a key or a mouse button. Modifiers are ignored,
// so Shift+Escape still cancels.
struct ActionEvent {
    InputEventKind kind = InputEventKind::Key;
    Key key = Key::None;
    MouseButton button = MouseButton::None;

    static ActionEvent from_key(Key k) { return {InputEventKind::Key, k, MouseButton::None}; }
    static ActionEvent from_mouse(MouseButton b) { return {InputEventKind::MouseButton, Key::None, b}; }
    bool matches(const InputEvent& e) const;
    bool operator==(const ActionEvent&) const = default;
};

// Process-wide action map. Starts with the ui_* defaults; reset() restores them.
class InputMap {
public:
    InputMap() = delete;

    static void reset();
    static bool has_action(const std::string& action);
    static void add_action(const std::string& action);  // no-op if it exists
    static void erase_action(const std::string& action);
    static void action_add_event(const std::string& action, ActionEvent ev);  // adds the action if missing
    static void action_erase_events(const std::string& action);
    static std::vector<ActionEvent> action_get_events(const std::string& action);
    static std::vector<std::string> get_actions();  // in insertion order
    static bool event_is_action(const InputEvent& e, const std::string& action);
};

// Process-wide held state, fed by the application loop with every event
// before the scene sees it. "Just" queries are per frame: true during the
// process frame in which the change arrived, and inside a physics step, in
// the first step after it (even when that step runs in a later frame).
class Input {
public:
    Input() = delete;

    static void reset();
    static void parse_event(const InputEvent& e);

    static bool is_key_pressed(Key k);
    static bool is_mouse_button_pressed(MouseButton b);
    static bool is_action_pressed(const std::string& action);
    static bool is_action_just_pressed(const std::string& action);
    static bool is_action_just_released(const std::string& action);
    static Vector2 get_mouse_position();
    static int32_t get_mouse_button_mask();

    // Frame bookkeeping, called by the application loop.
    static void begin_physics_step();
    static void end_physics_step();
    static void end_process_frame();
    static bool is_in_physics_step();
};

}  // namespace engine
