// Player bullet: segment against sphere, sweeps, hits, bounces and range.
#include <gtest/gtest.h>

#include "entorno_vaquero.h"
#include "scripts/tests/proyectil_prueba.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;
using vaquero_test::poner_diana;
using Choque = proyectil_prueba::Choque;

namespace {

// Tests the player bullet first as bare geometry, a segment against a sphere, and then as a node
// flying 0.75 m per physics step toward practice targets. The flight tests place targets and a
// bullet, step, and read hits, damage, remaining range and where the sparks appear. A bullet frees
// itself when it finishes, so tests that outlive one watch it through an ObjectRef and check that
// before using the raw pointer.
TEST(SegmentoEsfera, Cases) {
    struct Caso {
        Vector3 desde, hasta, centro;
        double radio;
        bool choca;
        // A negative value means the row does not check t; on a miss it is not read at all.
        double t;
        // A zero vector means the row does not check the normal.
        Vector3 normal;
    };
    const Caso casos[] = {
        {{0, 0, 0}, {0, 0, -0.75}, {0.3, 0, -0.4}, 0.485, true, -1, {}},  // crosses, both ends outside
        {{0, 0, 0}, {0, 0, -1}, {0, 0, -0.5}, 0.2, true, 0.3, {0, 0, 1}},  // enters at t 0.3
        {{0, 0, 0}, {0, 0, -1}, {0, 0, 0.1}, 0.2, true, 0.0, {}},          // starts inside: t 0
        {{0, 0, 0}, {0, 0, -1}, {0, 1, -0.5}, 0.2, false, 0, {}},          // misses
        {{0, 0, 0}, {0, 0, -1}, {0, 0, -2}, 0.5, false, 0, {}},            // beyond the end
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5, true, 0.0, {0, 1, 0}},      // a point on the centre
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.5, false, 0, {}},              // a point outside
    };
    for (const Caso& c : casos) {
        Choque h;
        const bool choca = proyectil_prueba::_interseccion_segmento_esfera(c.desde, c.hasta, c.centro, c.radio, h);
        ASSERT_EQ(choca, c.choca);
        if (!choca) continue;
        if (c.t >= 0) EXPECT_NEAR(h.t, c.t, 1e-9);
        if (c.normal != Vector3()) EXPECT_LT(h.normal.distance_to(c.normal), 1e-9);
        // Runs for each hit, also for the zero-length segment on the centre. There the offset from
        // the centre is zero and cannot be normalized, so that row expects straight up instead.
        EXPECT_TRUE(h.punto.is_finite() && h.normal.is_finite());
    }
}

class Bala : public EntornoVaquero {
protected:
    // Position, direction and range are set before the bullet enters the tree, where a bad
    // direction is already replaced. The tree owns the bullet afterwards; the returned pointer
    // does not keep it alive.
    proyectil_prueba* disparar(const Vector3& pos, const Vector3& dir, double alcance = 10.0) {
        auto b = std::make_unique<proyectil_prueba>();
        b->set_position(pos);
        b->direction = dir;
        b->remaining = b->base_range = alcance;
        return add(std::move(b));
    }
};

TEST_F(Bala, SweepHitsASphereTheStepCrosses) {
    auto* d = poner_diana(*this, Vector3(0.4, -1.0, -3.0));  // aim point (0.4, 0, -3), sphere 0.485
    engine::ObjectRef<proyectil_prueba> b = disparar(Vector3(0, 0, 0), Vector3(0, 0, -1));
    step_physics(3);
    EXPECT_EQ(d->impactos, 0);  // 2.25 m flown
    // The sphere is 0.4 m off the path, so the bullet enters it at sqrt(0.485^2 - 0.4^2) = 0.274 m
    // before z -3, near -2.73. That lies inside the fourth step, from 2.25 to 3 m.
    step_physics(1);
    EXPECT_EQ(d->impactos, 1);
    EXPECT_DOUBLE_EQ(d->health, 100000.0 - 20.0);
    EXPECT_FALSE(b.is_valid());  // finished and freed at the end of the step
    auto chispas = tree().get_nodes_in_group("chispas_impacto");
    ASSERT_EQ(chispas.size(), 1u);
    // Sparks sit on the sphere, 0.015 out along its normal.
    EXPECT_NEAR(static_cast<engine::Node3D*>(chispas[0])->get_global_position().distance_to(Vector3(0.4, 0, -3)),
                0.485 + 0.015, 1e-9);
}

TEST_F(Bala, EnemyBetweenShooterAndMuzzleIsHitFirst) {
    auto* d = poner_diana(*this, Vector3(0, -1.0, -0.3));
    // The sphere hit is 0.035 larger than the target's radius, so 0.1 gives the 0.135 used below.
    d->radius = 0.1;
    auto* b = disparar(Vector3(0, 0, -0.6), Vector3(0, 0, -1));
    // The first sweep starts at the shooter, not at the bullet. Without this the target at -0.3
    // would lie behind a bullet that starts at -0.6 and flies away from it.
    b->origen_barrido = Vector3(0, 0, 0);
    step_physics(1);
    EXPECT_EQ(d->impactos, 1);
    auto chispas = tree().get_nodes_in_group("chispas_impacto");
    ASSERT_EQ(chispas.size(), 1u);
    EXPECT_NEAR(static_cast<engine::Node3D*>(chispas[0])->get_global_position().z, -0.3 + 0.135 + 0.015, 1e-9);
}

TEST_F(Bala, NearestOfTwoFirstTheOtherOnlyByBounce) {
    // The far target is added first, so a bullet that took the first target in tree order would
    // hit the wrong one.
    auto* lejos = poner_diana(*this, Vector3(0, -1, -6), "Lejos");
    auto* cerca = poner_diana(*this, Vector3(0, -1, -3), "Cerca");
    engine::ObjectRef<proyectil_prueba> b = disparar(Vector3(0, 0, 0), Vector3(0, 0, -1));
    // Ten steps would cover 7.5 m, enough to reach the far target if the bullet did not end at the
    // near one.
    step_physics(10);
    EXPECT_EQ(cerca->impactos, 1);
    EXPECT_EQ(lejos->impactos, 0);  // the plain bullet ends at its hit
    EXPECT_FALSE(b.is_valid());
}

TEST_F(Bala, OneBounceToTheNearestOtherWithinReach) {
    auto* primera = poner_diana(*this, Vector3(0, -1, -3), "Primera");
    auto* lejana = poner_diana(*this, Vector3(5.0, -1, -3), "Lejana");     // 4.5+ m from the hit point
    auto* cercana = poner_diana(*this, Vector3(-2.5, -1, -2.6), "Cercana");
    auto* b = disparar(Vector3(0, 0, 0), Vector3(0, 0, -1));
    b->base_damage = b->damage = 20;
    b->bounce_damage = {0.75, 0.5};
    // One range entry against two damage entries allows one bounce. It scales the base values: 20
    // x 0.75 = 15 damage and 10 x 0.5 = 5 m of range.
    b->bounce_range = {0.5};
    engine::ObjectRef<proyectil_prueba> ref(b);
    // Stops on the step of the first hit, so damage and range are read before the bounced flight
    // uses any of them up.
    for (int i = 0; i < 30 && primera->impactos == 0; ++i) step_physics(1);
    ASSERT_TRUE(ref.is_valid());  // bounced: flies on
    EXPECT_EQ(b->bounce_index, 1);
    EXPECT_DOUBLE_EQ(b->damage, 15.0);
    EXPECT_DOUBLE_EQ(b->remaining, 5.0);
    step_physics(30);
    EXPECT_EQ(primera->impactos, 1);
    EXPECT_EQ(cercana->impactos, 1);
    EXPECT_EQ(lejana->impactos, 0);
    EXPECT_DOUBLE_EQ(cercana->health, 100000.0 - 15.0);
    EXPECT_FALSE(ref.is_valid());  // one bounce only: the shorter list
}

TEST_F(Bala, NeverHitsTheSameEnemyTwice) {
    auto* d = poner_diana(*this, Vector3(0, -1, -3));
    auto* b = disparar(Vector3(0, 0, 0), Vector3(0, 0, -1));
    // Listing the target's id beforehand makes it count as already hit, so both the direct call
    // and the flight through it must leave it alone.
    b->hit_ids.push_back(d->get_instance_id());
    EXPECT_FALSE(b->_impactar(d, Vector3(), Vector3(0, 1, 0)));
    step_physics(20);
    EXPECT_EQ(d->impactos, 0);
}

TEST_F(Bala, RangeEndsTheFlightAndBadDirectionsFallBack) {
    auto* b = disparar(Vector3(0, 0, 0), Vector3(std::nan(""), 0, 0), 5.0);
    // A NaN direction is replaced by -z as the bullet is added, before it has moved.
    EXPECT_EQ(b->direction, Vector3(0, 0, -1));
    engine::ObjectRef<proyectil_prueba> ref(b);
    // Six steps cover 4.5 of the 5 m. The seventh has only 0.5 m left, less than a full step, and
    // ends the flight.
    step_physics(6);
    EXPECT_FALSE(b->finished);
    EXPECT_NEAR(b->get_global_position().z, -4.5, 1e-9);
    EXPECT_NEAR(b->remaining, 0.5, 1e-9);
    step_physics(1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(tree().get_node_count_in_group("proyectiles_prueba"), 0);
}

}  // namespace
