// Plan times on an arena-sized grid: 241 x 241 points 0.2 m apart, with
// round obstacles like a desert's cacti and rocks. Run by hand:
//   build/bench/nav/bench_nav
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/nav/grid_astar.h"

using namespace engine;

namespace {

constexpr int SIDE = 241;
constexpr double CELL = 0.2;
constexpr double HALF = 24.0;

struct Lcg {
    uint32_t state;
    double next() {  // uniform in [0, 1)
        state = state * 1664525u + 1013904223u;
        return (state >> 8) * (1.0 / 16777216.0);
    }
};

struct Blocker {
    Vector2 center;
    double radius;
};

std::vector<Blocker> scattered_blockers(int count) {
    Lcg rng{4016};
    std::vector<Blocker> blockers;
    while (static_cast<int>(blockers.size()) < count) {
        const Vector2 c(rng.next() * 40.0 - 20.0, rng.next() * 40.0 - 20.0);
        if (c.length() < 3.0) continue;  // a clear middle, as the arena has
        blockers.push_back({c, 0.2 + rng.next() * 0.5});
    }
    return blockers;
}

// Marks every point within radius + clearance + three quarters of a cell.
GridAStar build_grid(const std::vector<Blocker>& blockers, double clearance) {
    GridAStar grid(SIDE, SIDE, Vector2(-HALF, -HALF), CELL);
    for (const Blocker& b : blockers) {
        const double reach = b.radius + clearance + 0.15;
        const GridPoint lo = grid.clamped(*grid.nearest_point(b.center - Vector2(reach, reach)));
        const GridPoint hi = grid.clamped(*grid.nearest_point(b.center + Vector2(reach, reach)));
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x)
                if (grid.point_position({x, y}).distance_to(b.center) <= reach) grid.set_point_solid({x, y});
    }
    return grid;
}

// Free start points on a ring of 14..22 m, goals near the middle: enemies
// arriving on their spawn ring and heading for the player.
std::vector<std::pair<GridPoint, GridPoint>> arrival_plans(const GridAStar& grid, int count) {
    Lcg rng{77};
    std::vector<std::pair<GridPoint, GridPoint>> plans;
    while (static_cast<int>(plans.size()) < count) {
        const double angle = rng.next() * 6.283185307179586;
        const double r = 14.0 + rng.next() * 8.0;
        const GridPoint from = *grid.nearest_point(Vector2(std::cos(angle) * r, std::sin(angle) * r));
        const GridPoint goal = *grid.nearest_point(Vector2(rng.next() * 4.0 - 2.0, rng.next() * 4.0 - 2.0));
        if (grid.is_point_solid(from) || grid.is_point_solid(goal)) continue;
        plans.push_back({from, goal});
    }
    return plans;
}

void run_plans(benchmark::State& state, GridAStar& grid, const std::vector<std::pair<GridPoint, GridPoint>>& plans) {
    std::vector<Vector2> path;
    std::size_t i = 0;
    int64_t expanded = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto& [from, goal] = plans[i];
        found += grid.find_point_path(from, goal, path) ? 1 : 0;
        expanded += grid.last_expanded();
        benchmark::DoNotOptimize(path.data());
        i = (i + 1) % plans.size();
    }
    state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// Arg 0: blocker count; arg 1: body clearance in centimetres.
void BM_ArrivalPlans(benchmark::State& state) {
    GridAStar grid = build_grid(scattered_blockers(static_cast<int>(state.range(0))), state.range(1) / 100.0);
    run_plans(state, grid, arrival_plans(grid, 64));
}
BENCHMARK(BM_ArrivalPlans)->Args({60, 23})->Args({60, 78})->Args({150, 23})->Args({150, 125})->Unit(benchmark::kMicrosecond);

// The longest open plan: corner to corner with nothing in the way.
void BM_OpenCornerToCorner(benchmark::State& state) {
    GridAStar grid(SIDE, SIDE, Vector2(-HALF, -HALF), CELL);
    run_plans(state, grid, {{{0, 0}, {SIDE - 1, SIDE - 1}}, {{SIDE - 1, 0}, {0, SIDE - 1}}});
}
BENCHMARK(BM_OpenCornerToCorner)->Unit(benchmark::kMicrosecond);

// A bad case: a long wall between the ends, so most of one side is searched.
void BM_BehindLongWall(benchmark::State& state) {
    GridAStar grid(SIDE, SIDE, Vector2(-HALF, -HALF), CELL);
    for (int y = 10; y < SIDE; ++y) grid.set_point_solid({120, y});
    run_plans(state, grid, {{{60, 200}, {180, 200}}, {{180, 230}, {60, 230}}});
}
BENCHMARK(BM_BehindLongWall)->Unit(benchmark::kMicrosecond);

// Unreachable goal inside a closed ring: the whole outside is searched.
void BM_WalledInGoal(benchmark::State& state) {
    GridAStar grid(SIDE, SIDE, Vector2(-HALF, -HALF), CELL);
    for (int k = 100; k <= 140; ++k) {
        grid.set_point_solid({k, 100});
        grid.set_point_solid({k, 140});
        grid.set_point_solid({100, k});
        grid.set_point_solid({140, k});
    }
    run_plans(state, grid, {{{5, 5}, {120, 120}}});
}
BENCHMARK(BM_WalledInGoal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
