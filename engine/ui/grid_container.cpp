/*
 * Turns a flat list of children into a grid whose lines are sized from the children's minimum
 * sizes. measure() finds the largest minimum in each column and row and whether a child there
 * wants to expand. The minimum size query adds those minimums up, while the layout pass feeds them
 * to distribute(), once per axis, and then turns the resulting sizes into offsets and child
 * rectangles. Both passes start from measure(), so they agree on which cell a child belongs to.
 */
#include "engine/ui/grid_container.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GridContainer::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("GridContainer");
    Container::get_theme_class_types(out);
}

void GridContainer::set_columns(int columns) {
    columns = std::max(1, columns);
    if (columns == columns_) return;
    columns_ = columns;
    update_minimum_size();
    queue_sort();
}

namespace {

struct Lines {
    std::vector<double> min;
    std::vector<bool> expand;
};

void measure(const std::vector<Control*>& children, int columns, Lines& cols, Lines& rows) {
    const int n = static_cast<int>(children.size());
    // With fewer children than columns, the unused columns do not exist and so cost no separation:
    // 2 children at 5 columns give 2 columns. Rows round up, so 7 children at 3 columns give (7 +
    // 2) / 3 = 3 rows.
    const int ncols = std::min(columns, n);
    const int nrows = n == 0 ? 0 : (n + columns - 1) / columns;
    cols = {std::vector<double>(ncols, 0.0), std::vector<bool>(ncols, false)};
    rows = {std::vector<double>(nrows, 0.0), std::vector<bool>(nrows, false)};
    for (int i = 0; i < n; ++i) {
        const int c = i % columns, r = i / columns;
        const Vector2 m = children[i]->get_combined_minimum_size();
        cols.min[c] = std::max(cols.min[c], m.x);
        rows.min[r] = std::max(rows.min[r], m.y);
        if (children[i]->size_flags_horizontal() & SIZE_EXPAND) cols.expand[c] = true;
        if (children[i]->size_flags_vertical() & SIZE_EXPAND) rows.expand[r] = true;
    }
}

// Sizes of the lines along one axis of `extent` pixels.
std::vector<double> distribute(const Lines& lines, double extent, double sep) {
    std::vector<double> out = lines.min;
    const int n = static_cast<int>(out.size());
    if (n == 0) return out;
    std::vector<bool> stretch = lines.expand;
    double fixed = sep * (n - 1);
    for (int i = 0; i < n; ++i)
        if (!stretch[i]) fixed += lines.min[i];
    // An expanding line whose equal share is below its minimum keeps it.
    bool again = true;
    // Each freeze changes the share of the others, so the pass restarts and overwrites shares
    // already written. With extent 300, no separation and expanding minimums 10, 150, 10, the
    // share of 100 freezes the middle line at 150 and the rest then get 75 each. A restart removes
    // one stretching line, so the loop ends.
    while (again) {
        again = false;
        int count = 0;
        for (int i = 0; i < n; ++i) count += stretch[i] ? 1 : 0;
        if (count == 0) break;
        const double share = (extent - fixed) / count;
        for (int i = 0; i < n; ++i) {
            if (!stretch[i]) continue;
            if (share < lines.min[i]) {
                stretch[i] = false;
                fixed += lines.min[i];
                out[i] = lines.min[i];
                again = true;
                break;
            }
            out[i] = share;
        }
    }
    return out;
}

}  // namespace

Vector2 GridContainer::get_minimum_size() const {
    Lines cols, rows;
    measure(get_sortable_children(), columns_, cols, rows);
    Vector2 out;
    for (double w : cols.min) out.x += w;
    for (double h : rows.min) out.y += h;
    // The size check comes first because the size is unsigned: with no children, subtracting 1
    // would wrap to a huge number.
    if (cols.min.size() > 1) out.x += get_theme_constant("h_separation") * (cols.min.size() - 1);
    if (rows.min.size() > 1) out.y += get_theme_constant("v_separation") * (rows.min.size() - 1);
    return out;
}

void GridContainer::sort() {
    const std::vector<Control*> children = get_sortable_children();
    Lines cols, rows;
    measure(children, columns_, cols, rows);
    const double hsep = get_theme_constant("h_separation"), vsep = get_theme_constant("v_separation");
    const std::vector<double> widths = distribute(cols, get_size().x, hsep);
    const std::vector<double> heights = distribute(rows, get_size().y, vsep);
    std::vector<double> xs(widths.size()), ys(heights.size());
    double acc = 0.0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        xs[i] = acc;
        acc += widths[i] + hsep;
    }
    acc = 0.0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        ys[i] = acc;
        acc += heights[i] + vsep;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::size_t c = i % columns_, r = i / columns_;
        // Edges are rounded rather than sizes, so without separation neighbours share an edge
        // exactly. Three columns of 33.33 get the edges 0, 33, 67 and 100, hence widths 33, 34 and
        // 33.
        const double x0 = std::round(xs[c]), x1 = std::round(xs[c] + widths[c]);
        const double y0 = std::round(ys[r]), y1 = std::round(ys[r] + heights[r]);
        fit_child_in_rect(children[i], Rect2(x0, y0, x1 - x0, y1 - y0));
    }
}

}  // namespace engine
