/*
 * Compares vectors and transforms component by component with non-fatal gtest expectations, so one
 * call reports each component that is off and the test carries on.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/math/transform3d.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace render_test {

inline void expect_near(const engine::Vector3& a, const engine::Vector3& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

inline void expect_near(const engine::Vector2& a, const engine::Vector2& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The tolerance is absolute and the same for basis and origin, so an origin with large coordinates
// gets no extra slack.
inline void expect_near(const engine::Transform3D& a, const engine::Transform3D& b, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) expect_near(a.basis[i], b.basis[i], tol);
    expect_near(a.origin, b.origin, tol);
}

}  // namespace render_test
