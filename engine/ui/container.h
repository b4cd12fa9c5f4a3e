#pragma once

#include "engine/ui/control.h"

namespace engine {

// A control that places its child controls itself. A change of a child's
// minimum size, flags or visibility, or of the container's size, queues one
// sort for the end of the step (or for entering a tree).
class Container : public Control {
public:
    using Control::Control;

    void queue_sort();
    bool is_sort_queued() const { return sort_queued_; }
    // Sorts now (also drops a queued sort).
    void sort_now();
    // Places `child` in `rect` following its size flags.
    void fit_child_in_rect(Control* child, const Rect2& rect);
    // Visible child controls, in order: the ones a sort places.
    std::vector<Control*> get_sortable_children() const;
    // The largest combined minimum size among them.
    Vector2 get_children_minimum_size() const;

    void get_theme_class_types(std::vector<std::string>& out) const override;

    Signal<> pre_sort_children;
    Signal<> sort_children;

protected:
    void enter_tree() override;
    void on_resized() override { queue_sort(); }
    void on_theme_changed() override;
    virtual void sort() {}
    // Sets a child's rect as it is, flags aside (still at least its minimum).
    static void place_child(Control* child, const Rect2& rect) { child->apply_rect(rect, true); }

private:
    bool sort_queued_ = false;
    bool watching_children_ = false;
};

}  // namespace engine
