#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_util.h"

using engine::BodyId;
using engine::CollisionShape;
using engine::Object;
using engine::PhysicsWorld;
using engine::RayQuery;
using engine::Transform3D;
using engine::Vector3;
using physics_test::static_box;

namespace {

// Ground (layer 1, top at 0), a crate on layer 4 (top at 1), a pillar standing
// on the ground at x = 5, a capsule post at x = -5 (top at 2).
class RayScene : public ::testing::Test {
protected:
    void SetUp() override {
        auto ground_settings = static_box({20, 0.2, 20}, {0, -0.1, 0});
        ground_settings.owner = &ground_owner;
        ground = world.add_body(ground_settings);
        crate = world.add_body(static_box({1, 1, 1}, {0, 0.5, 0}, 4));
        pillar = world.add_body(static_box({1, 4, 1}, {5, 2, 0}, 2));
        engine::BodySettings post;
        post.transform.origin = {-5, 1, 0};
        post.shapes = {CollisionShape::capsule(0.25, 2.0)};
        post.collision_layer = 8;
        capsule = world.add_body(post);
    }

    PhysicsWorld world;
    Object ground_owner;
    BodyId ground, crate, pillar, capsule;
};

struct RayCase {
    std::string name;
    Vector3 from, to;
    uint32_t mask;
    std::vector<std::string> exclude;
    std::string expected;  // empty: no hit
    Vector3 position, normal;
};

}  // namespace

TEST_F(RayScene, ClosestHitHonoursMaskAndExclusions) {
    const std::vector<RayCase> cases = {
        {"down onto the crate", {0, 5, 0}, {0, -5, 0}, 0xFFFFFFFF, {}, "crate", {0, 1, 0}, {0, 1, 0}},
        {"mask skips the crate", {0, 5, 0}, {0, -5, 0}, 1, {}, "ground", {0, 0, 0}, {0, 1, 0}},
        {"crate excluded", {0, 5, 0}, {0, -5, 0}, 0xFFFFFFFF, {"crate"}, "ground", {0, 0, 0}, {0, 1, 0}},
        {"both excluded", {0, 5, 0}, {0, -5, 0}, 0xFFFFFFFF, {"crate", "ground"}, "", {}, {}},
        {"mask with no layer", {0, 5, 0}, {0, -5, 0}, 16, {}, "", {}, {}},
        {"too short", {0, 5, 0}, {0, 1.5, 0}, 0xFFFFFFFF, {}, "", {}, {}},
        {"sideways into the pillar", {0, 3, 0}, {10, 3, 0}, 0xFFFFFFFF, {}, "pillar", {4.5, 3, 0}, {-1, 0, 0}},
        {"from the far side", {10, 3, 0}, {0, 3, 0}, 0xFFFFFFFF, {}, "pillar", {5.5, 3, 0}, {1, 0, 0}},
        {"capsule cap top", {-5, 5, 0}, {-5, -5, 0}, 0xFFFFFFFF, {}, "capsule", {-5, 2, 0}, {0, 1, 0}},
        {"capsule side", {-8, 1, 0}, {-5, 1, 0}, 0xFFFFFFFF, {}, "capsule", {-5.25, 1, 0}, {-1, 0, 0}},
        {"start inside the crate", {0, 0.5, 0}, {0, 5, 0}, 0xFFFFFFFF, {}, "", {}, {}},
        {"zero length", {0, 5, 0}, {0, 5, 0}, 0xFFFFFFFF, {}, "", {}, {}},
    };
    auto named = [&](const std::string& n) {
        if (n == "ground") return ground;
        if (n == "crate") return crate;
        if (n == "pillar") return pillar;
        return capsule;
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RayQuery q;
        q.from = c.from;
        q.to = c.to;
        q.collision_mask = c.mask;
        for (const auto& n : c.exclude) q.exclude.push_back(named(n));
        const auto hit = world.cast_ray(q);
        if (c.expected.empty()) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, named(c.expected));
        EXPECT_NEAR(hit->position.distance_to(c.position), 0.0, 1e-3);
        EXPECT_NEAR(hit->normal.distance_to(c.normal), 0.0, 1e-3);
    }
}

TEST_F(RayScene, HitReportsTheOwnerWhileItLives) {
    RayQuery q{{3, 5, 3}, {3, -5, 3}, 0xFFFFFFFFu, {}};
    auto hit = world.cast_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.get(), &ground_owner);
    q.from = {0, 5, 0};
    q.to = {0, -5, 0};
    hit = world.cast_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.get(), nullptr);  // the crate has no owner
}

TEST_F(RayScene, MovedAndRemovedBodies) {
    world.set_body_transform(crate, Transform3D(engine::Basis(), {0, 3.5, 0}));
    RayQuery q{{0, 5, 0}, {0, -5, 0}, 0xFFFFFFFFu, {}};
    auto hit = world.cast_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.y, 4.0, 1e-4);
    world.remove_body(crate);
    EXPECT_FALSE(world.has_body(crate));
    hit = world.cast_ray(q);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, ground);
}

// The same segment asked again is answered from a table while nothing on
// its layers changed: every change below must show in the next answer.
TEST_F(RayScene, ARepeatedRayFollowsEveryChangeOnItsLayers) {
    const RayQuery q{{0, 5, 0}, {0, -5, 0}, 0xFFFFFFFFu, {}};
    auto top = [&] {
        auto hit = world.cast_ray(q);
        return hit ? hit->position.y : -100.0;
    };
    EXPECT_NEAR(top(), 1.0, 1e-4);
    EXPECT_NEAR(top(), 1.0, 1e-4);
    world.set_body_transform(crate, Transform3D(engine::Basis(), {0, 2.5, 0}));
    EXPECT_NEAR(top(), 3.0, 1e-4);
    world.set_collision_layer(crate, 16);
    EXPECT_FALSE(world.cast_ray(RayQuery{q.from, q.to, 4u, {}}).has_value());
    EXPECT_NEAR(top(), 3.0, 1e-4);
    world.remove_body(crate);
    EXPECT_NEAR(top(), 0.0, 1e-4);
    const BodyId lid = world.add_body(static_box({1, 0.2, 1}, {0, 4, 0}, 2));
    EXPECT_NEAR(top(), 4.1, 1e-4);
    // A mask that does not see the new body keeps its own answer.
    auto ground_only = world.cast_ray(RayQuery{q.from, q.to, 1u, {}});
    ASSERT_TRUE(ground_only.has_value());
    EXPECT_EQ(ground_only->body, ground);
    world.remove_body(lid);
    EXPECT_NEAR(top(), 0.0, 1e-4);
    // A falling body moves at every simulated step.
    const BodyId ball =
        world.add_body(physics_test::dynamic_body(CollisionShape::box({1, 1, 1}), {0, 3, 0}));
    const double before = top();
    physics_test::run(world, 10);
    EXPECT_LT(top(), before - 1e-3);
    world.set_body_frozen(ball, true);
    const double frozen = top();
    physics_test::run(world, 10);
    EXPECT_EQ(top(), frozen);
}

TEST_F(RayScene, NonFiniteRayHitsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(world.cast_ray(RayQuery{{nan, 5, 0}, {0, -5, 0}, 0xFFFFFFFFu, {}}).has_value());
    EXPECT_FALSE(world.cast_ray(RayQuery{{0, 5, 0}, {0, -std::numeric_limits<double>::infinity(), 0}, 0xFFFFFFFFu, {}}).has_value());
}

// Tilted tiles as the desert ground is built: one compound of overlapping
// boxes, each turned about z. Rays meet the exact faces, the highest tile
// where they overlap, and a tile the ray starts inside is passed through.
TEST(RayCompound, TiltedTilesGiveTheExactFace) {
    PhysicsWorld world;
    const double angulo = 0.1;
    const engine::Basis giro = engine::Basis::from_euler(Vector3(0, 0, angulo));
    engine::BodySettings suelo;
    suelo.transform.origin = {0, 0, 0};
    // Two 1.2 m tiles 1 m apart, 0.4 thick, the right one 0.2 m higher.
    suelo.shapes = {CollisionShape::box({1.2, 0.4, 1.2}, Transform3D(giro, {0, -0.2, 0})),
                    CollisionShape::box({1.2, 0.4, 1.2}, Transform3D(giro, {1, 0.0, 0}))};
    const BodyId id = world.add_body(suelo);
    const Vector3 n = giro.xform(Vector3(0, 1, 0));
    // Height of tile i's top face above (x, z): its plane through centre + n·0.2.
    const auto cara = [&](int i, double x) {
        const Vector3 c = i == 0 ? Vector3(0, -0.2, 0) : Vector3(1, 0.0, 0);
        const Vector3 p = c + n * 0.2;
        return p.y - (n.x * (x - p.x)) / n.y;
    };
    struct Caso {
        const char* nombre;
        double x;
        int loseta;  // -1: no hit
    };
    const Caso casos[] = {
        {"centre of the first tile", 0.0, 0},
        {"centre of the second tile", 1.0, 1},
        {"overlap takes the higher face", 0.45, 1},
        {"overlap near the lower tile's edge", 0.55, 1},
        {"past the last tile", 2.0, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto hit = world.cast_ray(RayQuery{{c.x, 4, 0.3}, {c.x, -4, 0.3}, 1u, {}});
        if (c.loseta < 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, id);
        // Bullet keeps placements in single precision.
        EXPECT_NEAR(hit->position.y, cara(c.loseta, c.x), 1e-6);
        EXPECT_NEAR(hit->normal.distance_to(n), 0.0, 1e-6);
    }
    // Starting inside the first tile, going down, the ray meets nothing.
    const Vector3 dentro(0, -0.2, 0);
    EXPECT_FALSE(world.cast_ray(RayQuery{dentro, dentro + Vector3(0, -3, 0), 1u, {}}).has_value());
    // From inside the first tile sideways into the second tile's bottom side.
    const auto lateral = world.cast_ray(RayQuery{{0.3, -0.2, 0.3}, {3, -0.2, 0.3}, 1u, {}});
    ASSERT_TRUE(lateral.has_value());
    EXPECT_GT(lateral->position.x, 0.3);
    EXPECT_NEAR(lateral->normal.dot(giro.xform(Vector3(-1, 0, 0))), 1.0, 1e-6);
}

// A box turned 45° about y: a ray through the corner of its bounding box
// but outside the box itself misses; one onto a face meets it there.
TEST(RayCompound, TurnedBoxIsNotItsBoundingBox) {
    PhysicsWorld world;
    engine::BodySettings caja = static_box({1, 1, 1}, {0, 0.5, 0});
    caja.transform.basis = engine::Basis::from_euler(Vector3(0, engine::math::PI / 4, 0));
    world.add_body(caja);
    const double r = std::sqrt(0.5);  // corner distance from the axis
    EXPECT_FALSE(world.cast_ray(RayQuery{{r - 0.05, 2, r - 0.05}, {r - 0.05, -1, r - 0.05}, 1u, {}}).has_value());
    const auto hit = world.cast_ray(RayQuery{{3, 0.5, 0.2}, {-3, 0.5, 0.2}, 1u, {}});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.x, r - 0.2, 1e-6);
    EXPECT_NEAR(hit->normal.distance_to(Vector3(1, 0, 1).normalized()), 0.0, 1e-6);
}

// A ground of many tilted tiles in one compound (vertical rays take its grid)
// meets every vertical ray where the same tiles as separate bodies do: the
// same face, including tile edges, overlaps and points off the ground.
TEST(RayCompound, ManyTilesAnswerAsSeparateBodies) {
    PhysicsWorld compuesto, sueltos;
    engine::BodySettings suelo;
    suelo.mode = engine::BodyMode::Static;
    const int lado = 12;
    for (int i = 0; i < lado; ++i)
        for (int j = 0; j < lado; ++j) {
            const Vector3 centro(i - lado * 0.5 + 0.5, 0.3 * std::sin(i * 0.7) + 0.2 * std::cos(j * 1.3), j - lado * 0.5 + 0.5);
            const engine::Basis giro = engine::Basis::from_euler(Vector3(0.08 * std::cos(j * 0.9), 0.0, 0.1 * std::sin(i * 1.1)));
            const Transform3D loseta(giro, centro);
            suelo.shapes.push_back(CollisionShape::box({1.15, 0.4, 1.15}, loseta));
            engine::BodySettings una = static_box({1.15, 0.4, 1.15}, centro);
            una.transform = loseta;
            sueltos.add_body(una);
        }
    compuesto.add_body(suelo);
    int golpes = 0;
    for (double x = -lado * 0.5 - 1.0; x <= lado * 0.5 + 1.0; x += 0.125)
        for (double z = -lado * 0.5 - 1.0; z <= lado * 0.5 + 1.0; z += 0.375) {
            SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
            const RayQuery q{{x, 4, z}, {x, -4, z}, 1u, {}};
            const auto a = compuesto.cast_ray(q);
            const auto b = sueltos.cast_ray(q);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (!a) continue;
            ++golpes;
            EXPECT_NEAR(a->position.distance_to(b->position), 0.0, 1e-9);
            EXPECT_NEAR(a->normal.distance_to(b->normal), 0.0, 1e-9);
        }
    EXPECT_GT(golpes, 2000);
}
