#pragma once

#include "engine/ui/control.h"

namespace engine {

// A value between `min` and `max`, snapped to `step` from `min` (0: no
// snapping). `value_changed` fires on every change made through set_value;
// set_value_no_signal changes it silently.
class Range : public Control {
public:
    explicit Range(std::string name = {});

    double get_min() const { return min_; }
    double get_max() const { return max_; }
    double get_step() const { return step_; }
    double get_page() const { return page_; }
    double get_value() const { return value_; }
    // Changing the bounds clamps the value (with the signal when it moves).
    void set_min(double min);
    void set_max(double max);
    void set_step(double step);
    // The value stays at most max - page.
    void set_page(double page);
    void set_value(double value);
    void set_value_no_signal(double value);
    // 0 at min, 1 at max.
    double get_as_ratio() const;
    void set_as_ratio(double ratio);

    Signal<double> value_changed;
    Signal<> changed;

    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    double validated(double value) const;
    virtual void on_value_changed() { queue_redraw(); }

private:
    bool store(double value);
    void bounds_changed(bool clamp_value);

    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double page_ = 0.0;
    double value_ = 0.0;
};

// A bar filled in proportion to the value: the theme's "background" box and
// "fill" box, with the percentage text when shown.
class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = {});

    bool show_percentage() const { return show_percentage_; }
    void set_show_percentage(bool show);

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;

private:
    bool show_percentage_ = true;
};

}  // namespace engine
