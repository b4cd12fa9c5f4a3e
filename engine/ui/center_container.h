#pragma once

#include "engine/ui/container.h"

namespace engine {

// Centres each child at its minimum size.
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {}) : Container(std::move(name)) {}

    // Centres the children on the top-left corner instead.
    bool is_using_top_left() const { return use_top_left_; }
    void set_use_top_left(bool use);

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;

private:
    bool use_top_left_ = false;
};

}  // namespace engine
