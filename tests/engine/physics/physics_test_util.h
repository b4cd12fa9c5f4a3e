/*
 * Shortens the set-up of physics tests: two builders return body settings that a caller can still
 * adjust before add_body, and a loop advances the world.
 */
#pragma once

#include "engine/physics/physics_world.h"

namespace physics_test {

// The size holds full edge lengths: 0.2 high and centred at y = -0.1 puts the top at 0.
inline engine::BodySettings static_box(const engine::Vector3& size, const engine::Vector3& center,
                                       uint32_t layer = 1) {
    engine::BodySettings s;
    s.mode = engine::BodyMode::Static;
    s.transform.origin = center;
    s.shapes = {engine::CollisionShape::box(size)};
    s.collision_layer = layer;
    return s;
}

inline engine::BodySettings dynamic_body(const engine::CollisionShape& shape, const engine::Vector3& center,
                                         double mass = 1.0) {
    engine::BodySettings s;
    s.mode = engine::BodyMode::Dynamic;
    s.transform.origin = center;
    s.shapes = {shape};
    s.mass = mass;
    return s;
}

inline void run(engine::PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.step(world.settings().step);
}

}  // namespace physics_test
