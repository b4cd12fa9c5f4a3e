/*
 * Checks the reach rules on plain coordinates, without a scene: the cap on a reach, the horizontal
 * distance test and the spawn ring.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scripts/core/reglas_alcance.h"

namespace {

TEST(ReglasAlcance, RadiiComeFromTheBaseConstants) {
    static_assert(ReglasAlcance::MAX_RADIUS == 10.0);
    static_assert(ReglasAlcance::SPAWN_RADIUS == 14.0);
    EXPECT_EQ(ReglasAlcance::alcance_efectivo(5.0), 5.0);
    // A reach beyond `MAX_RADIUS` is cut down to it, so 25 becomes 10.
    EXPECT_EQ(ReglasAlcance::alcance_efectivo(25.0), 10.0);
}

TEST(ReglasAlcance, ReachIsHorizontalAndIncludesTheBoundary) {
    const engine::Vector3 centro(0.0, 0.0, 0.0);
    struct Caso {
        engine::Vector3 objetivo;
        double alcance;
        bool dentro;
    } casos[] = {
        {{10.0, 0.0, 0.0}, 12.0, true},   // exactly MAX_RADIUS
        {{0.0, 7.0, -10.0}, 10.0, true},  // height ignored
        {{6.0, 0.0, 8.0}, 10.0, true},
        {{6.0, 0.0, 8.01}, 50.0, false},
        {{5.0, 0.0, 0.0}, 5.0, true},
        {{5.01, 0.0, 0.0}, 5.0, false},
    };
    // (6, 8) lies at exactly 10; with z at 8.01 the distance just passes 10, and even a reach of
    // 50 does not help.
    for (const Caso& caso : casos)
        EXPECT_EQ(ReglasAlcance::en_alcance(centro, caso.objetivo, caso.alcance), caso.dentro)
            << caso.objetivo.x << " " << caso.objetivo.z << " " << caso.alcance;
    EXPECT_TRUE(ReglasAlcance::en_alcance({1.0, 0.0, 1.0}, {11.0, 3.0, 1.0}, 10.0));
}

TEST(ReglasAlcance, SpawnPointLiesOnTheRingAtTheEnemyRadius) {
    const engine::Vector3 punto = ReglasAlcance::punto_aparicion(M_PI / 2.0, 0.45);
    // cos(pi / 2) is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(punto.x, 0.0, 1e-12);
    EXPECT_EQ(punto.y, 0.45);
    EXPECT_NEAR(punto.z, 14.0, 1e-12);
}

}  // namespace
