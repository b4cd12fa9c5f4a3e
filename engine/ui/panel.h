#pragma once

#include "engine/ui/control.h"

namespace engine {

// A plain control that draws the theme's "panel" box.
class Panel : public Control {
public:
    explicit Panel(std::string name = {}) : Control(std::move(name)) {}
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;
};

}  // namespace engine
