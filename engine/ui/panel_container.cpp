/*
 * One "panel" stylebox supplies the minimum size, the children's rect and the drawing, so all
 * three follow the same margins.
 */
#include "engine/ui/panel_container.h"

namespace engine {

void PanelContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("PanelContainer");
    Container::get_theme_class_types(out);
}

Vector2 PanelContainer::get_minimum_size() const {
    return get_children_minimum_size() + get_theme_stylebox("panel")->get_minimum_size();
}

// All children get the same inner rect, so more than one will overlap.
void PanelContainer::sort() {
    const Rect2 inner = get_theme_stylebox("panel")->content_rect(Rect2(Vector2(), get_size()));
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2(), get_size())); }

}  // namespace engine
