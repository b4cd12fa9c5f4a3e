#pragma once

#include "engine/ui/container.h"

namespace engine {

// Draws the theme's "panel" box and keeps its children inside the box's
// content margins.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {}) : Container(std::move(name)) {}

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;
    void draw() override;
};

}  // namespace engine
