#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    clip_contents = true;
    mouse_filter = MouseFilter::Stop;
}

void ScrollContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("ScrollContainer");
    Container::get_theme_class_types(out);
}

Vector2 ScrollContainer::get_minimum_size() const {
    // Only the width: the height is what scrolling is for.
    Vector2 m;
    for (Control* c : get_sortable_children()) m.x = std::max(m.x, c->get_combined_minimum_size().x);
    return m + get_theme_stylebox("panel")->get_minimum_size();
}

double ScrollContainer::content_height() const {
    const Rect2 view = get_theme_stylebox("panel")->content_rect(Rect2(Vector2(), get_size()));
    double h = 0.0;
    for (Control* c : get_sortable_children()) h = std::max(h, c->get_combined_minimum_size().y);
    return std::max(h, view.size.y);
}

double ScrollContainer::get_v_scroll_max() const {
    const Rect2 view = get_theme_stylebox("panel")->content_rect(Rect2(Vector2(), get_size()));
    return std::max(0.0, content_height() - view.size.y);
}

void ScrollContainer::set_scroll_vertical(double value) {
    const double v = std::clamp(value, 0.0, get_v_scroll_max());
    if (v == scroll_) return;
    scroll_ = v;
    sort_now();
}

void ScrollContainer::sort() {
    scroll_ = std::clamp(scroll_, 0.0, get_v_scroll_max());
    const Rect2 view = get_theme_stylebox("panel")->content_rect(Rect2(Vector2(), get_size()));
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        double h = m.y;
        if (c->size_flags_vertical() & SIZE_EXPAND) h = std::max(h, view.size.y);
        Rect2 r(view.position.x, view.position.y - scroll_, std::max(view.size.x, m.x), h);
        place_child(c, r);
    }
}

void ScrollContainer::ensure_control_visible(Control* d) {
    if (!d || !is_ancestor_of(d)) return;
    // d's rect relative to this container.
    const Transform2D mine = get_screen_transform().affine_inverse();
    const Vector2 top = mine.xform(d->get_screen_transform().xform(Vector2()));
    const double bottom = top.y + d->get_size().y;
    const double view_h = get_theme_stylebox("panel")->content_rect(Rect2(Vector2(), get_size())).size.y;
    if (top.y < 0.0) set_scroll_vertical(scroll_ + top.y);
    else if (bottom > view_h) set_scroll_vertical(scroll_ + (bottom - view_h));
}

void ScrollContainer::gui_input(InputEvent& event) {
    if (event.is_mouse_button()) {
        if (event.pressed && (event.button_index == MouseButton::WheelUp || event.button_index == MouseButton::WheelDown)) {
            if (get_v_scroll_max() <= 0.0) return;
            const double page = get_size().y / 8.0 * (event.factor > 0.0 ? event.factor : 1.0);
            set_scroll_vertical(scroll_ + (event.button_index == MouseButton::WheelUp ? -page : page));
            // Consumed even at the end of the run, so the page under it stays put.
            event.handled = true;
            return;
        }
        if (event.button_index == MouseButton::Left) {
            if (event.pressed) {
                press_pending_ = get_v_scroll_max() > 0.0;
                drag_origin_y_ = event.position.y;
                drag_from_scroll_ = scroll_;
                if (press_pending_) event.handled = true;
            } else {
                if (dragging_) scroll_ended.emit();
                press_pending_ = dragging_ = false;
                event.handled = true;
            }
        }
        return;
    }
    if (event.is_mouse_motion() && (press_pending_ || dragging_)) {
        const double dy = event.position.y - drag_origin_y_;
        if (!dragging_ && std::abs(dy) > scroll_deadzone) {
            dragging_ = true;
            scroll_started.emit();
        }
        if (dragging_) set_scroll_vertical(drag_from_scroll_ - dy);
        event.handled = true;
    }
}

bool ScrollContainer::capture_drag(const Vector2& from, const Vector2& to) {
    if (get_v_scroll_max() <= 0.0 || std::abs(to.y - from.y) <= scroll_deadzone) return false;
    const Transform2D inv = get_screen_transform().affine_inverse();
    drag_origin_y_ = inv.xform(from).y;
    drag_from_scroll_ = scroll_;
    press_pending_ = true;
    return true;
}

void ScrollContainer::on_mouse_capture_lost() {
    if (dragging_) scroll_ended.emit();
    press_pending_ = dragging_ = false;
}

void ScrollContainer::draw() {
    get_theme_stylebox("panel")->draw(*this, Rect2(Vector2(), get_size()));
    const double max = get_v_scroll_max();
    if (max <= 0.0) return;
    // A thin bar at the right shows where the view is.
    const double w = get_theme_constant("scrollbar_width");
    const double h = get_size().y;
    const double total = content_height();
    const double bar_h = std::max(w * 2.0, h * h / total);
    const double y = (h - bar_h) * (scroll_ / max);
    draw_rect(Rect2(get_size().x - w, y, w, bar_h), get_theme_color("grabber_color"));
}

}  // namespace engine
