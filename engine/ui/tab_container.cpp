#include "engine/ui/tab_container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/scene/input_event.h"
#include "engine/ui/font_variation.h"

namespace engine {

TabContainer::TabContainer(std::string name) : Container(std::move(name)) {
    set_focus_mode(FocusMode::All);
    mouse_filter = MouseFilter::Stop;
}

void TabContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("TabContainer");
    Container::get_theme_class_types(out);
}

std::vector<Control*> TabContainer::pages() const {
    std::vector<Control*> out;
    for (Node* n : get_children())
        if (auto* c = dynamic_cast<Control*>(n); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

int TabContainer::get_tab_count() const { return static_cast<int>(pages().size()); }

Control* TabContainer::get_tab_control(int index) const {
    const auto p = pages();
    return index >= 0 && index < static_cast<int>(p.size()) ? p[index] : nullptr;
}

Control* TabContainer::get_current_tab_control() const { return get_tab_control(current_); }

std::string TabContainer::get_tab_title(int index) const {
    const Control* c = get_tab_control(index);
    if (!c) return {};
    auto it = titles_.find(c->get_instance_id());
    return it != titles_.end() ? it->second : c->get_name();
}

void TabContainer::set_tab_title(int index, std::string title) {
    if (Control* c = get_tab_control(index)) {
        titles_[c->get_instance_id()] = std::move(title);
        update_minimum_size();
        queue_redraw();
    }
}

bool TabContainer::is_tab_disabled(int index) const {
    const Control* c = get_tab_control(index);
    auto it = c ? disabled_.find(c->get_instance_id()) : disabled_.end();
    return it != disabled_.end() && it->second;
}

void TabContainer::set_tab_disabled(int index, bool disabled) {
    if (Control* c = get_tab_control(index)) {
        disabled_[c->get_instance_id()] = disabled;
        queue_redraw();
    }
}

void TabContainer::show_current() {
    const auto p = pages();
    for (int i = 0; i < static_cast<int>(p.size()); ++i) p[i]->set_visible(i == current_);
}

void TabContainer::set_tabs_visible(bool visible) {
    if (visible == tabs_visible_) return;
    tabs_visible_ = visible;
    update_minimum_size();
    queue_sort();
    queue_redraw();
}

void TabContainer::set_current_tab(int index) {
    const int count = get_tab_count();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    const bool changed = index != current_;
    current_ = index;
    show_current();
    queue_sort();
    queue_redraw();
    ObjectRef<TabContainer> self(this);
    tab_selected.emit(index);
    if (changed && self) tab_changed.emit(index);
}

double TabContainer::tab_width(int index) const {
    auto style = get_theme_stylebox("tab_unselected");
    auto font = get_theme_font("font");
    double text = 0.0;
    if (font->base_font)
        text = font->base_font->get_string_size(get_tab_title(index), get_theme_font_size("font_size"),
                                                font->spacing_glyph)
                   .x;
    return std::ceil(text + style->get_minimum_size().x);
}

double TabContainer::get_tab_bar_height() const {
    if (!tabs_visible_) return 0.0;
    auto font = get_theme_font("font");
    const double text = font->base_font ? font->base_font->get_height(get_theme_font_size("font_size")) : 0.0;
    double h = 0.0;
    for (const char* s : {"tab_selected", "tab_unselected", "tab_hovered"})
        h = std::max(h, get_theme_stylebox(s)->get_minimum_size().y);
    return std::ceil(h + text);
}

Rect2 TabContainer::get_tab_rect(int index) const {
    const double sep = get_theme_constant("tab_separation");
    double x = 0.0;
    for (int i = 0; i < index; ++i) x += tab_width(i) + sep;
    return {x, 0.0, tab_width(index), get_tab_bar_height()};
}

Vector2 TabContainer::get_minimum_size() const {
    auto panel = get_theme_stylebox("panel");
    Vector2 page;
    for (Control* c : pages()) page = page.max(c->get_combined_minimum_size());
    double tabs = 0.0;
    const int n = get_tab_count();
    for (int i = 0; i < n; ++i) tabs += tab_width(i) + (i > 0 ? get_theme_constant("tab_separation") : 0.0);
    return {std::max(tabs, page.x + panel->get_minimum_size().x), get_tab_bar_height() + page.y + panel->get_minimum_size().y};
}

void TabContainer::sort() {
    const int count = get_tab_count();
    if (count > 0 && current_ >= count) current_ = count - 1;
    show_current();
    const double bar = get_tab_bar_height();
    const Rect2 area = get_theme_stylebox("panel")->content_rect(
        Rect2(0.0, bar, get_size().x, std::max(0.0, get_size().y - bar)));
    for (Control* c : pages()) fit_child_in_rect(c, area);
}

void TabContainer::gui_input(InputEvent& event) {
    if (event.is_mouse_button() && event.button_index == MouseButton::Left && event.pressed) {
        for (int i = 0; i < get_tab_count(); ++i)
            if (get_tab_rect(i).has_point(event.position)) {
                event.handled = true;
                if (!is_tab_disabled(i)) set_current_tab(i);
                return;
            }
        return;
    }
    if (event.is_mouse_motion()) {
        int over = -1;
        for (int i = 0; i < get_tab_count(); ++i)
            if (get_tab_rect(i).has_point(event.position)) over = i;
        if (over != hovered_tab_) {
            hovered_tab_ = over;
            queue_redraw();
        }
        return;
    }
    if (event.is_key() && event.pressed && has_focus()) {
        const int dir = event.is_action("ui_left") ? -1 : (event.is_action("ui_right") ? 1 : 0);
        if (dir == 0) return;
        for (int i = current_ + dir; i >= 0 && i < get_tab_count(); i += dir)
            if (!is_tab_disabled(i)) {
                set_current_tab(i);
                break;
            }
        event.handled = true;
    }
}

void TabContainer::on_hover_changed(bool hovered) {
    if (!hovered && hovered_tab_ != -1) {
        hovered_tab_ = -1;
        queue_redraw();
    }
}

void TabContainer::draw() {
    const double bar = get_tab_bar_height();
    get_theme_stylebox("panel")->draw(*this, Rect2(0.0, bar, get_size().x, std::max(0.0, get_size().y - bar)));
    if (!tabs_visible_) return;
    auto font = get_theme_font("font");
    for (int i = 0; i < get_tab_count(); ++i) {
        const Rect2 r = get_tab_rect(i);
        const char* style = "tab_unselected";
        const char* color = "font_unselected_color";
        if (is_tab_disabled(i)) style = "tab_disabled", color = "font_disabled_color";
        else if (i == current_) style = "tab_selected", color = "font_selected_color";
        else if (i == hovered_tab_) style = "tab_hovered", color = "font_hovered_color";
        auto box = get_theme_stylebox(style);
        box->draw(*this, r);
        if (i == current_ && has_focus()) get_theme_stylebox("tab_focus")->draw(*this, r);
        if (!font->base_font) continue;
        canvas_cmd::Text t;
        t.font = font->base_font;
        t.text = get_tab_title(i);
        t.layout.font_size = get_theme_font_size("font_size");
        t.layout.glyph_spacing = font->spacing_glyph;
        t.layout.width = r.size.x;
        t.layout.align = HorizontalAlignment::Center;
        t.position = Vector2(r.position.x, r.position.y + box->get_margin(SIDE_TOP));
        t.color = get_theme_color(color);
        draw_text_styled(t);
    }
}

}  // namespace engine
