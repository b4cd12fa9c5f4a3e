#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    // Fits the text to the label's box: it wraps at the width and, while the
    // wrapped text is still too tall or a word too wide, the font shrinks a
    // pixel at a time down to `floor`; lines that still do not fit are left
    // out, so nothing is drawn outside the box. The minimum size becomes one
    // line at the floor size and the preferred size the text at the theme's
    // size, so a box container gives it what it can. 0 turns it off.
    void set_minimum_font_size(int floor);
    int get_minimum_font_size() const { return fit_floor_; }
    // The font size and the local rectangle of the text as drawn.
    int get_drawn_font_size() const;
    Rect2 get_text_rect() const;

    Vector2 get_minimum_size() const override;
    Vector2 get_preferred_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;
    void on_resized() override;
    void on_theme_changed() override;
    void forget_theme_cache() override;

private:
    // The theme items the text is measured with, looked up once: a lookup
    // walks the type chain and every ancestor, and a label whose text moves
    // every frame is measured that often. Dropped whenever the theme in
    // effect may answer differently (the same events that drop the kept
    // minimum size).
    struct Look {
        std::shared_ptr<FontVariation> font;
        int font_size = 0;
        int line_spacing = 0;
        std::shared_ptr<StyleBox> normal;
    };
    const Look& look() const;

    struct Fitted {
        TextLayout laid;
        int font_size = 0;
        AutowrapMode autowrap = AutowrapMode::Off;
        std::string text;  // the lines that fit, when some were left out
        bool cut = false;
    };
    TextLayout layout(double width) const;
    TextLayout layout_at(double width, int font_size, AutowrapMode mode, std::string_view text) const;
    Fitted fitted(const Rect2& box) const;
    Rect2 content_box() const;

    std::string text_;
    HorizontalAlignment h_align_ = HorizontalAlignment::Left;
    VerticalAlignment v_align_ = VerticalAlignment::Top;
    AutowrapMode autowrap_ = AutowrapMode::Off;
    int fit_floor_ = 0;
    double last_fit_width_ = -1.0;
    mutable std::optional<Look> look_;
};

}  // namespace engine
