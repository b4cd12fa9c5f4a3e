#pragma once

#include "engine/ui/container.h"

namespace engine {

// Lays its children in a row or a column, `separation` (theme constant)
// pixels apart. Space beyond every child's minimum first brings children up
// to their preferred size; children that expand share what is left, by
// stretch ratio; without any, `alignment` places the run.
class BoxContainer : public Container {
public:
    enum class Alignment : uint8_t { Begin, Center, End };

    explicit BoxContainer(bool vertical = false, std::string name = {});

    bool is_vertical() const { return vertical_; }
    void set_vertical(bool vertical);
    Alignment get_alignment() const { return alignment_; }
    void set_alignment(Alignment alignment);

    Vector2 get_minimum_size() const override;
    Vector2 get_preferred_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;

private:
    // Children's minimum (or preferred) sizes along the run, plus separations.
    Vector2 measure(bool preferred) const;

    bool vertical_;
    Alignment alignment_ = Alignment::Begin;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
    void get_theme_class_types(std::vector<std::string>& out) const override;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
    void get_theme_class_types(std::vector<std::string>& out) const override;
};

}  // namespace engine
