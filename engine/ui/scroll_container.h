#pragma once

#include "engine/ui/container.h"

namespace engine {

// Shows a slice of a taller child: the child is as wide as the container and
// at least as tall, moved up by the scroll. The wheel scrolls by an eighth of
// the view per notch; a press dragged vertically past a few pixels scrolls
// along (also when the press began on a button inside, which then lets go).
// Points outside the view reach no child.
class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = {});

    double get_scroll_vertical() const { return scroll_; }
    // Clamped to 0..get_v_scroll_max().
    void set_scroll_vertical(double value);
    double get_v_scroll_max() const;
    // Scrolls just enough for `descendant` to be in view.
    void ensure_control_visible(Control* descendant);
    // Pixels a press must travel before it turns into a scroll drag.
    double scroll_deadzone = 8.0;
    // Keep the focused descendant in view.
    bool follow_focus = true;

    Signal<> scroll_started;
    Signal<> scroll_ended;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;
    void draw() override;
    void gui_input(InputEvent& event) override;
    bool capture_drag(const Vector2& from, const Vector2& to) override;
    void on_mouse_capture_lost() override;

private:
    double content_height() const;

    double scroll_ = 0.0;
    bool press_pending_ = false;
    bool dragging_ = false;
    double drag_origin_y_ = 0.0;  // local
    double drag_from_scroll_ = 0.0;
};

}  // namespace engine
