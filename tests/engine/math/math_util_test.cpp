/*
 * Checks scalar math helpers against values worked out by hand: approximate comparison, angles,
 * stepping, smoothing, wrapping, interpolation, snapping and headings. Tables and short runs of
 * calls concentrate on inputs where a plain formula breaks down, such as equal edges, negative
 * steps and the seam at PI. angle_difference is tested on its own and then serves other tests as
 * the way to compare angles that may differ by a full turn. The tests share no state and need no
 * order.
 */
#include "engine/math/math_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/math/math_test_util.h"

using namespace engine;
using namespace engine::math;

// The tolerance is 1e-5 times the magnitude, but at least 1e-5. At 1e6 it is 10, so a gap of 9
// passes and 11 fails, while 1e-9 and 2e-9 count as equal through the floor. Equal infinities need
// an exact comparison first, because inf - inf is NaN.
TEST(MathUtil, ApproximateEqualityIsRelativeWithAnAbsoluteFloor) {
    struct Row {
        double a, b;
        bool equal;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {1.0, 1.000009, true},       {1.0, 1.00002, false},   {1e6, 1e6 + 9.0, true}, {1e6, 1e6 + 11.0, false},
        {0.0, 0.000009, true},       {0.0, -0.00002, false},  {inf, inf, true},       {inf, -inf, false},
        {-3.0, -3.00001 + 1e-7, true}, {1e-9, 2e-9, true},
    };
    for (const Row& r : rows) EXPECT_EQ(is_equal_approx(r.a, r.b), r.equal) << r.a << " vs " << r.b;
    EXPECT_TRUE(is_zero_approx(-0.000009));
    // The bound is strict: a value exactly at the tolerance is no longer zero.
    EXPECT_FALSE(is_zero_approx(0.00001));
}

// The range is (-PI, PI], so a half turn comes out as +PI whichever way it is given. A difference
// of 1.5 * PI becomes -0.5 * PI, and whole turns drop out.
TEST(MathUtil, AngleDifferenceIsTheSignedShortestArcInHalfOpenRange) {
    struct Row {
        double from, to, expected;
    };
    const Row rows[] = {
        {0.0, 0.5, 0.5},          {0.5, 0.0, -0.5},          {0.0, PI, PI},
        {0.0, -PI, PI},           {PI, 0.0, PI},             {0.0, 1.5 * PI, -0.5 * PI},
        {PI - 0.1, -PI + 0.1, 0.2}, {-PI + 0.1, PI - 0.1, -0.2}, {0.0, TAU, 0.0},
        {10.0 * TAU + 0.5, 0.0, -0.5},
    };
    for (const Row& r : rows) {
        const double d = angle_difference(r.from, r.to);
        EXPECT_NEAR(d, r.expected, 1e-9) << r.from << " -> " << r.to;
        // The bounds are checked without a tolerance, since the comparison above would accept a
        // result slightly beyond PI.
        EXPECT_GT(d, -PI);
        EXPECT_LE(d, PI);
    }
}

TEST(MathUtil, AnglesBlendAndTurnAcrossTheSeam) {
    // From just below PI to just above -PI the short way passes through PI, not through 0.
    EXPECT_NEAR(lerp_angle(3.0, -3.0, 0.5), PI, 1e-9);
    EXPECT_NEAR(lerp_angle(0.2, -0.2, 0.25), 0.1, 1e-12);

    // The short arc from 3.0 to -3.0 is TAU - 6, about 0.283, and leads upward through PI, so a
    // step of 0.1 gives 3.1.
    EXPECT_NEAR(rotate_toward(3.0, -3.0, 0.1), 3.1, 1e-12);
    EXPECT_NEAR(rotate_toward(0.0, 1.0, 0.25), 0.25, 1e-12);
    // Never past the target.
    EXPECT_NEAR(angle_difference(rotate_toward(3.0, -3.0, 5.0), -3.0), 0.0, 1e-12);
    // A negative step leaves the angle exactly where it was instead of turning it away from the
    // target.
    EXPECT_EQ(rotate_toward(1.0, 2.0, -1.0), 1.0);
}

TEST(MathUtil, MoveTowardStepsWithoutPassing) {
    struct Row {
        double from, to, delta, expected;
    };
    // The rows cover a plain step, a step longer than the gap, both again downward, a negative
    // step that must not move, and a start already at the target.
    const Row rows[] = {{0, 10, 3, 3}, {0, 2, 3, 2}, {5, 0, 2, 3}, {5, 0, 9, 0}, {0, 10, -1, 0}, {4, 4, 1, 4}};
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(move_toward(r.from, r.to, r.delta), r.expected);
}

TEST(MathUtil, SmoothstepClampsAndHandlesEqualEdges) {
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 0.5), 0.5);
    // With t = 0.25, t * t * (3 - 2t) is 0.0625 * 2.5 = 0.15625.
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 0.25), 0.15625);
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, -1), 0.0);
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(smoothstep(1, 0, 0.25), 0.84375);  // reversed edges run backwards
    // Equal edges would divide by zero, so the curve becomes a hard step: 0 below the edge and 1
    // from the edge on.
    EXPECT_DOUBLE_EQ(smoothstep(2, 2, 1.9), 0.0);
    EXPECT_DOUBLE_EQ(smoothstep(2, 2, 2.0), 1.0);
    // The quintic t^3 * (t * (6t - 15) + 10) gives 0.015625 * 6.625 here.
    EXPECT_DOUBLE_EQ(smootherstep(0, 1, 0.25), 0.103515625);
    EXPECT_DOUBLE_EQ(smootherstep(0, 1, 0.5), 0.5);
}

TEST(MathUtil, WrapsAndPositiveModulo) {
    EXPECT_DOUBLE_EQ(wrapf(5, 0, 3), 2);
    EXPECT_DOUBLE_EQ(wrapf(-1, 0, 3), 2);
    // The upper bound is excluded and wraps to the lower one.
    EXPECT_DOUBLE_EQ(wrapf(3, 0, 3), 0);
    // An empty range has no width to divide by and yields its lower bound.
    EXPECT_DOUBLE_EQ(wrapf(7, 2, 2), 2);
    EXPECT_EQ(wrapi(-1, 0, 3), 2);
    EXPECT_EQ(wrapi(5, 0, 3), 2);
    // The width is 4 and -7 lies 5 below the minimum; -5 modulo 4 is 3, and -2 + 3 = 1.
    EXPECT_EQ(wrapi(-7, -2, 2), 1);
    EXPECT_EQ(wrapi(9, 4, 4), 4);

    EXPECT_DOUBLE_EQ(fposmod(-1, 3), 2);
    EXPECT_DOUBLE_EQ(fposmod(7.5, 2), 1.5);
    // The result takes the sign of the divisor: 5 - 2 * 3 = -1.
    EXPECT_DOUBLE_EQ(fposmod(5, -3), -1);
    // A tiny negative value must not round up to the modulus itself.
    const double r = fposmod(-1e-20, 1.0);
    // Adding 1.0 to -1e-20 rounds to exactly 1.0 in a double, which lies outside the half-open
    // range.
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
}

TEST(MathUtil, LerpFamilyAndConversions) {
    EXPECT_DOUBLE_EQ(lerp(2, 4, 0.25), 2.5);
    EXPECT_DOUBLE_EQ(lerp(2, 4, 1.5), 5);  // not clamped
    EXPECT_DOUBLE_EQ(inverse_lerp(2, 4, 3.5), 0.75);
    // Equal ends leave no span to divide by, and the result is 0.
    EXPECT_DOUBLE_EQ(inverse_lerp(2, 2, 5), 0.0);
    EXPECT_DOUBLE_EQ(remap(5, 0, 10, 100, 200), 150);
    EXPECT_DOUBLE_EQ(clamp(5, 0, 1), 1);
    EXPECT_DOUBLE_EQ(clamp(-5, 0, 1), 0);
    EXPECT_EQ(clampi(7, -2, 3), 3);
    EXPECT_DOUBLE_EQ(deg_to_rad(180), PI);
    EXPECT_DOUBLE_EQ(rad_to_deg(TAU), 360);
    EXPECT_DOUBLE_EQ(bezier_interpolate(0, 1, 2, 3, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(bezier_interpolate(1, 5, -7, 2, 0), 1);
    EXPECT_DOUBLE_EQ(bezier_interpolate(1, 5, -7, 2, 1), 2);
    static_assert(lerp(0.0, 10.0, 0.5) == 5.0);
}

TEST(MathUtil, SmoothingFactorDoesNotDependOnTheFrameRate) {
    EXPECT_DOUBLE_EQ(smoothing_factor(0, 0.016), 0.0);
    // The factor is 1 - exp(-speed * delta), and 12 / 60 is 0.2.
    EXPECT_NEAR(smoothing_factor(12, 1.0 / 60.0), 1.0 - std::exp(-0.2), 1e-15);
    // Two half steps close the same gap as one whole step.
    const double half = smoothing_factor(8, 0.05);
    const double whole = smoothing_factor(8, 0.1);
    EXPECT_NEAR(1.0 - (1.0 - half) * (1.0 - half), whole, 1e-15);
}

TEST(MathUtil, SnappedRoundsHalvesUpward) {
    EXPECT_DOUBLE_EQ(snapped(1.234567891234, 0.00000001), 1.23456789);
    EXPECT_DOUBLE_EQ(snapped(0.5, 1), 1);
    EXPECT_DOUBLE_EQ(snapped(-0.5, 1), 0);
    EXPECT_DOUBLE_EQ(snapped(2.5, 1), 3);
    EXPECT_DOUBLE_EQ(snapped(7, 5), 5);
    EXPECT_DOUBLE_EQ(snapped(8, 5), 10);
    // A step of zero means no snapping.
    EXPECT_DOUBLE_EQ(snapped(3.3, 0), 3.3);
}

// Heading 0 looks along -Z and positive headings turn toward -X. Height is ignored: (-2, 7, -2)
// still gives PI / 4.
TEST(MathUtil, HeadingFollowsAModelFacingMinusZ) {
    struct Row {
        Vector3 dir;
        double heading;
    };
    const Row rows[] = {
        {{0, 0, -1}, 0.0}, {{-1, 0, 0}, PI / 2}, {{1, 0, 0}, -PI / 2}, {{0, 0, 1}, PI}, {{-2, 7, -2}, PI / 4},
    };
    // Straight behind is +PI or -PI depending on the sign of a zero x; both are the same heading.
    for (const Row& r : rows)
        EXPECT_NEAR(angle_difference(heading_toward(r.dir), r.heading), 0.0, 1e-12) << math_test::show(r.dir);

    // The loop stays inside ±PI, so the round trip can be compared directly without wrapping.
    for (double h = -3.0; h <= 3.0; h += 0.25) {
        const Vector3 d = direction_from_heading(h);
        EXPECT_NEAR(d.length(), 1.0, 1e-12);
        EXPECT_EQ(d.y, 0.0);
        EXPECT_NEAR(heading_toward(d), h, 1e-12);
    }
}
