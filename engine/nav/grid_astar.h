#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

// A point of a grid by its column (x) and row (y).
struct GridPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const GridPoint&) const = default;
};

// Shortest paths over a rectangular grid of points, each free or solid.
// A point moves to its 4 orthogonal neighbours at cost 1 and to its 4 diagonal
// ones at cost sqrt(2); a diagonal move needs both orthogonal points beside it
// free, so a path never cuts the corner of a solid point. The estimate is the
// straight-line distance in grid units.
//
// Point (i, j) stands at origin + cell_size * (i, j). The search arrays live
// with the grid and are reused, so planning on a grid of a fixed size allocates
// nothing once the arrays and the caller's path vector have grown.
// Not thread-safe: one grid plans one path at a time.
class GridAStar {
public:
    // Bigger sizes are clamped to this many points per side.
    static constexpr int MAX_SIDE = 4096;

    GridAStar() = default;
    // A size below 1, or a cell size that is not finite and positive, or an
    // origin that is not finite, makes an empty grid: every point is outside it.
    GridAStar(int width, int height, Vector2 origin, double cell_size);

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 origin() const { return origin_; }
    double cell_size() const { return cell_size_; }

    bool is_in_bounds(GridPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    // Outside points read as solid.
    bool is_point_solid(GridPoint p) const;
    // Ignored outside the grid.
    void set_point_solid(GridPoint p, bool solid = true);
    // Every point free (false) or solid (true).
    void fill_solid(bool solid);

    // Position of a point; also defined for points outside the grid.
    Vector2 point_position(GridPoint p) const;
    // The grid point nearest to a position, each coordinate of
    // (position - origin) / cell_size rounded half away from zero; it may lie
    // outside the grid. Coordinates beyond +-MAX_SIDE saturate there, so the
    // result is always safe to clamp or test. Empty for a non-finite position
    // or an empty grid.
    std::optional<GridPoint> nearest_point(Vector2 position) const;
    // The point moved onto the nearest edge of the grid; (0, 0) on an empty grid.
    GridPoint clamped(GridPoint p) const;

    // Fills `path` with the points from `from` to `goal`, both included, and
    // returns true; when there is no path, empties it and returns false.
    // from == goal inside the grid gives that one point. `from` may be solid:
    // the search leaves it but never enters a solid point, so a solid goal, a
    // walled-in goal or an end outside the grid gives no path.
    bool find_id_path(GridPoint from, GridPoint goal, std::vector<GridPoint>& path);
    // The same path as the points' positions.
    bool find_point_path(GridPoint from, GridPoint goal, std::vector<Vector2>& path);

    std::vector<GridPoint> id_path(GridPoint from, GridPoint goal);
    std::vector<Vector2> point_path(GridPoint from, GridPoint goal);

    // Points taken off the open list by the last search (for measurements).
    int last_expanded() const { return last_expanded_; }

private:
    struct OpenEntry {
        double f;      // cost so far plus estimate
        float h;       // estimate, to break ties
        int32_t index;
    };
    // Per point search state, valid only while `stamp` belongs to the current
    // search; kept together so that one visit touches one place in memory.
    struct SearchNode {
        double cost;
        int32_t parent;
        uint32_t stamp;  // 2 * search when reached, 2 * search + 1 when closed
    };

    // Runs the search; on success the parent chain from goal leads to from.
    bool search(int32_t from, int32_t goal);
    void begin_search();
    // Whether the search can reach goal (free) from `from` at all.
    bool connected(int32_t from, int32_t goal);
    void label_regions();
    // Calls visit(ni, nx, ny, diagonal) for each point one move from ci may
    // enter: in bounds, free, and a diagonal cutting no solid corner.
    template <class Visit>
    void for_each_move(int32_t ci, Visit&& visit) const;

    int width_ = 0;
    int height_ = 0;
    Vector2 origin_;
    double cell_size_ = 1.0;

    std::vector<uint8_t> solid_;
    std::vector<SearchNode> nodes_;
    std::vector<OpenEntry> open_;
    // Connected free areas, -1 on solid points; relabelled after any change so
    // that a goal the start cannot reach costs no search of the whole area.
    std::vector<int32_t> region_;
    std::vector<int32_t> flood_;
    bool regions_dirty_ = true;
    uint32_t search_stamp_ = 0;
    int last_expanded_ = 0;
};

}  // namespace engine
