#include "engine/ui/label.h"

#include <algorithm>

#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/ui/font_variation.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
}

void Label::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Label");
    Control::get_theme_class_types(out);
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    queue_redraw();
    update_minimum_size();
}

void Label::set_horizontal_alignment(HorizontalAlignment a) {
    if (a == h_align_) return;
    h_align_ = a;
    queue_redraw();
}

void Label::set_vertical_alignment(VerticalAlignment a) {
    if (a == v_align_) return;
    v_align_ = a;
    queue_redraw();
}

void Label::set_autowrap_mode(AutowrapMode mode) {
    if (mode == autowrap_) return;
    autowrap_ = mode;
    queue_redraw();
    update_minimum_size();
}

TextLayout Label::layout(double width) const {
    auto font = get_theme_font("font");
    if (!font->base_font) return {};
    TextLayoutOptions o;
    o.font_size = get_theme_font_size("font_size");
    o.glyph_spacing = font->spacing_glyph;
    o.line_spacing = get_theme_constant("line_spacing");
    o.width = std::max(0.0, width);
    o.autowrap = o.width > 0.0 ? autowrap_ : AutowrapMode::Off;
    o.align = h_align_;
    return layout_text(*font->base_font, text_, o);
}

int Label::get_line_count() const {
    const double w = get_theme_stylebox("normal")->content_rect(Rect2(Vector2(), get_size())).size.x;
    return std::max(1, layout(w).line_count());
}

Vector2 Label::get_minimum_size() const {
    auto style = get_theme_stylebox("normal");
    Vector2 m;
    if (autowrap_ != AutowrapMode::Off) {
        const double w = get_size().x - style->get_minimum_size().x;
        m = Vector2(0.0, layout(w > 0.0 ? w : 0.0).size.y);
    } else {
        m = layout(0.0).size;
    }
    if (text_.empty()) {
        auto font = get_theme_font("font");
        m.y = font->base_font ? font->base_font->get_height(get_theme_font_size("font_size")) : 0.0;
    }
    return m + style->get_minimum_size();
}

void Label::on_resized() {
    if (autowrap_ != AutowrapMode::Off) update_minimum_size();
}

void Label::draw() {
    auto style = get_theme_stylebox("normal");
    style->draw(*this, Rect2(Vector2(), get_size()));
    auto font = get_theme_font("font");
    if (text_.empty() || !font->base_font) return;
    const Rect2 box = style->content_rect(Rect2(Vector2(), get_size()));
    const TextLayout laid = layout(box.size.x);

    canvas_cmd::Text t;
    t.font = font->base_font;
    t.text = text_;
    t.layout.font_size = get_theme_font_size("font_size");
    t.layout.glyph_spacing = font->spacing_glyph;
    t.layout.line_spacing = get_theme_constant("line_spacing");
    t.layout.width = box.size.x;
    t.layout.autowrap = autowrap_;
    t.layout.align = h_align_;
    double y = box.position.y;
    if (v_align_ == VerticalAlignment::Center) y += std::floor((box.size.y - laid.size.y) * 0.5);
    else if (v_align_ == VerticalAlignment::Bottom) y += box.size.y - laid.size.y;
    t.position = Vector2(box.position.x, y);
    t.color = get_theme_color("font_color");
    t.outline_size = get_theme_constant("outline_size");
    t.outline_color = get_theme_color("font_outline_color");
    t.shadow_color = get_theme_color("font_shadow_color");
    t.shadow_offset = Vector2(get_theme_constant("shadow_offset_x"), get_theme_constant("shadow_offset_y"));
    t.shadow_outline_size = get_theme_constant("shadow_outline_size");
    draw_text_styled(t);
}

}  // namespace engine
