#pragma once

#include "engine/ui/container.h"

namespace engine {

// Lays its children in rows of `columns`, filling row by row. A column is as
// wide as its widest child and a row as tall as its tallest; columns (rows)
// holding an expanding child share the space left equally.
class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = {}) : Container(std::move(name)) {}

    int get_columns() const { return columns_; }
    // At least 1.
    void set_columns(int columns);

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;

private:
    int columns_ = 1;
};

}  // namespace engine
