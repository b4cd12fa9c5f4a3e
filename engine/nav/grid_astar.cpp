/*
 * Plans shortest paths with A* over a row-major grid of free and solid points. A query first
 * rejects bad ends, then compares connected-region labels, and only then runs the search, whose
 * parent links are walked back from the goal and reversed. Edits to the solid points mark the
 * labels dirty, and the next query that needs them rebuilds them. Search and labelling share one
 * move rule, for_each_move, and must keep doing so, or the labels would disagree with what the
 * search can reach.
 */
#include "engine/nav/grid_astar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double SQRT2 = 1.41421356237309504880;
// Only the initial cost of a node; the search tells reached points by their stamp, not by this
// value.
constexpr double UNREACHED = std::numeric_limits<double>::infinity();

// The 4 orthogonal neighbours first, then the 4 diagonal ones.
constexpr int DX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
// for_each_move treats k >= 4 as diagonal, so the order of these tables matters.
constexpr int DY[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// Lowest total first; among equal totals the one nearer the goal, which keeps
// open fields from being searched wide.
struct OpenOrder {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        // The standard heap functions keep the largest element on top, so "greater" here brings
        // out the smallest f.
        if (a.f != b.f) return a.f > b.f;
        return a.h > b.h;
    }
};

}  // namespace

GridAStar::GridAStar(int width, int height, Vector2 origin, double cell_size) {
    // Returning early leaves width_ and height_ at 0, so every later bounds check fails.
    if (width < 1 || height < 1 || !origin.is_finite() || !std::isfinite(cell_size) || !(cell_size > 0.0)) return;
    // At 4096 points a side the grid holds at most 16,777,216 points, so every index fits an
    // int32_t.
    width_ = std::min(width, MAX_SIDE);
    height_ = std::min(height, MAX_SIDE);
    origin_ = origin;
    cell_size_ = cell_size;
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    solid_.assign(count, 0);
    // Stamp 0 belongs to no search, since the first one uses 2 and 3.
    nodes_.assign(count, SearchNode{UNREACHED, -1, 0});
    region_.assign(count, -1);
}

bool GridAStar::is_point_solid(GridPoint p) const {
    if (!is_in_bounds(p)) return true;
    return solid_[static_cast<std::size_t>(p.y) * width_ + p.x] != 0;
}

void GridAStar::set_point_solid(GridPoint p, bool solid) {
    if (!is_in_bounds(p)) return;
    uint8_t& point = solid_[static_cast<std::size_t>(p.y) * width_ + p.x];
    // Writing the value a point already has keeps the labels valid and avoids a needless
    // relabelling.
    if (point != (solid ? 1 : 0)) regions_dirty_ = true;
    point = solid ? 1 : 0;
}

void GridAStar::fill_solid(bool solid) {
    std::fill(solid_.begin(), solid_.end(), solid ? 1 : 0);
    regions_dirty_ = true;
}

Vector2 GridAStar::point_position(GridPoint p) const {
    return origin_ + Vector2(static_cast<double>(p.x), static_cast<double>(p.y)) * cell_size_;
}

std::optional<GridPoint> GridAStar::nearest_point(Vector2 position) const {
    if (width_ == 0 || !position.is_finite()) return std::nullopt;
    // Finite inputs may still overflow to an infinity here, never to NaN.
    const Vector2 rel = (position - origin_) / cell_size_;
    // Saturating before the conversion keeps far positions outside every grid
    // without overflowing an int.
    const double limit = static_cast<double>(MAX_SIDE);
    const auto to_index = [limit](double v) { return static_cast<int>(std::round(std::clamp(v, -limit, limit))); };
    return GridPoint{to_index(rel.x), to_index(rel.y)};
}

GridPoint GridAStar::clamped(GridPoint p) const {
    // The inner max keeps the upper bound from falling to -1 on an empty grid, which std::clamp
    // does not allow.
    return {std::clamp(p.x, 0, std::max(0, width_ - 1)), std::clamp(p.y, 0, std::max(0, height_ - 1))};
}

void GridAStar::begin_search() {
    // Each search takes two stamps, an even one for reached and the next odd one for closed.
    // Moving on by two makes all older node data stale without clearing the array.
    search_stamp_ += 2;
    if (search_stamp_ < 2) {
        // The stamp wrapped: old stamps could look current again.
        for (SearchNode& n : nodes_) n.stamp = 0;
        search_stamp_ = 2;
    }
    open_.clear();
    last_expanded_ = 0;
}

// The point ci itself is not tested for being solid, which is what lets a path leave a solid
// start.
template <class Visit>
void GridAStar::for_each_move(int32_t ci, Visit&& visit) const {
    const int cx = ci % width_;
    const int cy = ci / width_;
    for (int k = 0; k < 8; ++k) {
        const int nx = cx + DX[k];
        const int ny = cy + DY[k];
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
        const int32_t ni = ny * width_ + nx;
        if (solid_[ni]) continue;
        // No corner cutting: both points beside the diagonal must be free.
        const bool diagonal = k >= 4;
        // Both side points combine coordinates already checked above, so these reads stay inside
        // the grid.
        if (diagonal && (solid_[cy * width_ + nx] || solid_[ny * width_ + cx])) continue;
        visit(ni, nx, ny, diagonal);
    }
}

bool GridAStar::search(int32_t from, int32_t goal) {
    begin_search();
    const uint32_t reached = search_stamp_;
    const uint32_t closed = search_stamp_ + 1;
    const int goal_x = goal % width_;
    const int goal_y = goal / width_;
    // Never more than the true cost, which keeps the result shortest: for an offset of (3, 4) it
    // gives 5, while the cheapest moves cost 3 * sqrt(2) + 1, about 5.24.
    const auto estimate = [goal_x, goal_y](int x, int y) {
        const double dx = static_cast<double>(x - goal_x);
        const double dy = static_cast<double>(y - goal_y);
        return std::sqrt(dx * dx + dy * dy);
    };

    nodes_[from] = {0.0, -1, reached};
    const double h0 = estimate(from % width_, from / width_);
    // open_ was just emptied, and a single entry is already a valid heap.
    open_.push_back({h0, static_cast<float>(h0), from});

    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), OpenOrder{});
        const int32_t ci = open_.back().index;
        open_.pop_back();
        SearchNode& current = nodes_[ci];
        // With a consistent estimate the cheapest copy of a point comes out
        // first, so any later copy finds it closed.
        if (current.stamp == closed) continue;
        current.stamp = closed;
        ++last_expanded_;
        // Tested when the goal is taken off the heap, not when first reached, because a cheaper
        // route to it may still turn up in between.
        if (ci == goal) return true;

        const double cost = current.cost;
        for_each_move(ci, [&](int32_t ni, int nx, int ny, bool diagonal) {
            SearchNode& next = nodes_[ni];
            if (next.stamp == closed) return;
            const double g = cost + (diagonal ? SQRT2 : 1.0);
            // The stamp is checked first because a stale node holds the cost of an earlier search.
            // An improvement pushes a second entry instead of changing the one in the heap; the
            // dearer copy is skipped once the point is closed.
            if (next.stamp != reached || g < next.cost) {
                next = {g, ci, reached};
                const double h = estimate(nx, ny);
                open_.push_back({g + h, static_cast<float>(h), ni});
                std::push_heap(open_.begin(), open_.end(), OpenOrder{});
            }
        });
    }
    return false;
}

// Flood-fills from each free point still unlabelled. Moves between free points work both ways,
// since the same two side points decide either direction, so the choice of seed does not change an
// area.
void GridAStar::label_regions() {
    std::fill(region_.begin(), region_.end(), -1);
    int32_t next_region = 0;
    const int32_t count = static_cast<int32_t>(solid_.size());
    for (int32_t seed = 0; seed < count; ++seed) {
        if (solid_[seed] || region_[seed] != -1) continue;
        region_[seed] = next_region;
        flood_.clear();
        flood_.push_back(seed);
        while (!flood_.empty()) {
            const int32_t ci = flood_.back();
            flood_.pop_back();
            // The same moves as the search, so a region is what it can reach.
            for_each_move(ci, [&](int32_t ni, int, int, bool) {
                if (region_[ni] != -1) return;
                // Labelled when pushed rather than when popped, so a point enters the stack only
                // once.
                region_[ni] = next_region;
                flood_.push_back(ni);
            });
        }
        ++next_region;
    }
    regions_dirty_ = false;
}

// Expects a free goal: a solid one has label -1, which would match other solid points. Callers
// test the goal first.
bool GridAStar::connected(int32_t from, int32_t goal) {
    if (regions_dirty_) label_regions();
    const int32_t target = region_[goal];
    if (!solid_[from]) return region_[from] == target;
    // A solid start joins the region of any point its first move may enter.
    bool joins = false;
    // A solid start has no label of its own and may touch several areas, for example when it
    // stands in a wall between two rooms.
    for_each_move(from, [&](int32_t ni, int, int, bool) { joins = joins || region_[ni] == target; });
    return joins;
}

bool GridAStar::find_id_path(GridPoint from, GridPoint goal, std::vector<GridPoint>& path) {
    path.clear();
    // Reset here as well as in begin_search, so a query answered without searching reports 0.
    last_expanded_ = 0;
    if (!is_in_bounds(from) || !is_in_bounds(goal)) return false;
    // Comes before the solid test, so a solid point still gives a path to itself.
    if (from == goal) {
        path.push_back(from);
        return true;
    }
    const int32_t fi = from.y * width_ + from.x;
    const int32_t gi = goal.y * width_ + goal.x;
    // The order matters: connected needs a free goal, and search would expand the start's whole
    // area if the goal were out of reach.
    if (solid_[gi] || !connected(fi, gi) || !search(fi, gi)) return false;
    // The start's parent is -1, which ends the walk.
    for (int32_t i = gi; i != -1; i = nodes_[i].parent) path.push_back({i % width_, i / width_});
    std::reverse(path.begin(), path.end());
    return true;
}

// Repeats the steps of find_id_path but writes positions straight into the caller's vector,
// needing no temporary list of grid points. A change to the checks in one belongs in the other.
bool GridAStar::find_point_path(GridPoint from, GridPoint goal, std::vector<Vector2>& path) {
    path.clear();
    last_expanded_ = 0;
    if (!is_in_bounds(from) || !is_in_bounds(goal)) return false;
    if (from == goal) {
        path.push_back(point_position(from));
        return true;
    }
    const int32_t fi = from.y * width_ + from.x;
    const int32_t gi = goal.y * width_ + goal.x;
    if (solid_[gi] || !connected(fi, gi) || !search(fi, gi)) return false;
    for (int32_t i = gi; i != -1; i = nodes_[i].parent) path.push_back(point_position({i % width_, i / width_}));
    std::reverse(path.begin(), path.end());
    return true;
}

std::vector<GridPoint> GridAStar::id_path(GridPoint from, GridPoint goal) {
    std::vector<GridPoint> path;
    // The success flag can be dropped because a failed query leaves the vector empty, while a
    // found path holds at least one point.
    find_id_path(from, goal, path);
    return path;
}

std::vector<Vector2> GridAStar::point_path(GridPoint from, GridPoint goal) {
    std::vector<Vector2> path;
    find_point_path(from, goal, path);
    return path;
}

}  // namespace engine
