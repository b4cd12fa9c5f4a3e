/*
 * Shared helpers that let the math tests compare values within a tolerance and print them when
 * they differ. The comparisons return an AssertionResult, so a failing EXPECT_TRUE shows both
 * values instead of just false. Their messages go through show, which relies on the PrintTo
 * overloads for the engine types.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/basis.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// Readable failure output for the math value types.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Basis& b, std::ostream* os) {
    *os << "[x ";
    PrintTo(b.x, os);
    *os << " y ";
    PrintTo(b.y, os);
    *os << " z ";
    PrintTo(b.z, os);
    *os << "]";
}

}  // namespace engine

namespace math_test {

// An absolute tolerance, not scaled to the size of the values; tests with larger numbers or longer
// calculations pass their own eps.
inline constexpr double kTight = 1e-9;

template <typename T>
std::string show(const T& v) {
    // GoogleTest finds PrintTo by argument-dependent lookup, so the overloads above must stay in
    // the namespace of their types. Without them the output would fall back to raw bytes.
    return ::testing::PrintToString(v);
}

inline ::testing::AssertionResult near(const engine::Vector2& a, const engine::Vector2& b, double eps = kTight) {
    // A NaN makes the <= false, so it counts as a difference. Two equal infinities fail as well,
    // because their difference is NaN.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(a) << " vs " << show(b);
}

inline ::testing::AssertionResult near(const engine::Vector3& a, const engine::Vector3& b, double eps = kTight) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(a) << " vs " << show(b);
}

inline ::testing::AssertionResult near(const engine::Basis& a, const engine::Basis& b, double eps = kTight) {
    // Compares column by column with the same eps, relying on the Vector3 overload above.
    if (near(a.x, b.x, eps) && near(a.y, b.y, eps) && near(a.z, b.z, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(a) << " vs " << show(b);
}

inline ::testing::AssertionResult near(const engine::Color& a, const engine::Color& b, double eps = kTight) {
    if (std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
        std::fabs(a.a - b.a) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(a) << " vs " << show(b);
}

// Same rotation: q and -q both count.
inline ::testing::AssertionResult same_rotation(const engine::Quaternion& a, const engine::Quaternion& b,
                                                double eps = kTight) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations.
    // That is flat near 1, so eps bounds the angle only loosely: 1e-12 still lets through about
    // 2.8e-6 radians. Lengths are not normalised here, so a quaternion that is not of unit length
    // can fail.
    const double d = std::fabs(a.dot(b));
    if (std::fabs(d - 1.0) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(a) << " vs " << show(b);
}

inline ::testing::AssertionResult orthonormal(const engine::Basis& b, double eps = kTight) {
    // Three length errors and three dot products between pairs of axes. Handedness is not looked
    // at, so a mirrored basis passes and tests that care check the determinant themselves.
    const double errs[] = {b.x.length() - 1.0, b.y.length() - 1.0, b.z.length() - 1.0,
                           b.x.dot(b.y),       b.x.dot(b.z),       b.y.dot(b.z)};
    for (double e : errs) {
        // Written as a negated <= so that a NaN error fails; a plain > would let it through.
        if (!(std::fabs(e) <= eps)) return ::testing::AssertionFailure() << show(b) << " is not orthonormal";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace math_test
