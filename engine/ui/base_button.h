#pragma once

#include "engine/ui/control.h"

namespace engine {

// What buttons share: a press by the left button, a touch or the accept
// action while focused. `button_down` on the press, `pressed` on the release
// over the button (or on the press itself with ActionMode::Press),
// `button_up` after. In toggle mode a press flips `is_pressed()` and emits
// `toggled` first. A disabled button takes neither presses nor focus.
class BaseButton : public Control {
public:
    enum class ActionMode : uint8_t { Press, Release };
    enum class DrawMode : uint8_t { Normal, Pressed, Hover, Disabled, HoverPressed };

    explicit BaseButton(std::string name = {});

    bool is_disabled() const { return disabled_; }
    // Drops a press under way and the focus.
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on);
    // Toggle state.
    bool is_pressed() const { return pressed_; }
    // Emits `toggled` when the state changes (toggle mode only).
    void set_pressed(bool pressed);
    void set_pressed_no_signal(bool pressed);
    bool is_hovered() const { return hovering_; }
    // A press is held (and the pointer is over the button).
    bool is_pressing() const { return press_attempt_ && pressing_inside_; }
    DrawMode get_draw_mode() const;

    ActionMode action_mode = ActionMode::Release;

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

protected:
    void gui_input(InputEvent& event) override;
    void on_hover_changed(bool hovered) override;
    void on_mouse_capture_lost() override;
    void on_focus_changed(bool focused) override;
    bool is_focus_blocked() const override { return disabled_; }
    // After the state flipped and before `pressed` (subclass reactions).
    virtual void on_pressed() {}
    virtual void on_toggled(bool pressed) {}

private:
    void begin_press();
    void end_press(bool inside);
    void act();

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;
    bool press_attempt_ = false;
    bool pressing_inside_ = false;
    bool hovering_ = false;
};

}  // namespace engine
