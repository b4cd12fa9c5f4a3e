/*
 * Gathers layout requests into one deferred sort and gives derived containers the tools to place
 * their children. queue_sort() raises a flag and posts a call; sort_now() lowers the flag and runs
 * sort() between two signals. Children come from get_sortable_children() and receive their rects
 * through Control::apply_rect().
 */
#include "engine/ui/container.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_tree.h"

namespace engine {

void Container::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Container");
    Control::get_theme_class_types(out);
}

void Container::queue_sort() {
    if (sort_queued_) return;
    sort_queued_ = true;
    if (!is_inside_tree()) return;  // sorted on entering a tree
    get_tree()->call_deferred(this, [this] {
        // A direct sort_now() may already have served the request.
        if (sort_queued_) sort_now();
    });
}

void Container::sort_now() {
    // Cleared first, so that a request raised while sorting queues another pass.
    sort_queued_ = false;
    pre_sort_children.emit();
    sort();
    sort_children.emit();
    queue_redraw();
}

void Container::enter_tree() {
    Control::enter_tree();
    // A container can enter a tree repeatedly, but must connect once.
    if (!watching_children_) {
        watching_children_ = true;
        child_exiting_tree.connect(this, [this](Node* child) {
            if (dynamic_cast<Control*>(child)) {
                queue_sort();
                update_minimum_size();
            }
        });
    }
    // A request made outside a tree left the flag set without posting a call, and queue_sort()
    // would return early on it.
    sort_queued_ = false;
    queue_sort();
}

void Container::on_theme_changed() {
    Control::on_theme_changed();
    queue_sort();
}

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> out;
    for (Node* n : get_children())
        if (auto* c = dynamic_cast<Control*>(n);
            c && c->is_visible() && !c->is_queued_for_deletion() && !c->is_layout_exempt())
            out.push_back(c);
    return out;
}

Vector2 Container::get_children_minimum_size() const {
    Vector2 out;
    for (Control* child : get_sortable_children()) out = out.max(child->get_combined_minimum_size());
    return out;
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    const Vector2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    // In a slot 100 wide, a child with a minimum of 30 moves by 35 when centred and by 70 at the
    // end; fill keeps the whole slot.
    auto axis = [](int flags, double& pos, double& size, double min_size) {
        if (flags & SIZE_FILL) return;
        const double space = size;
        size = std::min(min_size, space);
        if (flags & SIZE_SHRINK_CENTER) pos += std::floor((space - size) * 0.5);
        else if (flags & SIZE_SHRINK_END) pos += space - size;
    };
    axis(child->size_flags_horizontal(), r.position.x, r.size.x, min.x);
    axis(child->size_flags_vertical(), r.position.y, r.size.y, min.y);
    child->apply_rect(r, true);
}

}  // namespace engine
