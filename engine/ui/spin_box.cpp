#include "engine/ui/spin_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/unicode.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/scene/input_event.h"
#include "engine/ui/font_variation.h"

namespace engine {

SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    set_focus_mode(FocusMode::All);
    mouse_filter = MouseFilter::Stop;
    // The step sets the decimals shown, so the width.
    changed.connect(this, [this] { update_minimum_size(); });
}

void SpinBox::set_prefix(std::string prefix) {
    if (prefix == prefix_) return;
    prefix_ = std::move(prefix);
    queue_redraw();
    update_minimum_size();
}

void SpinBox::set_suffix(std::string suffix) {
    if (suffix == suffix_) return;
    suffix_ = std::move(suffix);
    queue_redraw();
    update_minimum_size();
}

void SpinBox::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("SpinBox");
    Range::get_theme_class_types(out);
}

std::string SpinBox::value_text() const {
    // As many decimals as the step has (at most 6).
    int decimals = 0;
    for (double s = get_step(); decimals < 6 && s > 0.0 && std::abs(s - std::round(s)) > 1e-9; s *= 10.0) ++decimals;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, get_value());
    std::string out = buf;
    if (!prefix_.empty()) out = prefix_ + " " + out;
    if (!suffix_.empty()) out += " " + suffix_;
    return out;
}

std::string SpinBox::get_text() const { return editing_ ? typed_ : value_text(); }

void SpinBox::apply() {
    if (!editing_) return;
    editing_ = false;
    std::string t = typed_;
    typed_.clear();
    // Prefix and suffix may be typed along; a comma works as the decimal mark.
    auto strip = [&t](const std::string& affix) {
        if (affix.empty()) return;
        if (auto pos = t.find(affix); pos != std::string::npos) t.erase(pos, affix.size());
    };
    strip(prefix_);
    strip(suffix_);
    std::replace(t.begin(), t.end(), ',', '.');
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    char* end = nullptr;
    const double v = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
    if (!t.empty() && end && *end == '\0' && std::isfinite(v)) set_value(v);
    queue_redraw();
}

void SpinBox::on_value_changed() {
    queue_redraw();
    // The value's text may be wider now.
    update_minimum_size();
}

void SpinBox::on_focus_changed(bool focused) {
    if (!focused) apply();
    queue_redraw();
}

void SpinBox::gui_input(InputEvent& event) {
    if (event.is_mouse_button() && event.pressed) {
        const double bw = get_theme_constant("buttons_width");
        if (event.button_index == MouseButton::Left) {
            event.handled = true;
            if (editable && event.position.x >= get_size().x - bw) {
                apply();
                set_value(get_value() + (event.position.y < get_size().y * 0.5 ? 1.0 : -1.0) * get_step());
            }
        } else if (editable && has_focus() &&
                   (event.button_index == MouseButton::WheelUp || event.button_index == MouseButton::WheelDown)) {
            apply();
            set_value(get_value() + (event.button_index == MouseButton::WheelUp ? 1.0 : -1.0) * get_step());
            event.handled = true;
        }
        return;
    }
    if (!event.is_key() || !event.pressed || !editable) return;
    if (event.keycode == Key::Enter || event.keycode == Key::KpEnter) {
        apply();
        event.handled = true;
        return;
    }
    if (event.keycode == Key::Escape && editing_) {
        editing_ = false;
        typed_.clear();
        queue_redraw();
        event.handled = true;
        return;
    }
    if (event.keycode == Key::Backspace) {
        if (!editing_) {
            editing_ = true;
            typed_ = value_text();
        }
        // Drop the last code point, not the last byte.
        while (!typed_.empty() && (static_cast<unsigned char>(typed_.back()) & 0xC0) == 0x80) typed_.pop_back();
        if (!typed_.empty()) typed_.pop_back();
        queue_redraw();
        event.handled = true;
        return;
    }
    if (event.is_action("ui_up") || event.is_action("ui_down")) {
        apply();
        set_value(get_value() + (event.is_action("ui_up") ? 1.0 : -1.0) * get_step());
        event.handled = true;
        return;
    }
    if (event.unicode >= 0x20 && event.unicode != 0x7F) {
        if (!editing_) {
            editing_ = true;
            typed_.clear();
        }
        typed_ += utf8_encode(std::u32string(1, event.unicode));
        queue_redraw();
        event.handled = true;
    }
}

Vector2 SpinBox::get_minimum_size() const {
    auto style = get_theme_stylebox("normal");
    auto font = get_theme_font("font");
    Vector2 text;
    if (font->base_font) {
        const int size = get_theme_font_size("font_size");
        text = font->base_font->get_string_size(value_text(), size);
        text.x = std::max(text.x, font->base_font->get_string_size("0000", size).x);
    }
    return text + style->get_minimum_size() + Vector2(get_theme_constant("buttons_width"), 0.0);
}

void SpinBox::draw() {
    const Rect2 whole(Vector2(), get_size());
    auto style = get_theme_stylebox("normal");
    style->draw(*this, whole);
    const double bw = get_theme_constant("buttons_width");
    const Rect2 content = style->content_rect(Rect2(0, 0, std::max(0.0, whole.size.x - bw), whole.size.y));
    auto font = get_theme_font("font");
    if (font->base_font) {
        canvas_cmd::Text t;
        t.font = font->base_font;
        t.text = get_text();
        t.layout.font_size = get_theme_font_size("font_size");
        t.layout.glyph_spacing = font->spacing_glyph;
        const double h = font->base_font->get_height(t.layout.font_size);
        t.position = Vector2(content.position.x, content.position.y + std::floor((content.size.y - h) * 0.5));
        t.color = get_theme_color(editable ? "font_color" : "font_uneditable_color");
        draw_text_styled(t);
    }
    // Arrows: up in the top half, down in the bottom half.
    const Color c = get_theme_color("font_color");
    const double x0 = whole.size.x - bw, mid = whole.size.y * 0.5;
    draw_colored_polygon({{x0 + bw * 0.5, mid * 0.3}, {x0 + bw * 0.8, mid * 0.8}, {x0 + bw * 0.2, mid * 0.8}}, c);
    draw_colored_polygon({{x0 + bw * 0.2, mid * 1.2}, {x0 + bw * 0.8, mid * 1.2}, {x0 + bw * 0.5, mid * 1.7}}, c);
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, whole);
}

}  // namespace engine
