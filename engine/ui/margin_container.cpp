/*
 * Insets children by four theme constants. The minimum size adds the margins to what the children
 * need, and sort() takes the same margins off the actual size, so both must read the same
 * constants.
 */
#include "engine/ui/margin_container.h"

#include <algorithm>

namespace engine {

void MarginContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("MarginContainer");
    Container::get_theme_class_types(out);
}

// Stored as overrides on this node, so they take the place of the theme's margins here.
void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

Vector2 MarginContainer::get_minimum_size() const {
    const double l = get_theme_constant("margin_left"), t = get_theme_constant("margin_top");
    const double r = get_theme_constant("margin_right"), b = get_theme_constant("margin_bottom");
    return get_children_minimum_size() + Vector2(l + r, t + b);
}

void MarginContainer::sort() {
    const double l = get_theme_constant("margin_left"), t = get_theme_constant("margin_top");
    const double r = get_theme_constant("margin_right"), b = get_theme_constant("margin_bottom");
    // Margins larger than the container leave an empty rect, not a negative one: width 30 with 20
    // on each side gives 0. Every child gets this same rect, so several children overlap.
    const Rect2 inner(l, t, std::max(0.0, get_size().x - l - r), std::max(0.0, get_size().y - t - b));
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

}  // namespace engine
