/*
 * Covers colour arithmetic, HSV and HTML text conversion, and the sRGB transfer curve. Channels
 * are doubles that may leave 0..1, so clamping is tested as its own step and as part of writing
 * HTML text. Conversions are checked against hand-worked values first and then as round trips.
 * Exact comparison is kept for values that need no rounding.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/math_test_util.h"

using namespace engine;
using math_test::near;

// Evaluated while compiling, so these operators must stay constexpr. The values are binary
// fractions and compare exactly; alpha is scaled along with the other channels.
static_assert(Color(1, 0.5, 0, 1) * 0.5 == Color(0.5, 0.25, 0, 0.5));
static_assert(Color(1, 0.5, 0.25, 1) * Color(0.5, 0.5, 0.5, 0.5) == Color(0.5, 0.25, 0.125, 0.5));
static_assert(Color(0, 0, 0, 0).lerp(Color(1, 2, 3, 1), 0.5) == Color(0.5, 1, 1.5, 0.5));

TEST(Color, FromHsv) {
    struct Row {
        double h, s, v;
        Color expected;
    };
    // Hue counts in whole turns and wraps, so 1.0 is red again and -1/3 equals 2/3, blue. For
    // (0.75, 0.5, 0.8) the channels span 0.8 * 0.5 = 0.4 from a floor of 0.4. The hue lies halfway
    // from blue to magenta, so red gets half the span: 0.6.
    const Row rows[] = {
        {0.0, 1, 1, {1, 0, 0}},           {1.0 / 3, 1, 1, {0, 1, 0}},  {2.0 / 3, 1, 1, {0, 0, 1}},
        {1.0, 1, 1, {1, 0, 0}},           {-1.0 / 3, 1, 1, {0, 0, 1}}, {1.0 / 6, 1, 1, {1, 1, 0}},
        {0.5, 0, 0.5, {0.5, 0.5, 0.5}},   {0.75, 0.5, 0.8, {0.6, 0.4, 0.8}},
    };
    for (const Row& r : rows) EXPECT_TRUE(near(Color::from_hsv(r.h, r.s, r.v), r.expected, 1e-12)) << r.h;
    EXPECT_DOUBLE_EQ(Color::from_hsv(0.2, 1, 1, 0.25).a, 0.25);
}

TEST(Color, HsvPartsRoundTrip) {
    const Color rows[] = {{0.2, 0.4, 0.9}, {0.9, 0.1, 0.3}, {0.5, 0.5, 0.1}, {1, 0.0, 0.99}};
    for (const Color& c : rows) {
        EXPECT_TRUE(near(Color::from_hsv(c.get_h(), c.get_s(), c.get_v()), c, 1e-12)) << math_test::show(c);
        EXPECT_GE(c.get_h(), 0.0);
        EXPECT_LT(c.get_h(), 1.0);
    }
    // Grey has no hue, and black would divide zero by zero for its saturation; both are defined as
    // 0.
    EXPECT_EQ(Color(0.4, 0.4, 0.4).get_h(), 0.0);
    EXPECT_EQ(Color(0.4, 0.4, 0.4).get_s(), 0.0);
    EXPECT_EQ(Color(0, 0, 0).get_s(), 0.0);
    EXPECT_DOUBLE_EQ(Color(0.2, 0.7, 0.1).get_v(), 0.7);
}

TEST(Color, FromHtml) {
    struct Row {
        const char* text;
        Color expected;
    };
    // Short forms double each digit, so 8 becomes hex 88, which is 136. The leading # is optional,
    // letter case is ignored, and missing alpha means 1.
    const Row rows[] = {
        {"#ff8000", {1, 128 / 255.0, 0, 1}}, {"#FF800040", {1, 128 / 255.0, 0, 64 / 255.0}},
        {"00ff00", {0, 1, 0, 1}},            {"#f80", {1, 136 / 255.0, 0, 1}},
        {"#f808", {1, 136 / 255.0, 0, 136 / 255.0}},
    };
    for (const Row& r : rows) {
        Color c;
        EXPECT_TRUE(Color::from_html(r.text, c)) << r.text;
        EXPECT_TRUE(near(c, r.expected, 1e-12)) << r.text;
    }
}

TEST(Color, FromHtmlRejectsMalformedTextAndLeavesTheOutputAlone) {
    // Covers digit counts of 0, 5, 7 and 9, as well as characters that are not hex digits,
    // including a space and a second #.
    for (const char* bad : {"", "#", "#ff80f", "#gg0000", "#ff00001", "ff 000", "#ff0000ff0", "##ff0000"}) {
        Color c(0.1, 0.2, 0.3, 0.4);
        EXPECT_FALSE(Color::from_html(bad, c)) << bad;
        EXPECT_EQ(c, Color(0.1, 0.2, 0.3, 0.4)) << bad;
    }
}

TEST(Color, ToHtml) {
    EXPECT_EQ(Color(1, 128 / 255.0, 0, 1).to_html(), "#ff8000ff");
    EXPECT_EQ(Color(1, 128 / 255.0, 0, 1).to_html(false), "#ff8000");
    // Channels are clamped before writing, so 2 gives ff and -1 gives 00. 0.5 * 255 is 127.5,
    // which rounds up to 128, hex 80.
    EXPECT_EQ(Color(2, -1, 0.5, 0).to_html(), "#ff008000");
    // NaN is written as 00, since converting it straight to an integer is undefined.
    EXPECT_EQ(Color(std::nan(""), 0, 0, 1).to_html(false), "#000000");
    Color back;
    ASSERT_TRUE(Color::from_html(Color(0.2, 0.4, 0.6, 0.8).to_html(), back));
    // Rounding to 255 steps moves a channel by at most half a step.
    EXPECT_TRUE(near(back, Color(0.2, 0.4, 0.6, 0.8), 0.5 / 255.0));
}

TEST(Color, SrgbAndLinear) {
    EXPECT_TRUE(near(Color(0, 1, 0.5, 0.3).srgb_to_linear(), Color(0, 1, 0.21404114048223255, 0.3), 1e-12));
    // Small values lie on the straight part of the sRGB curve, a division by 12.92. Alpha is not
    // converted, as the 0.3 above shows.
    EXPECT_TRUE(near(Color(0.02, 0, 0).srgb_to_linear(), Color(0.02 / 12.92, 0, 0), 1e-15));
    const Color rows[] = {{0.001, 0.2, 0.7}, {0.9, 0.04, 0.5}, {1, 0, 0.0031}};
    for (const Color& c : rows) {
        EXPECT_TRUE(near(c.linear_to_srgb().srgb_to_linear(), c, 1e-12));
        EXPECT_TRUE(near(c.srgb_to_linear().linear_to_srgb(), c, 1e-12));
    }
    // Raising a negative number to a fractional power would give NaN, and this comparison would
    // then be false.
    EXPECT_TRUE(Color(-0.5, 0, 0).linear_to_srgb().r < 0.0);  // below zero stays finite
}

TEST(Color, ClampAndArithmetic) {
    EXPECT_EQ(Color(2, -1, 0.5, 1.5).clamp(), Color(1, 0, 0.5, 1));
    EXPECT_EQ(Color(2, -1, 0.5, 1.5).clamp(0.25, 0.75), Color(0.75, 0.25, 0.5, 0.75));
    EXPECT_EQ(2.0 * Color(0.1, 0.2, 0.3, 0.5), Color(0.2, 0.4, 0.6, 1.0));
    Color c(0.5, 0.5, 0.5, 1);
    c *= Color(1, 0, 0.5, 0.5);
    EXPECT_EQ(c, Color(0.5, 0, 0.25, 0.5));
    EXPECT_TRUE(Color(0.1, 0.2, 0.3).is_equal_approx(Color(0.1000001, 0.2, 0.3)));
    EXPECT_FALSE(Color(0.1, 0.2, 0.3).is_equal_approx(Color(0.1, 0.2, 0.3, 0.9)));
}
