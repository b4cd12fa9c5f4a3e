#pragma once

#include <string>
#include <string_view>

namespace engine {

// Linear RGBA, components nominally 0..1 (HDR values above 1 are allowed).
struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Color&) const = default;

    // All four channels, alpha included.
    constexpr Color operator+(const Color& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr Color operator-(const Color& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr Color operator*(const Color& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr Color operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(double s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr Color& operator*=(double s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    constexpr Color& operator*=(const Color& c) { r *= c.r; g *= c.g; b *= c.b; a *= c.a; return *this; }

    // Channel by channel: a + (b - a) * t.
    constexpr Color lerp(const Color& to, double t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color clamp(double lo = 0.0, double hi = 1.0) const {
        return {cl(r, lo, hi), cl(g, lo, hi), cl(b, lo, hi), cl(a, lo, hi)};
    }

    // Hue h in 0..1 (wraps), saturation and value in 0..1.
    static Color from_hsv(double h, double s, double v, double alpha = 1.0);
    // Hue in [0, 1); 0 for greys.
    double get_h() const;
    double get_s() const;
    double get_v() const;

    // "#rrggbb", "#rrggbbaa", "#rgb" or "#rgba", the '#' optional. On failure out is untouched.
    static bool from_html(std::string_view html, Color& out);
    // "#rrggbb" or "#rrggbbaa", channels clamped to 0..1 and rounded.
    std::string to_html(bool with_alpha = true) const;

    // Alpha kept.
    Color srgb_to_linear() const;
    Color linear_to_srgb() const;

    bool is_equal_approx(const Color& c) const;

private:
    static constexpr double cl(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
};

constexpr Color operator*(double s, const Color& c) { return c * s; }

}  // namespace engine
