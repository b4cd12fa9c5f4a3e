/*
 * Turns mouse, accept key and focus events into presses. gui_input() feeds begin_press() and
 * end_press(), and act() carries out the press, at the start or the end depending on action_mode.
 * The press_attempt_ flag links the two halves: once it is cleared by disabling, lost capture or
 * lost focus, the later release does nothing. Handlers may free the button, so an ObjectRef is
 * checked before members are used after an emit.
 */
#include "engine/ui/base_button.h"

#include "engine/scene/input_event.h"

namespace engine {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
    mouse_filter = MouseFilter::Stop;
    set_focus_mode(FocusMode::All);
}

void BaseButton::set_disabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    if (disabled) {
        press_attempt_ = false;
        pressing_inside_ = false;
        release_focus();
    }
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool on) {
    // Leaving toggle mode drops the state without emitting `toggled`.
    if (!on) pressed_ = false;
    toggle_mode_ = on;
    queue_redraw();
}

void BaseButton::set_pressed(bool pressed) {
    if (!toggle_mode_ || pressed == pressed_) return;
    pressed_ = pressed;
    queue_redraw();
    on_toggled(pressed_);
    toggled.emit(pressed_);
}

void BaseButton::set_pressed_no_signal(bool pressed) {
    if (!toggle_mode_) return;
    pressed_ = pressed;
    queue_redraw();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    // A held press looks down while the pointer is inside; a toggled button looks down regardless
    // of the pointer.
    const bool down = (toggle_mode_ && pressed_) || (press_attempt_ && pressing_inside_);
    if (down) return hovering_ ? DrawMode::HoverPressed : DrawMode::Pressed;
    return hovering_ ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::begin_press() {
    press_attempt_ = true;
    pressing_inside_ = true;
    queue_redraw();
    ObjectRef<BaseButton> self(this);
    button_down.emit();
    // A `button_down` handler may have disabled the button, which clears press_attempt_ and so
    // stops the action.
    if (self && action_mode == ActionMode::Press && press_attempt_) act();
}

void BaseButton::end_press(bool inside) {
    if (!press_attempt_) return;
    // Cleared before any handler runs, so a nested call finds no press to end.
    press_attempt_ = false;
    queue_redraw();
    ObjectRef<BaseButton> self(this);
    if (action_mode == ActionMode::Release && inside) act();
    // Sent for a release outside the button too, though that one does not act.
    if (self) button_up.emit();
}

void BaseButton::act() {
    ObjectRef<BaseButton> self(this);
    if (toggle_mode_) {
        pressed_ = !pressed_;
        queue_redraw();
        on_toggled(pressed_);
        if (!self) return;
        toggled.emit(pressed_);
        if (!self) return;
    }
    on_pressed();
    if (self) pressed.emit();
}

void BaseButton::gui_input(InputEvent& event) {
    if (event.is_mouse_button() && event.button_index == MouseButton::Left) {
        event.handled = true;
        if (disabled_) return;
        if (event.pressed) begin_press();
        else end_press(pressing_inside_ && has_point(event.position));
        return;
    }
    if (event.is_mouse_motion()) {
        if (press_attempt_) {
            const bool inside = has_point(event.position);
            if (inside != pressing_inside_) {
                pressing_inside_ = inside;
                queue_redraw();
            }
        }
        return;
    }
    // Key repeats are skipped, so holding the key does not start further presses.
    if (event.is_key() && !event.echo && event.is_action("ui_accept")) {
        if (disabled_) return;
        event.handled = true;
        if (event.pressed) begin_press();
        else end_press(true);
    }
}

void BaseButton::on_hover_changed(bool hovered) {
    hovering_ = hovered;
    queue_redraw();
}

void BaseButton::on_mouse_capture_lost() {
    press_attempt_ = false;
    pressing_inside_ = false;
    queue_redraw();
}

void BaseButton::on_focus_changed(bool focused) {
    // A key press under way ends without acting when the focus leaves.
    if (!focused && press_attempt_) on_mouse_capture_lost();
    queue_redraw();
}

}  // namespace engine
