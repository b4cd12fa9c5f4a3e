#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/scene/input_event.h"
#include "engine/ui/font_variation.h"

namespace engine {

HSlider::HSlider(std::string name) : Range(std::move(name)) {
    set_focus_mode(FocusMode::All);
    mouse_filter = MouseFilter::Stop;
}

void HSlider::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("HSlider");
    out.push_back("Slider");
    Range::get_theme_class_types(out);
}

Vector2 HSlider::get_minimum_size() const {
    const double g = get_theme_constant("grabber_size");
    const Vector2 track = get_theme_stylebox("slider")->get_minimum_size();
    return {std::max(g, track.x), std::max(g, track.y)};
}

double HSlider::ratio_at(double x) const {
    const double g = get_theme_constant("grabber_size");
    const double span = get_size().x - g;
    return span > 0.0 ? (x - g * 0.5) / span : 0.0;
}

double HSlider::step_amount() const {
    return get_step() > 0.0 ? get_step() : (get_max() - get_min()) / 16.0;
}

void HSlider::gui_input(InputEvent& event) {
    if (!editable_) return;
    if (event.is_mouse_button()) {
        if (event.button_index == MouseButton::Left) {
            event.handled = true;
            if (event.pressed) {
                dragging_ = true;
                drag_start_value_ = get_value();
                drag_started.emit();
                set_as_ratio(ratio_at(event.position.x));
            } else if (dragging_) {
                dragging_ = false;
                drag_ended.emit(get_value() != drag_start_value_);
            }
            return;
        }
        if (scrollable && event.pressed && has_focus() &&
            (event.button_index == MouseButton::WheelUp || event.button_index == MouseButton::WheelDown)) {
            set_value(get_value() + (event.button_index == MouseButton::WheelUp ? 1.0 : -1.0) * step_amount());
            event.handled = true;
        }
        return;
    }
    if (event.is_mouse_motion() && dragging_) {
        set_as_ratio(ratio_at(event.position.x));
        event.handled = true;
        return;
    }
    if (event.is_key() && event.pressed) {
        if (event.is_action("ui_left")) {
            set_value(get_value() - step_amount());
            event.handled = true;
        } else if (event.is_action("ui_right")) {
            set_value(get_value() + step_amount());
            event.handled = true;
        }
    }
}

void HSlider::on_mouse_capture_lost() {
    if (!dragging_) return;
    dragging_ = false;
    drag_ended.emit(get_value() != drag_start_value_);
}

void HSlider::set_editable(bool editable) {
    if (editable == editable_) return;
    editable_ = editable;
    if (!editable_) dragging_ = false;
    queue_redraw();
}

void HSlider::draw() {
    const double g = get_theme_constant("grabber_size");
    const Vector2 size = get_size();
    auto track = get_theme_stylebox("slider");
    const double th = std::max(4.0, track->get_minimum_size().y);
    const Rect2 bar(0, std::floor((size.y - th) * 0.5), size.x, th);
    track->draw(*this, bar);
    const double cx = g * 0.5 + (size.x - g) * get_as_ratio();
    if (!editable_) {
        // Locked: the fill and grabber in a faded track colour, no highlight.
        Color c = get_theme_color("grabber_color");
        c.a *= 0.35;
        draw_rect(Rect2(bar.position, Vector2(cx, bar.size.y)), c);
        draw_circle(Vector2(cx, size.y * 0.5), g * 0.35, c);
        return;
    }
    get_theme_stylebox(has_focus() ? "grabber_area_highlight" : "grabber_area")
        ->draw(*this, Rect2(bar.position, Vector2(cx, bar.size.y)));
    draw_circle(Vector2(cx, size.y * 0.5), g * 0.5, get_theme_color("grabber_color"));
}

}  // namespace engine
