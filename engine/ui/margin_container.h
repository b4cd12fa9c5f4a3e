#pragma once

#include "engine/ui/container.h"

namespace engine {

// Keeps its children `margin_left/top/right/bottom` (theme constants) pixels
// inside its rect, each child over the whole inner rect.
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {}) : Container(std::move(name)) {}

    // Shorthand for the four margin constant overrides.
    void set_margins(int left, int top, int right, int bottom);
    void set_margin_all(int margin) { set_margins(margin, margin, margin, margin); }

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;
};

}  // namespace engine
