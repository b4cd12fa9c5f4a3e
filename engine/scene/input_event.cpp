/*
 * Builds input events, maps named actions to key and mouse button bindings, and keeps the held
 * state that polling reads. Events enter through parse_event, which updates the held keys and
 * buttons and stamps each action whose held state flipped with the current physics and process
 * frame numbers. The just-pressed and just-released queries compare those stamps with the running
 * counters. The loop therefore has to bracket each physics step with the begin and end calls and
 * close each process frame. Bindings and input state are separate process-wide objects, each with
 * its own reset.
 */
#include "engine/scene/input_event.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine {

// Like the other factories, sets only the fields of its kind; the rest keep InputEvent's defaults.
InputEvent InputEvent::key(Key k, bool pressed, bool echo, char32_t unicode) {
    InputEvent e;
    e.kind = InputEventKind::Key;
    e.keycode = k;
    e.pressed = pressed;
    e.echo = echo;
    e.unicode = unicode;
    return e;
}

InputEvent InputEvent::mouse_button(MouseButton b, bool pressed, Vector2 position, double factor) {
    InputEvent e;
    e.kind = InputEventKind::MouseButton;
    e.button_index = b;
    e.pressed = pressed;
    e.position = position;
    e.factor = factor;
    return e;
}

InputEvent InputEvent::mouse_motion(Vector2 position, Vector2 relative, int32_t button_mask) {
    InputEvent e;
    e.kind = InputEventKind::MouseMotion;
    e.position = position;
    e.relative = relative;
    e.button_mask = button_mask;
    return e;
}

InputEvent InputEvent::screen_touch(int32_t index, Vector2 position, bool pressed, bool canceled) {
    InputEvent e;
    e.kind = InputEventKind::ScreenTouch;
    e.index = index;
    e.position = position;
    e.pressed = pressed;
    e.canceled = canceled;
    return e;
}

InputEvent InputEvent::screen_drag(int32_t index, Vector2 position, Vector2 relative, Vector2 velocity) {
    InputEvent e;
    e.kind = InputEventKind::ScreenDrag;
    e.index = index;
    e.position = position;
    e.relative = relative;
    e.velocity = velocity;
    return e;
}

bool InputEvent::is_action(const std::string& action) const { return InputMap::event_is_action(*this, action); }

bool InputEvent::is_action_pressed(const std::string& action, bool allow_echo) const {
    return pressed && (allow_echo || !echo) && is_action(action);
}

bool InputEvent::is_action_released(const std::string& action) const { return !pressed && is_action(action); }

// Only keys and mouse buttons can match, so motion, touch and drag never trigger an action. The
// None tests keep an unset binding from matching an event that carries None itself.
bool ActionEvent::matches(const InputEvent& e) const {
    if (e.kind != kind) return false;
    if (kind == InputEventKind::Key) return key != Key::None && e.keycode == key;
    if (kind == InputEventKind::MouseButton) return button != MouseButton::None && e.button_index == button;
    return false;
}

// ---------------------------------------------------------------- InputMap

namespace {

using ActionList = std::vector<std::pair<std::string, std::vector<ActionEvent>>>;

ActionList default_actions() {
    using AE = ActionEvent;
    return {
        {"ui_accept", {AE::from_key(Key::Enter), AE::from_key(Key::KpEnter), AE::from_key(Key::Space)}},
        {"ui_cancel", {AE::from_key(Key::Escape)}},
        {"ui_focus_next", {AE::from_key(Key::Tab)}},
        {"ui_left", {AE::from_key(Key::Left)}},
        {"ui_right", {AE::from_key(Key::Right)}},
        {"ui_up", {AE::from_key(Key::Up)}},
        {"ui_down", {AE::from_key(Key::Down)}},
    };
}

// Built with the defaults on first use, so callers need no set-up step. The vector keeps actions
// in the order they were added.
ActionList& actions() {
    static ActionList list = default_actions();
    return list;
}

// The pointer goes stale once an action is added or erased, so use it before changing the list.
std::vector<ActionEvent>* find_action(const std::string& name) {
    for (auto& [n, events] : actions())
        if (n == name) return &events;
    return nullptr;
}

}  // namespace

// Drops added actions and brings back erased defaults; held keys and frame stamps stay as they
// are.
void InputMap::reset() { actions() = default_actions(); }

bool InputMap::has_action(const std::string& action) { return find_action(action) != nullptr; }

void InputMap::add_action(const std::string& action) {
    if (!has_action(action)) actions().emplace_back(action, std::vector<ActionEvent>{});
}

void InputMap::erase_action(const std::string& action) {
    auto& list = actions();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& a) { return a.first == action; }),
               list.end());
}

void InputMap::action_add_event(const std::string& action, ActionEvent ev) {
    add_action(action);
    // Looked up only after add_action, which may reallocate the list. The action now surely
    // exists, so no null check is needed.
    auto* events = find_action(action);
    if (std::find(events->begin(), events->end(), ev) == events->end()) events->push_back(ev);
}

// The action itself stays, with no bindings; erase_action removes the name as well.
void InputMap::action_erase_events(const std::string& action) {
    if (auto* events = find_action(action)) events->clear();
}

std::vector<ActionEvent> InputMap::action_get_events(const std::string& action) {
    auto* events = find_action(action);
    return events ? *events : std::vector<ActionEvent>{};
}

std::vector<std::string> InputMap::get_actions() {
    std::vector<std::string> names;
    for (auto& a : actions()) names.push_back(a.first);
    return names;
}

bool InputMap::event_is_action(const InputEvent& e, const std::string& action) {
    auto* events = find_action(action);
    if (!events) return false;
    return std::any_of(events->begin(), events->end(), [&](const ActionEvent& a) { return a.matches(e); });
}

// ---------------------------------------------------------------- Input

namespace {

// The counters start at 0, so -1 means never and matches no frame. An action pressed but not yet
// released keeps -1 in its release fields.
struct ActionFrames {
    int64_t pressed_physics = -1, pressed_process = -1;
    int64_t released_physics = -1, released_process = -1;
};

struct InputState {
    std::set<Key> keys;
    std::set<MouseButton> buttons;
    Vector2 mouse_position;
    std::vector<std::pair<std::string, ActionFrames>> frames;
    int64_t physics_frame = 0;  // physics steps completed
    int64_t process_frame = 0;  // process frames completed
    bool in_physics = false;
};

InputState& state() {
    static InputState s;
    return s;
}

// Adds a record on first use. That can move the others, so a returned reference holds only until
// the next new action.
ActionFrames& frames_of(const std::string& action) {
    auto& f = state().frames;
    for (auto& [n, fr] : f)
        if (n == action) return fr;
    f.emplace_back(action, ActionFrames{});
    return f.back().second;
}

// Adds no record, so polling an action that never changed leaves the list as it is.
const ActionFrames* find_frames(const std::string& action) {
    for (auto& [n, fr] : state().frames)
        if (n == action) return &fr;
    return nullptr;
}

bool held(const ActionEvent& a) {
    auto& s = state();
    if (a.kind == InputEventKind::Key) return s.keys.count(a.key) > 0;
    if (a.kind == InputEventKind::MouseButton) return s.buttons.count(a.button) > 0;
    return false;
}

int32_t mask_of(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return MOUSE_MASK_LEFT;
        case MouseButton::Right: return MOUSE_MASK_RIGHT;
        case MouseButton::Middle: return MOUSE_MASK_MIDDLE;
        default: return 0;
    }
}

}  // namespace

// Stamps and counters go back together, so no old stamp can match a restarted counter. Bindings
// are kept.
void Input::reset() { state() = InputState{}; }

void Input::parse_event(const InputEvent& e) {
    auto& s = state();
    // Done before the filter below, because motion events go no further than this.
    if (e.kind == InputEventKind::MouseButton || e.kind == InputEventKind::MouseMotion)
        s.mouse_position = e.position;
    if (e.kind != InputEventKind::Key && e.kind != InputEventKind::MouseButton) return;
    if (e.echo) return;  // a repeat changes nothing that is held

    // Actions this event belongs to, with their held state before it.
    std::vector<std::pair<std::string, bool>> touched;
    // The earlier held state has to be read before the sets change below, or no flip could be
    // seen.
    for (auto& name : InputMap::get_actions())
        if (InputMap::event_is_action(e, name)) touched.emplace_back(name, is_action_pressed(name));

    if (e.kind == InputEventKind::Key) {
        if (e.pressed) s.keys.insert(e.keycode);
        else s.keys.erase(e.keycode);
    } else {
        if (e.pressed) s.buttons.insert(e.button_index);
        else s.buttons.erase(e.button_index);
    }

    // An action changes only when its first binding goes down or its last
    // one comes up, so two keys on one action give one press.
    for (auto& [name, before] : touched) {
        // With Enter and Space both on ui_accept: Enter down goes false to true and stamps a
        // press, Space down and Enter up leave it true, and Space up stamps the release.
        bool after = is_action_pressed(name);
        if (before == after) continue;
        ActionFrames& f = frames_of(name);
        if (after) {
            // Both counters are stamped because the query picks one by whether it runs inside a
            // physics step.
            f.pressed_physics = s.physics_frame;
            f.pressed_process = s.process_frame;
        } else {
            f.released_physics = s.physics_frame;
            f.released_process = s.process_frame;
        }
    }
}

bool Input::is_key_pressed(Key k) { return state().keys.count(k) > 0; }

bool Input::is_mouse_button_pressed(MouseButton b) { return state().buttons.count(b) > 0; }

bool Input::is_action_pressed(const std::string& action) {
    // Bindings are read at the time of the call, so rebinding a held key changes the answer at
    // once, without a press or release stamp.
    for (auto& a : InputMap::action_get_events(action))
        if (held(a)) return true;
    return false;
}

// A press and release inside one frame still reads as just pressed (and
// just released), so a quick tap is never lost.
bool Input::is_action_just_pressed(const std::string& action) {
    const ActionFrames* f = find_frames(action);
    if (!f) return false;
    auto& s = state();
    // A press parsed at physics frame 10 and process frame 7 reads true during step 10 and false
    // in step 11, even within the same process frame. Outside physics it stays true until frame 7
    // ends. If no step runs for a while, the counter waits at 10 and the next step still sees the
    // press.
    return s.in_physics ? f->pressed_physics == s.physics_frame : f->pressed_process == s.process_frame;
}

bool Input::is_action_just_released(const std::string& action) {
    const ActionFrames* f = find_frames(action);
    if (!f) return false;
    auto& s = state();
    return s.in_physics ? f->released_physics == s.physics_frame : f->released_process == s.process_frame;
}

Vector2 Input::get_mouse_position() { return state().mouse_position; }

int32_t Input::get_mouse_button_mask() {
    int32_t mask = 0;
    // Buttons other than left, right and middle add 0, so they can be held without showing in the
    // mask.
    for (MouseButton b : state().buttons) mask |= mask_of(b);
    return mask;
}

void Input::begin_physics_step() { state().in_physics = true; }

void Input::end_physics_step() {
    auto& s = state();
    s.in_physics = false;
    // Raised at the end of a step, so events parsed between steps carry the number of the step to
    // come.
    ++s.physics_frame;
}

// Call after the frame's polling: from here on, its presses and releases no longer read as just
// happened outside physics.
void Input::end_process_frame() { ++state().process_frame; }

bool Input::is_in_physics_step() { return state().in_physics; }

}  // namespace engine
