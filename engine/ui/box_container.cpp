/*
 * Lays children out in a row or a column. measure() adds up their sizes along the main axis, for
 * the minimum and the preferred size, while sort() divides the real size in three stages:
 * minimums, then growth towards preferred sizes, then stretching by ratio. Both index vectors by
 * axis, so one piece of code serves the two directions. Separation counts between neighbours, not
 * at the ends.
 */
#include "engine/ui/box_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("BoxContainer");
    Container::get_theme_class_types(out);
}
void VBoxContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("VBoxContainer");
    BoxContainer::get_theme_class_types(out);
}
void HBoxContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("HBoxContainer");
    BoxContainer::get_theme_class_types(out);
}

void BoxContainer::set_vertical(bool vertical) {
    if (vertical == vertical_) return;
    vertical_ = vertical;
    update_minimum_size();
    queue_sort();
}

// Alignment does not enter into measure(), so a new sort is enough; a change of direction also has
// to refresh the minimum size.
void BoxContainer::set_alignment(Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    queue_sort();
}

// Sums along the main axis and takes the largest across it. In a row with separation 4, children
// of 40x10 and 60x20 give 104x20.
Vector2 BoxContainer::measure(bool preferred) const {
    const int axis = vertical_ ? 1 : 0;
    const double sep = get_theme_constant("separation");
    Vector2 out;
    bool first = true;
    for (Control* c : get_sortable_children()) {
        Vector2 m = c->get_combined_minimum_size();
        if (preferred) m = m.max(c->get_preferred_size());
        out[axis] += m[axis] + (first ? 0.0 : sep);
        out[1 - axis] = std::max(out[1 - axis], m[1 - axis]);
        first = false;
    }
    return out;
}

Vector2 BoxContainer::get_minimum_size() const { return measure(false); }

Vector2 BoxContainer::get_preferred_size() const { return measure(true).max(get_combined_minimum_size()); }

void BoxContainer::sort() {
    const std::vector<Control*> children = get_sortable_children();
    if (children.empty()) return;
    const int axis = vertical_ ? 1 : 0;
    const double sep = get_theme_constant("separation");
    const Vector2 size = get_size();
    const int n = static_cast<int>(children.size());

    // `min` is the floor a child may not shrink below and grows with granted wishes; `stretch` is
    // cleared once a child leaves the sharing.
    struct Slot {
        double min;
        double final_size;
        bool stretch;
    };
    std::vector<Slot> slots(n);
    double min_total = 0.0, stretch_avail = 0.0, ratio_total = 0.0;
    for (int i = 0; i < n; ++i) {
        const int flags = vertical_ ? children[i]->size_flags_vertical() : children[i]->size_flags_horizontal();
        slots[i].min = children[i]->get_combined_minimum_size()[axis];
        slots[i].final_size = slots[i].min;
        slots[i].stretch = (flags & SIZE_EXPAND) != 0;
        min_total += slots[i].min;
        if (slots[i].stretch) {
            // The stretch space includes the minimums of the stretching children, so a share is a
            // whole size and not an addition to the minimum.
            stretch_avail += slots[i].min;
            ratio_total += children[i]->get_stretch_ratio();
        }
    }
    // Clamped at zero: when the minimums do not fit, children keep them and run past the end.
    double extra = std::max(0.0, size[axis] - min_total - sep * (n - 1));

    // Spare room first brings children that could use more than their
    // minimum (fitted text) up to what they would like. When it is short the
    // smaller wishes are met whole and the largest ones give way, so one long
    // text shrinks instead of every line; only what is left stretches.
    std::vector<std::pair<double, int>> wishes;
    for (int i = 0; i < n; ++i) {
        const double wish = children[i]->get_preferred_size()[axis] - slots[i].min;
        if (wish > 0.0) wishes.emplace_back(wish, i);
    }
    std::sort(wishes.begin(), wishes.end());
    for (std::size_t k = 0; k < wishes.size() && extra > 0.0; ++k) {
        // Going up from the smallest wish, each takes at most an equal part of what is left. With
        // 50 to spare and wishes of 10, 30 and 40, they get 10, 20 and 20.
        const double share = extra / static_cast<double>(wishes.size() - k);
        const double grow = std::min(wishes[k].first, share);
        Slot& s = slots[wishes[k].second];
        // Raising the floor keeps the stretch sharing below from taking the growth back.
        s.min += grow;
        s.final_size = s.min;
        min_total += grow;
        if (s.stretch) stretch_avail += grow;
        extra -= grow;
    }
    stretch_avail += extra;

    // Share the stretch space by ratio; a child whose share falls below its
    // minimum keeps the minimum and leaves the sharing, then share again.
    bool again = ratio_total > 0.0;
    // With 300 to share, equal ratios and minimums of 200 and 50, the first share of 150 is too
    // small, so that child keeps 200 and the other gets 100. Each restart removes one child, so
    // the loop ends.
    while (again) {
        again = false;
        for (int i = 0; i < n; ++i) {
            if (!slots[i].stretch) continue;
            const double share = stretch_avail * children[i]->get_stretch_ratio() / ratio_total;
            if (share < slots[i].min) {
                slots[i].stretch = false;
                slots[i].final_size = slots[i].min;
                stretch_avail -= slots[i].min;
                ratio_total -= children[i]->get_stretch_ratio();
                again = ratio_total > 0.0;
                break;
            }
            slots[i].final_size = share;
        }
    }

    bool any_stretch = false;
    for (const Slot& s : slots) any_stretch = any_stretch || s.stretch;
    double ofs = 0.0;
    // Alignment matters when no child stretches, as stretching takes up the spare room. min_total
    // already includes the granted wishes.
    if (!any_stretch) {
        const double used = min_total + sep * (n - 1);
        if (alignment_ == Alignment::Center) ofs = std::floor((size[axis] - used) * 0.5);
        else if (alignment_ == Alignment::End) ofs = size[axis] - used;
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0) ofs += sep;
        // Whole pixels, without losing the sum.
        const double from = std::round(ofs);
        // Both edges are rounded from the exact offset, so neighbours stay flush: three children
        // of 33.33 in 100 get edges 0, 33, 67 and 100, hence sizes 33, 34 and 33.
        const double to = std::round(ofs + slots[i].final_size);
        Rect2 r;
        r.position[axis] = from;
        r.size[axis] = to - from;
        r.position[1 - axis] = 0.0;
        r.size[1 - axis] = size[1 - axis];
        fit_child_in_rect(children[i], r);
        ofs += slots[i].final_size;
    }
}

}  // namespace engine
