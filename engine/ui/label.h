#pragma once

#include <string>

#include "engine/render/text_layout.h"
#include "engine/ui/control.h"

namespace engine {

// Text in the theme's "font" at "font_size" and "font_color", with an
// optional outline ("outline_size", "font_outline_color") and shadow
// ("font_shadow_color", "shadow_offset_x/y"), aligned inside its rect and
// optionally wrapped at its width. Lets mouse events through by default.
class Label : public Control {
public:
    explicit Label(std::string name = {}, std::string text = {});

    const std::string& get_text() const { return text_; }
    void set_text(std::string text);

    HorizontalAlignment get_horizontal_alignment() const { return h_align_; }
    void set_horizontal_alignment(HorizontalAlignment a);
    VerticalAlignment get_vertical_alignment() const { return v_align_; }
    void set_vertical_alignment(VerticalAlignment a);
    AutowrapMode get_autowrap_mode() const { return autowrap_; }
    // Wrapping lines at the width: the minimum width drops to 0 and the
    // minimum height follows the wrapped lines.
    void set_autowrap_mode(AutowrapMode mode);

    // Lines at the current width.
    int get_line_count() const;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;
    void on_resized() override;

private:
    TextLayout layout(double width) const;

    std::string text_;
    HorizontalAlignment h_align_ = HorizontalAlignment::Left;
    VerticalAlignment v_align_ = VerticalAlignment::Top;
    AutowrapMode autowrap_ = AutowrapMode::Off;
};

}  // namespace engine
