/*
 * Checks a grid planner against hand-drawn maps, an independent search and a set of edge cases.
 * Maps drawn as text go through parse, and checked_cost walks the path found, rejecting illegal
 * steps and adding up the cost. Random maps have no hand-written answer, so a separate Dijkstra
 * supplies the expected cost. Both kinds compare costs and not points, since several paths can be
 * equally cheap. The remaining tests cover ends outside the grid, one grid reused for many plans,
 * rounding of positions, and regions that yield an empty grid.
 */
#include "engine/nav/grid_astar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Cost of one diagonal step when a straight step costs 1.
constexpr double SQRT2 = 1.41421356237309504880;

// A map drawn as rows: '#' solid, 'S' start, 'G' goal, 'X' a solid start,
// 'Z' a solid goal, anything else free. Row r is y = r.
struct Map {
    GridAStar grid;
    GridPoint start;
    GridPoint goal;
};

// There must be at least one row, and all rows must be as long as the first: rows[0] sets the
// width and no length is checked. With origin (0, 0) and spacing 1, a point's position equals its
// indices. A map without 'S' or 'G' will do when, as in the reuse test, only the grid is used.
Map parse(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    Map m{GridAStar(w, h, Vector2(0, 0), 1.0), {}, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            // 'X' and 'Z' make the point solid and also mark an end, so these are separate tests
            // and not an else chain.
            if (c == '#' || c == 'X' || c == 'Z') m.grid.set_point_solid({x, y});
            if (c == 'S' || c == 'X') m.start = {x, y};
            if (c == 'G' || c == 'Z') m.goal = {x, y};
        }
    }
    return m;
}

// Checks every step of a path against the movement rules and returns its cost,
// or NaN (with a test failure) when a step breaks them.
double checked_cost(const GridAStar& grid, const std::vector<GridPoint>& path) {
    // An empty path or a single point has no steps and costs 0, so the result alone does not show
    // that a path exists. The first point is not tested for being solid, because a path may start
    // on a solid point.
    double cost = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const GridPoint a = path[i - 1];
        const GridPoint b = path[i];
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) {
            ADD_FAILURE() << "step " << i << " is not a move to a neighbour";
            // NaN lies within no tolerance, so the caller's EXPECT_NEAR fails as well and a broken
            // path cannot pass on a partial sum.
            return std::nan("");
        }
        // Points outside the grid count as solid, so this also catches a step that leaves the map.
        if (grid.is_point_solid(b)) {
            ADD_FAILURE() << "step " << i << " enters solid (" << b.x << ", " << b.y << ")";
            return std::nan("");
        }
        if (dx != 0 && dy != 0) {
            // A diagonal passes between two points that touch both of its ends, and both must be
            // free. From (0, 0) to (1, 1) these are (1, 0) and (0, 1).
            if (grid.is_point_solid({a.x + dx, a.y}) || grid.is_point_solid({a.x, a.y + dy})) {
                ADD_FAILURE() << "step " << i << " cuts a corner at (" << a.x << ", " << a.y << ")";
                return std::nan("");
            }
            cost += SQRT2;
        } else {
            cost += 1.0;
        }
    }
    return cost;
}

// Plain Dijkstra over the same moves, written independently as the oracle for
// the cheapest cost; infinity when the goal cannot be reached.
double oracle_cost(const GridAStar& grid, GridPoint from, GridPoint goal) {
    const int w = grid.width();
    const int h = grid.height();
    std::vector<double> best(static_cast<std::size_t>(w) * h, std::numeric_limits<double>::infinity());
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    // Both ends must lie inside the grid, as they index best unchecked. The start is not tested
    // for being solid, so the oracle may leave a solid start just as the planner may.
    best[from.y * w + from.x] = 0.0;
    open.push({0.0, from.y * w + from.x});
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        // A point is pushed again when a cheaper way to it turns up, while its old entry stays
        // queued. That entry now holds more than best and is skipped.
        if (d > best[i]) continue;
        const int x = i % w;
        const int y = i / w;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const GridPoint n{x + dx, y + dy};
                // This has to come before ni is used: a neighbour outside the grid counts as solid
                // and is dropped here, which keeps the index inside best.
                if (grid.is_point_solid(n)) continue;
                if (dx != 0 && dy != 0 && (grid.is_point_solid({x + dx, y}) || grid.is_point_solid({x, y + dy})))
                    continue;
                const double nd = d + ((dx != 0 && dy != 0) ? SQRT2 : 1.0);
                const int ni = n.y * w + n.x;
                // The same moves added in another order can differ in the last bits. The margin
                // keeps such rounding from passing for an improvement and pushing the point again.
                if (nd < best[ni] - 1e-12) {
                    best[ni] = nd;
                    open.push({nd, ni});
                }
            }
        }
    }
    return best[goal.y * w + goal.x];
}

struct MapCase {
    const char* name;
    std::vector<std::string> rows;
    double cost;  // negative: no path
};

// The test looks at the sign, so a map without a path must carry a cost below 0.
const double NONE = -1.0;

// The costs come from counting moves. In around_a_pillar one cheapest path is (0, 1), (1, 0), (2,
// 0), (3, 0), (4, 1): two diagonals and two straight steps. In zigzag no two-by-two block is free,
// so no diagonal is legal and the route is 3 down, 2 right, 3 up, 2 right, 3 down: 13.
const std::vector<MapCase> kMaps = {
    {"open_diagonal", {"S....", ".....", ".....", ".....", "....G"}, 4 * SQRT2},
    {"open_straight", {"S...G"}, 4.0},
    {"corner_blocks_diagonal", {"S#", ".G"}, 2.0},
    {"other_corner_blocks_diagonal", {"S.", "#G"}, 2.0},
    {"diagonal_gap_is_no_passage", {"S#", "#G"}, NONE},
    {"wall_with_hole", {"S.#..", "..#..", ".....", "..#.G"}, 2 * SQRT2 + 3.0},
    {"around_a_pillar", {".....", "S.#.G", "....."}, 2 * SQRT2 + 2.0},
    {"goal_solid", {"S..", "...", "..Z"}, NONE},
    {"goal_walled_in", {"S....", "...##", "...#G"}, NONE},
    {"goal_walled_diagonally", {"S...", "..#.", "...#", "..#G"}, NONE},
    {"solid_start_leaves", {"X..G"}, 3.0},
    {"solid_start_only_diagonal_exit", {"X#.", "#..", "..G"}, NONE},
    {"start_walled_in", {"S#..", "##..", "...G"}, NONE},
    {"zigzag", {"S#...", ".#.#.", ".#.#.", "...#G"}, 13.0},
};

class GridAStarMaps : public ::testing::TestWithParam<MapCase> {};

}  // namespace

TEST_P(GridAStarMaps, FindsTheCheapestLegalPathOrNone) {
    const MapCase& c = GetParam();
    Map m = parse(c.rows);
    std::vector<GridPoint> ids;
    const bool found = m.grid.find_id_path(m.start, m.goal, ids);
    if (c.cost < 0) {
        EXPECT_FALSE(found);
        EXPECT_TRUE(ids.empty());
        EXPECT_TRUE(m.grid.point_path(m.start, m.goal).empty());
        return;
    }
    // The fatal checks stop the test here, since front() and back() need a non-empty vector.
    ASSERT_TRUE(found);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.front(), m.start);
    EXPECT_EQ(ids.back(), m.goal);
    EXPECT_NEAR(checked_cost(m.grid, ids), c.cost, 1e-9);

    // The point path is the same path, as positions.
    const std::vector<Vector2> points = m.grid.point_path(m.start, m.goal);
    // Equal sizes are required before the loop uses the range of ids to index points.
    ASSERT_EQ(points.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(points[i], m.grid.point_position(ids[i]));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Maps, GridAStarMaps, ::testing::ValuesIn(kMaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridAStar, RandomMapsMatchTheOracleAndKeepTheRules) {
    // Seeded maps with a fifth to a third of the points solid.
    uint32_t state = 12345;
    // The fixed seed repeats the same maps on each run. Unsigned arithmetic wraps by definition,
    // and the shift drops the low bits, which have short periods in a generator taken modulo a
    // power of two.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int reachable = 0;
    int unreachable = 0;
    for (int round = 0; round < 60; ++round) {
        // Sides run from 8 to 32, and density below from 20 to 33 percent.
        const int w = 8 + static_cast<int>(next() % 25);
        const int h = 8 + static_cast<int>(next() % 25);
        GridAStar grid(w, h, Vector2(0, 0), 1.0);
        const uint32_t density = 20 + next() % 14;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (next() % 100 < density) grid.set_point_solid({x, y});
        for (int pair = 0; pair < 5; ++pair) {
            // Braced initialisers are evaluated left to right, so x is drawn before y with any
            // compiler. Either end may turn out solid.
            const GridPoint from{static_cast<int>(next() % w), static_cast<int>(next() % h)};
            const GridPoint goal{static_cast<int>(next() % w), static_cast<int>(next() % h)};
            if (from == goal) continue;
            const std::vector<GridPoint> path = grid.id_path(from, goal);
            const double expected = grid.is_point_solid(goal) ? std::numeric_limits<double>::infinity()
                                                              : oracle_cost(grid, from, goal);
            if (std::isinf(expected)) {
                EXPECT_TRUE(path.empty());
                ++unreachable;
                continue;
            }
            ++reachable;
            ASSERT_FALSE(path.empty()) << "round " << round;
            EXPECT_EQ(path.front(), from);
            EXPECT_EQ(path.back(), goal);
            EXPECT_NEAR(checked_cost(grid, path), expected, 1e-9) << "round " << round;
        }
    }
    // The table is only worth something when both outcomes occur often.
    EXPECT_GT(reachable, 50);
    EXPECT_GT(unreachable, 20);
}

TEST(GridAStar, StartEqualToGoalIsOnePoint) {
    GridAStar grid(3, 3, Vector2(10, 20), 0.5);
    EXPECT_EQ(grid.id_path({1, 2}, {1, 2}), (std::vector<GridPoint>{{1, 2}}));
    // A position is the origin plus index times spacing: 10 + 1 * 0.5 = 10.5 and 20 + 2 * 0.5 =
    // 21.
    EXPECT_EQ(grid.point_path({1, 2}, {1, 2}), (std::vector<Vector2>{{10.5, 21.0}}));
    // Even on a solid point: the body is already there and enters nothing.
    grid.set_point_solid({1, 2});
    EXPECT_EQ(grid.id_path({1, 2}, {1, 2}).size(), 1u);
}

TEST(GridAStar, EndsOutsideTheGridGiveNoPath) {
    GridAStar grid(4, 3, Vector2(0, 0), 1.0);
    // Valid indices are 0 to 3 across and 0 to 2 down, so {4, 0} and {0, 3} are just outside. The
    // pair of equal points shows that the one-point answer does not apply outside the grid. The
    // extreme integers would overflow if a distance were taken before the bounds check.
    const std::vector<std::pair<GridPoint, GridPoint>> cases = {
        {{-1, 0}, {2, 2}}, {{0, 0}, {4, 0}}, {{0, 0}, {0, 3}}, {{0, -1}, {0, -1}},
        {{std::numeric_limits<int>::min(), 0}, {1, 1}}, {{1, 1}, {std::numeric_limits<int>::max(), 1}},
    };
    // Both start non-empty so that the first failing plan has to clear them.
    std::vector<GridPoint> ids{{9, 9}};
    std::vector<Vector2> points{{9, 9}};
    for (const auto& [from, goal] : cases) {
        EXPECT_FALSE(grid.find_id_path(from, goal, ids));
        EXPECT_TRUE(ids.empty());
        EXPECT_FALSE(grid.find_point_path(from, goal, points));
        EXPECT_TRUE(points.empty());
    }
    EXPECT_TRUE(grid.is_point_solid({-1, 0}));
    grid.set_point_solid({7, 7});  // ignored, not written anywhere
    // Two diagonals and one straight step make three moves, hence four points.
    EXPECT_EQ(grid.id_path({0, 0}, {3, 2}).size(), 4u);
}

TEST(GridAStar, ReuseAcrossPlansGivesTheResultsOfAFreshGrid) {
    const std::vector<std::string> rows = {
        "..........#.........",
        "...####...#...####..",
        "......#...#......#..",
        "..#...#......#...#..",
        "..#...######.#......",
        "..#..........#####..",
        "..######..#.........",
        ".......#..#...#.##..",
    };
    Map m = parse(rows);
    const std::vector<std::pair<GridPoint, GridPoint>> plans = {
        {{0, 0}, {19, 7}}, {{19, 0}, {0, 7}}, {{4, 2}, {15, 2}}, {{0, 0}, {10, 0}}, {{8, 7}, {12, 3}},
    };
    // Unlike the map tests, this one compares exact points, so ties between equally cheap paths
    // must be broken the same way every time.
    std::vector<std::vector<GridPoint>> first;
    for (const auto& [a, b] : plans) first.push_back(m.grid.id_path(a, b));
    for (int again = 0; again < 3; ++again)
        for (std::size_t i = 0; i < plans.size(); ++i)
            EXPECT_EQ(m.grid.id_path(plans[i].first, plans[i].second), first[i]) << "plan " << i;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        Map fresh = parse(rows);
        EXPECT_EQ(fresh.grid.id_path(plans[i].first, plans[i].second), first[i]) << "plan " << i;
    }
    // A failed search leaves nothing behind for the next one.
    m.grid.set_point_solid({19, 7});
    EXPECT_TRUE(m.grid.id_path({0, 0}, {19, 7}).empty());
    EXPECT_EQ(m.grid.id_path(plans[1].first, plans[1].second), first[1]);
    m.grid.set_point_solid({19, 7}, false);
    EXPECT_EQ(m.grid.id_path({0, 0}, {19, 7}), first[0]);

    // Solid points changed between plans are seen by the next plan.
    m.grid.fill_solid(false);
    // With everything free, 19 across and 7 down take 7 diagonals and 12 straight steps.
    EXPECT_NEAR(checked_cost(m.grid, m.grid.id_path({0, 0}, {19, 7})), 7 * SQRT2 + 12, 1e-9);
}

TEST(GridAStar, PositionsAndNearestPoints) {
    // The layout of the game's arenas: 241 points a side, 0.2 apart, from -24.
    GridAStar grid(241, 241, Vector2(-24, -24), 0.2);
    EXPECT_EQ(grid.point_position({0, 0}), Vector2(-24, -24));
    // Near and not equal, because 0.2 has no exact binary form.
    EXPECT_NEAR(grid.point_position({240, 120}).x, 24.0, 1e-12);
    EXPECT_NEAR(grid.point_position({240, 120}).y, 0.0, 1e-12);

    struct Row {
        Vector2 position;
        GridPoint expected;
    };
    const std::vector<Row> rows = {
        {{-24, -24}, {0, 0}},
        {{0, 0}, {120, 120}},
        {{-24.1, -23.9}, {-1, 1}},    // halves away from zero: -0.5 -> -1, 0.5 -> 1
        {{-24.09, -23.91}, {0, 0}},
        {{24.2, 30}, {241, 270}},     // outside, not clamped
        {{1e300, -1e300}, {GridAStar::MAX_SIDE, -GridAStar::MAX_SIDE}},
        {{1.7e308, -1.7e308}, {GridAStar::MAX_SIDE, -GridAStar::MAX_SIDE}},  // overflows to infinity
    };
    // The index is the distance from the origin divided by the spacing, then rounded: (24.2 + 24)
    // / 0.2 gives 241. Huge values stop at MAX_SIDE in either direction, so the result still fits
    // an integer.
    for (const Row& r : rows) {
        const auto p = grid.nearest_point(r.position);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(*p, r.expected) << r.position.x << ", " << r.position.y;
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An infinite input has no nearest point, whereas a finite one whose division overflows, as in
    // the last row above, still gets MAX_SIDE.
    for (const Vector2 bad : {Vector2(nan, 0), Vector2(0, nan), Vector2(inf, 0), Vector2(0, -inf)})
        EXPECT_FALSE(grid.nearest_point(bad).has_value());

    EXPECT_EQ(grid.clamped({-5, 300}), (GridPoint{0, 240}));
    EXPECT_EQ(grid.clamped({GridAStar::MAX_SIDE, 7}), (GridPoint{240, 7}));
}

TEST(GridAStar, BadRegionsMakeAnEmptyGrid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<GridAStar> grids = {
        GridAStar(), GridAStar(0, 5, Vector2(), 1.0), GridAStar(5, -1, Vector2(), 1.0),
        GridAStar(5, 5, Vector2(), 0.0), GridAStar(5, 5, Vector2(), -1.0), GridAStar(5, 5, Vector2(), nan),
        GridAStar(5, 5, Vector2(nan, 0), 1.0),
    };
    // Copied by value, because the elements are const and the calls below change the grid.
    for (GridAStar g : grids) {
        EXPECT_EQ(g.width() * g.height(), 0);
        EXPECT_FALSE(g.is_in_bounds({0, 0}));
        EXPECT_FALSE(g.nearest_point(Vector2(0, 0)).has_value());
        // Equal ends give no path here, as an empty grid contains no point.
        EXPECT_TRUE(g.id_path({0, 0}, {0, 0}).empty());
        g.set_point_solid({0, 0});
        g.fill_solid(true);
    }
    // A side that is too long is cut down to MAX_SIDE, while a zero or negative one empties the
    // grid.
    EXPECT_EQ(GridAStar(100000, 3, Vector2(), 1.0).width(), GridAStar::MAX_SIDE);
}
