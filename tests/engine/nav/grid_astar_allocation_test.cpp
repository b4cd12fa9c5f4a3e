// Counts heap allocations to show that planning reuses its arrays.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/nav/grid_astar.h"

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

TEST(GridAStarAllocation, PlansAllocateNothingOnceWarm) {
    GridAStar grid(241, 241, Vector2(-24, -24), 0.2);
    // A few walls so the open list grows to a realistic size.
    for (int y = 20; y < 221; ++y) {
        grid.set_point_solid({60, y});
        grid.set_point_solid({180, 240 - y});
    }
    for (int x = 60; x < 160; ++x) grid.set_point_solid({x, 120});

    const std::vector<std::pair<GridPoint, GridPoint>> plans = {
        {{5, 120}, {235, 120}}, {{235, 5}, {5, 235}}, {{100, 100}, {100, 140}}, {{0, 0}, {240, 240}},
    };
    std::vector<Vector2> points;
    std::vector<GridPoint> ids;
    for (const auto& [a, b] : plans) {
        ASSERT_TRUE(grid.find_point_path(a, b, points));
        ASSERT_TRUE(grid.find_id_path(a, b, ids));
    }
    const long before = g_allocations.load();
    for (int round = 0; round < 3; ++round) {
        for (const auto& [a, b] : plans) {
            grid.find_point_path(a, b, points);
            grid.find_id_path(a, b, ids);
        }
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
}
