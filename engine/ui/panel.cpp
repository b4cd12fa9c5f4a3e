/*
 * A control that only paints the theme's "panel" stylebox, stretched over its whole local rect.
 */
#include "engine/ui/panel.h"

namespace engine {

void Panel::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Panel");
    Control::get_theme_class_types(out);
}

void Panel::draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2(), get_size())); }

}  // namespace engine
