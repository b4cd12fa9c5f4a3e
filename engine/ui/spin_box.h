#pragma once

#include <string>

#include "engine/ui/range.h"

namespace engine {

// A number with a typed entry and up/down arrows. Typing replaces the text;
// Enter (or leaving the control) applies it, clamped and snapped; a text
// that is not a number brings the value's text back. The up/down actions
// and the arrows step it.
class SpinBox : public Range {
public:
    explicit SpinBox(std::string name = {});

    // Shown around the value, one space apart.
    const std::string& get_prefix() const { return prefix_; }
    void set_prefix(std::string prefix);
    const std::string& get_suffix() const { return suffix_; }
    void set_suffix(std::string suffix);
    bool editable = true;

    // What the entry shows: the typed text while editing, else the value.
    std::string get_text() const;
    bool is_editing() const { return editing_; }
    // Applies the typed text now.
    void apply();

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void gui_input(InputEvent& event) override;
    void on_focus_changed(bool focused) override;
    void on_value_changed() override;
    void draw() override;

private:
    std::string value_text() const;

    std::string prefix_;
    std::string suffix_;
    bool editing_ = false;
    std::string typed_;
};

}  // namespace engine
