/*
 * Gives each sortable child its combined minimum size, centred in the container or, in top-left
 * mode, around the container's origin.
 */
#include "engine/ui/center_container.h"

#include <cmath>

namespace engine {

void CenterContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("CenterContainer");
    Container::get_theme_class_types(out);
}

void CenterContainer::set_use_top_left(bool use) {
    if (use == use_top_left_) return;
    use_top_left_ = use;
    update_minimum_size();
    queue_sort();
}

Vector2 CenterContainer::get_minimum_size() const { return use_top_left_ ? Vector2() : get_children_minimum_size(); }

void CenterContainer::sort() {
    for (Control* c : get_sortable_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        // A 40x20 child in a 100x50 container lands at (30, 15), or at (-20, -10) in top-left
        // mode.
        const Vector2 pos = use_top_left_ ? (m * -0.5) : (get_size() - m) * 0.5;
        fit_child_in_rect(c, Rect2(Vector2(std::floor(pos.x), std::floor(pos.y)), m));
    }
}

}  // namespace engine
