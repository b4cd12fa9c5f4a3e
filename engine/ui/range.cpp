/*
 * Holds a number kept within bounds and snapped to a step, and a bar that shows it. Every value
 * change passes through validated() and store(), which drops changes that end on the same value;
 * set_value() then adds the signal. Bound changes go through bounds_changed(), which redraws,
 * emits changed, and then sends the value through set_value() again. ProgressBar only reads the
 * resulting ratio to draw its fill and percentage.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/ui/font_variation.h"

namespace engine {

Range::Range(std::string name) : Control(std::move(name)) {}

void Range::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Range");
    Control::get_theme_class_types(out);
}

// Turns any input into a storable value: non-finite input becomes the minimum, the rest is
// snapped, then clamped. Clamping comes last, so a bound wins over the grid: from 0 to 10 in steps
// of 3, 11 snaps to 12 and ends as 10.
double Range::validated(double v) const {
    if (!std::isfinite(v)) v = min_;
    if (step_ > 0.0) {
        v = std::round((v - min_) / step_) * step_ + min_;
        // Back to the step's decimals, so 0.01 steps give 12.35, not 12.350000000000001.
        int decimals = 0;
        // Counts how often the step must be multiplied by ten to become whole, up to 9 times: 0.25
        // goes to 2.5 and 25, giving 2 decimals.
        for (double s = step_; decimals < 9 && std::abs(s - std::round(s)) > 1e-9; s *= 10.0) ++decimals;
        const double scale = std::pow(10.0, decimals);
        v = std::round(v * scale) / scale;
    }
    // A page larger than the span would put the top below the minimum, and std::clamp needs
    // ordered bounds.
    const double top = std::max(min_, max_ - page_);
    return std::clamp(v, min_, top);
}

// Compares after validation, so input that snaps back to the current value counts as no change.
// The on_value_changed() hook runs for silent changes too.
bool Range::store(double v) {
    v = validated(v);
    if (v == value_) return false;
    value_ = v;
    on_value_changed();
    return true;
}

void Range::set_value(double value) {
    // The hook inside store() is virtual and may destroy this object, so it is checked before the
    // signal is touched.
    ObjectRef<Range> self(this);
    if (store(value) && self) value_changed.emit(value_);
}

void Range::set_value_no_signal(double value) { store(value); }

// Equal bounds change nothing (no signal); new ones redraw too, as the
// value's ratio moves even when the value stays.
void Range::set_min(double min) {
    if (min == min_) return;
    min_ = min;
    // A minimum above the maximum pushes the maximum up, while set_max() instead stops at the
    // minimum.
    if (max_ < min_) max_ = min_;
    bounds_changed(true);
}

void Range::set_max(double max) {
    max = std::max(max, min_);
    if (max == max_) return;
    max_ = max;
    bounds_changed(true);
}

void Range::set_step(double step) {
    step = std::max(0.0, step);
    if (step == step_) return;
    step_ = step;
    // The value is snapped to the new step by the next set_value only.
    bounds_changed(false);
}

void Range::set_page(double page) {
    page = std::max(0.0, page);
    if (page == page_) return;
    page_ = page;
    bounds_changed(true);
}

void Range::bounds_changed(bool clamp_value) {
    queue_redraw();
    ObjectRef<Range> self(this);
    // Listeners run before the value is clamped, so they may still see one outside the new bounds.
    // They may also destroy the range, hence the check after it.
    changed.emit();
    if (self && clamp_value) set_value(value_);
}

// Measured over the whole span, page included: with 0 to 100 and a page of 20, the value stops at
// 80 and the ratio at 0.8. An empty span gives 0 and avoids dividing by zero.
double Range::get_as_ratio() const {
    const double span = max_ - min_;
    return span > 0.0 ? std::clamp((value_ - min_) / span, 0.0, 1.0) : 0.0;
}

void Range::set_as_ratio(double ratio) { set_value(min_ + (max_ - min_) * std::clamp(ratio, 0.0, 1.0)); }

// --- progress bar

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    // Finer than the base's step of 1, so the bar can rest between whole percents.
    set_step(0.01);
    mouse_filter = MouseFilter::Stop;
}

void ProgressBar::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("ProgressBar");
    Range::get_theme_class_types(out);
}

void ProgressBar::set_show_percentage(bool show) {
    if (show == show_percentage_) return;
    show_percentage_ = show;
    queue_redraw();
    update_minimum_size();
}

Vector2 ProgressBar::get_minimum_size() const {
    Vector2 m = get_theme_stylebox("background")->get_minimum_size().max(get_theme_stylebox("fill")->get_minimum_size());
    if (show_percentage_) {
        auto font = get_theme_font("font");
        if (font->base_font) {
            const int size = get_theme_font_size("font_size");
            m.y = std::max(m.y, font->base_font->get_height(size));
            // Measured with the longest text that can appear, so the minimum does not change as
            // the value moves.
            m.x = std::max(m.x, font->base_font->get_string_size("100%", size).x);
        }
    }
    return m;
}

void ProgressBar::draw() {
    const Rect2 whole(Vector2(), get_size());
    get_theme_stylebox("background")->draw(*this, whole);
    // Whole pixels: a ratio of 0.333 over 200 fills 67.
    const double fill_w = std::round(whole.size.x * get_as_ratio());
    if (fill_w > 0.0) get_theme_stylebox("fill")->draw(*this, Rect2(0, 0, fill_w, whole.size.y));
    if (!show_percentage_) return;
    auto font = get_theme_font("font");
    if (!font->base_font) return;
    canvas_cmd::Text t;
    t.font = font->base_font;
    // Rounded down, so 99.9 percent shows as 99% and not as full. The small addition makes up for
    // floating point: 0.29 * 100 comes out just under 29 and would show as 28%.
    t.text = std::to_string(static_cast<int>(std::floor(get_as_ratio() * 100.0 + 1e-9))) + "%";
    t.layout.font_size = get_theme_font_size("font_size");
    t.layout.width = whole.size.x;
    t.layout.align = HorizontalAlignment::Center;
    t.position = Vector2(0, std::floor((whole.size.y - font->base_font->get_height(t.layout.font_size)) * 0.5));
    t.color = get_theme_color("font_color");
    t.outline_size = get_theme_constant("outline_size");
    t.outline_color = get_theme_color("font_outline_color");
    draw_text_styled(t);
}

}  // namespace engine
