#pragma once

#include <string>

#include "engine/ui/range.h"

namespace engine {

// A horizontal slider: drag the grabber or click the track, the wheel and
// the left/right actions step it while it has the focus.
class HSlider : public Range {
public:
    explicit HSlider(std::string name = {});

    // A slider that is not editable keeps its value, takes no input and is
    // drawn faded, so it does not look movable.
    void set_editable(bool editable);
    bool is_editable() const { return editable_; }
    bool scrollable = true;
    bool is_dragging() const { return dragging_; }

    Signal<> drag_started;
    // Whether the value changed during the drag.
    Signal<bool> drag_ended;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void gui_input(InputEvent& event) override;
    void on_mouse_capture_lost() override;
    void draw() override;

private:
    double ratio_at(double x) const;
    double step_amount() const;

    bool editable_ = true;
    bool dragging_ = false;
    double drag_start_value_ = 0.0;
};

}  // namespace engine
