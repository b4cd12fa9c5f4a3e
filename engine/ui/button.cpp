/*
 * Measures and paints a caption with an optional icon and an optional indicator, which the check
 * box and the switch supply through virtual hooks. Setters store a value and ask for a redraw, and
 * for a new measurement where the minimum size depends on it. draw() and get_minimum_size() both
 * count the margins of the "normal" box, whatever the current state. While drawing, a single
 * content rect is narrowed as the indicator and then the icon take their share, and the text gets
 * what remains.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/font_variation.h"

namespace engine {

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

// Goes straight on to Control's names, so BaseButton contributes no type name of its own to the
// theme lookup.
void Button::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Button");
    Control::get_theme_class_types(out);
}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    queue_redraw();
    update_minimum_size();
}

void Button::set_icon(std::shared_ptr<Texture2D> icon) {
    icon_ = std::move(icon);
    queue_redraw();
    update_minimum_size();
}

void Button::set_flat(bool flat) {
    flat_ = flat;
    queue_redraw();
}

void Button::set_text_alignment(HorizontalAlignment alignment) {
    alignment_ = alignment;
    queue_redraw();
}

void Button::set_expand_icon(bool expand) {
    expand_icon_ = expand;
    queue_redraw();
    update_minimum_size();
}

std::shared_ptr<StyleBox> Button::state_stylebox() const {
    DrawMode mode = get_draw_mode();
    // A check box or switch shows its state on its indicator: a checked row
    // keeps the plain face, so it never looks like the focused one.
    if (indicator_size() != Vector2()) {
        if (mode == DrawMode::Pressed) mode = DrawMode::Normal;
        else if (mode == DrawMode::HoverPressed) mode = DrawMode::Hover;
    }
    switch (mode) {
        case DrawMode::Disabled: return get_theme_stylebox("disabled");
        case DrawMode::HoverPressed:
            // get_theme_stylebox() returns an empty box for a missing name, so this test is what
            // lets a theme without the box fall back to "pressed".
            if (has_theme_stylebox("hover_pressed")) return get_theme_stylebox("hover_pressed");
            return get_theme_stylebox("pressed");
        case DrawMode::Pressed: return get_theme_stylebox("pressed");
        case DrawMode::Hover: return get_theme_stylebox("hover");
        case DrawMode::Normal: break;
    }
    return get_theme_stylebox("normal");
}

// Works from the unaltered draw mode, so a checked box or switch does take the pressed font
// colours although its face stays plain. The focus colour applies in the Normal mode alone, since
// the other cases return first.
Color Button::state_font_color() const {
    switch (get_draw_mode()) {
        case DrawMode::Disabled: return get_theme_color("font_disabled_color");
        case DrawMode::HoverPressed:
            if (has_theme_color("font_hover_pressed_color")) return get_theme_color("font_hover_pressed_color");
            return get_theme_color("font_pressed_color");
        case DrawMode::Pressed: return get_theme_color("font_pressed_color");
        case DrawMode::Hover: return get_theme_color("font_hover_color");
        case DrawMode::Normal: break;
    }
    if (has_focus() && has_theme_color("font_focus_color")) return get_theme_color("font_focus_color");
    return get_theme_color("font_color");
}

namespace {
Vector2 icon_size(const Texture2D* icon) {
    return icon ? Vector2(icon->get_width(), icon->get_height()) : Vector2();
}
}  // namespace

Vector2 Button::get_minimum_size() const {
    auto font = get_theme_font("font");
    const int size = get_theme_font_size("font_size");
    Vector2 text_size;
    if (font->base_font) {
        text_size = font->base_font->get_string_size(text_, size, font->spacing_glyph);
        // Just the width is cleared; the height the font reports for an empty string still counts.
        if (text_.empty()) text_size.x = 0.0;
    }
    const double sep = get_theme_constant("h_separation");
    Vector2 content = text_size;
    // Widths add up, heights take the maximum, and the gap goes in only beside existing content.
    // Text 40 wide, an icon of 16, an indicator of 20 and a gap of 4 give 40 + 20 + 24 = 84;
    // without text it is 16 + 24 = 40.
    auto add_left = [&](Vector2 s) {
        if (s.x <= 0.0 && s.y <= 0.0) return;
        content.x += s.x + (content.x > 0.0 ? sep : 0.0);
        content.y = std::max(content.y, s.y);
    };
    if (icon_ && !expand_icon_) add_left(icon_size(icon_.get()));
    add_left(indicator_size());
    return content + get_theme_stylebox("normal")->get_minimum_size();
}

void Button::draw() {
    const Rect2 whole(Vector2(), get_size());
    auto style = state_stylebox();
    if (!is_flat()) style->draw(*this, whole);
    // The focus box goes under the content: a translucent fill over the
    // caption would dim it.
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, whole);
    // Content sits at the resting box's margins so it does not jump between states.
    Rect2 content = get_theme_stylebox("normal")->content_rect(whole);
    const double sep = get_theme_constant("h_separation");

    // Has to run before the rect is narrowed: the indicator places itself within the full content
    // rect, the switch at its right end.
    draw_indicator(content);
    const Vector2 ind = indicator_size();
    if (ind.x > 0.0) {
        if (!indicator_on_right()) content.position.x += ind.x + sep;
        // With content 100 wide, an indicator of 16 and a gap of 4, 80 remain. The clamp keeps a
        // cramped button from passing on a negative width.
        content.size.x = std::max(0.0, content.size.x - ind.x - sep);
    }

    const bool disabled = get_draw_mode() == DrawMode::Disabled;
    if (icon_) {
        Vector2 s = icon_size(icon_.get());
        // Fits the height and keeps the proportions: a 32x16 icon in a content height of 24
        // becomes 48x24. The height test avoids a division by zero.
        if (expand_icon_ && s.y > 0.0) s = s * (content.size.y / s.y);
        const Rect2 r(content.position.x, content.position.y + std::floor((content.size.y - s.y) * 0.5), s.x, s.y);
        draw_texture_rect(icon_, r, TextureStretch::Scale,
                          get_theme_color(disabled ? "icon_disabled_color" : "icon_normal_color"));
        content.position.x += s.x + sep;
        content.size.x = std::max(0.0, content.size.x - s.x - sep);
    }

    auto font = get_theme_font("font");
    if (text_.empty() || !font->base_font) return;
    canvas_cmd::Text t;
    t.font = font->base_font;
    t.text = text_;
    t.layout.font_size = get_theme_font_size("font_size");
    t.layout.glyph_spacing = font->spacing_glyph;
    // The alignment works within the width left over, so centred text is centred beside the icon
    // and not across the whole button.
    t.layout.width = content.size.x;
    t.layout.align = alignment_;
    const double h = font->base_font->get_height(t.layout.font_size);
    t.position = Vector2(content.position.x, content.position.y + std::floor((content.size.y - h) * 0.5));
    t.color = state_font_color();
    t.outline_size = get_theme_constant("outline_size");
    t.outline_color = get_theme_color("font_outline_color");
    draw_text_styled(t);
}

// --- check box and switch

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::Left);
}

void CheckBox::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("CheckBox");
    Button::get_theme_class_types(out);
}

Vector2 CheckBox::indicator_size() const {
    const double s = get_theme_constant("check_size");
    return {s, s};
}

void CheckBox::draw_indicator(const Rect2& content) {
    const double s = get_theme_constant("check_size");
    const Rect2 box(content.position.x, content.position.y + std::floor((content.size.y - s) * 0.5), s, s);
    const Color on = get_theme_color("checked_color"), off = get_theme_color("unchecked_color");
    draw_rect(box, is_pressed() ? on : off, false, 2.0);
    // The fill is inset by 4 on each side to leave a gap inside the outline: a mark of 16 gets a
    // square of 8.
    if (is_pressed()) draw_rect(Rect2(box.position + Vector2(4, 4), box.size - Vector2(8, 8)), on);
}

CheckButton::CheckButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::Left);
}

void CheckButton::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("CheckButton");
    Button::get_theme_class_types(out);
}

Vector2 CheckButton::indicator_size() const {
    const double s = get_theme_constant("check_size");
    return {s * 2.0, s};
}

void CheckButton::draw_indicator(const Rect2& content) {
    const double s = get_theme_constant("check_size");
    // With a check_size of 16 and content ending at x = 100, the track runs from 68 to 100.
    const Rect2 track(content.get_end().x - 2.0 * s, content.position.y + std::floor((content.size.y - s) * 0.5),
                      2.0 * s, s);
    RoundedRectStyle style;
    style.bg_color = is_pressed() ? get_theme_color("checked_color") : get_theme_color("unchecked_color");
    style.corner_radius = {s * 0.5, s * 0.5, s * 0.5, s * 0.5};
    draw_rounded_rect(track, style);
    // The knob's centre stays half a track height from the end, concentric with the rounded cap:
    // in the same example x is 92 when on and 76 when off.
    const double knob_x = is_pressed() ? track.get_end().x - s * 0.5 : track.position.x + s * 0.5;
    draw_circle(Vector2(knob_x, track.get_center().y), s * 0.5 - 2.0, Color(1, 1, 1, 1));
}

}  // namespace engine
