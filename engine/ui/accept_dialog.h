#pragma once

#include <string>

#include "engine/ui/control.h"

namespace engine {

class Button;
class CanvasLayer;
class ColorRect;
class HBoxContainer;
class Label;
class PanelContainer;

// A modal message box drawn over everything: a title, a text and a row of
// buttons, centred on the canvas, on an opaque body (whatever the theme's
// panel alpha) over a layer that dims the rest of the canvas (theme colours
// "dim_color", and "body_color" under a textured panel). While visible it
// takes every event; the cancel action closes it (`canceled`), OK emits `confirmed` and closes it,
// buttons added with add_button emit `custom_action(action)`. On showing,
// the initial focus control (the OK button unless chosen) takes the focus.
// Hidden until popup() / show().
class AcceptDialog : public Control {
public:
    explicit AcceptDialog(std::string name = {});
    ~AcceptDialog() override;

    void set_title(std::string title);
    const std::string& get_title() const;
    void set_text(std::string text);
    const std::string& get_text() const;
    void set_ok_button_text(std::string text);
    Button* get_ok_button() const { return ok_; }
    Label* get_label() const { return text_; }
    PanelContainer* get_panel() const { return panel_; }

    // A button in the row (at the end with `right`, else at the start).
    Button* add_button(std::string text, bool right = false, std::string action = {});
    // A button that closes the dialog as the cancel action does.
    Button* add_cancel_button(std::string text);

    // null: the OK button.
    void set_initial_focus(Control* control);
    bool hide_on_ok = true;
    // Width of the text column, pixels.
    double text_width = 360.0;

    void popup();
    // Closes as the cancel action does.
    void cancel();

    Signal<> confirmed;
    Signal<> canceled;
    Signal<std::string> custom_action;

    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void on_visibility_changed() override;
    bool is_layout_exempt() const override { return true; }
    void enter_tree() override;
    void exit_tree() override;

private:
    void open();
    void close_layer();
    void layout_panel();
    void apply_modal_look();

    CanvasLayer* layer_ = nullptr;
    ColorRect* dim_ = nullptr;
    ColorRect* backing_ = nullptr;
    double backing_inset_ = 0.0;
    bool body_override_ = false;
    PanelContainer* panel_ = nullptr;
    Label* title_ = nullptr;
    Label* text_ = nullptr;
    HBoxContainer* buttons_ = nullptr;
    Button* ok_ = nullptr;
    ObjectRef<Control> initial_focus_;
    Connection resize_connection_;
};

// An accept dialog with a Cancel button beside OK.
class ConfirmationDialog : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string name = {});

    Button* get_cancel_button() const { return cancel_; }
    void set_cancel_button_text(std::string text);

    void get_theme_class_types(std::vector<std::string>& out) const override;

private:
    Button* cancel_ = nullptr;
};

}  // namespace engine
