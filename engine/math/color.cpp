/*
 * Converts colours between RGB channels, hue/saturation/value, hex strings and the linear and sRGB
 * encodings. The HSV getters derive their answers from the largest and smallest of r, g and b. Hex
 * text is read and written as bytes 0..255 mapped to channels 0..1, while the sRGB pair applies a
 * curve per channel and passes alpha through.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

Color Color::from_hsv(double h, double s, double v, double alpha) {
    const double h6 = math::fposmod(h, 1.0) * 6.0;
    const int sector = static_cast<int>(h6);
    const double f = h6 - sector;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

double Color::get_h() const {
    const double hi = std::max({r, g, b});
    const double delta = hi - std::min({r, g, b});
    // A grey has no hue, and the divisions below would be 0 / 0.
    if (delta == 0.0) return 0.0;
    double h;
    if (hi == r) {
        h = (g - b) / delta;
    } else if (hi == g) {
        h = 2.0 + (b - r) / delta;
    } else {
        h = 4.0 + (r - g) / delta;
    }
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives h = -0.5, which wraps to
    // about 0.917.
    return math::fposmod(h / 6.0, 1.0);
}

double Color::get_s() const {
    const double hi = std::max({r, g, b});
    return hi == 0.0 ? 0.0 : (hi - std::min({r, g, b})) / hi;
}

double Color::get_v() const { return std::max({r, g, b}); }

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Negative input takes the straight segment, so pow never gets a negative base; channel_to_srgb
// does the same.
double channel_to_linear(double c) { return c < 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double channel_to_srgb(double c) { return c < 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

}  // namespace

bool Color::from_html(std::string_view html, Color& out) {
    if (!html.empty() && html.front() == '#') html.remove_prefix(1);
    const size_t n = html.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    const bool short_form = n <= 4;
    const size_t channels = short_form ? n : n / 2;
    // Alpha starts opaque because the 3 and 6 digit forms leave values[3] unwritten.
    double values[4] = {0.0, 0.0, 0.0, 1.0};
    for (size_t i = 0; i < channels; ++i) {
        int v;
        if (short_form) {
            v = hex_digit(html[i]);
            if (v < 0) return false;
            v = v * 17;  // "f" means "ff"
        } else {
            const int hi = hex_digit(html[2 * i]);
            const int lo = hex_digit(html[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            v = hi * 16 + lo;
        }
        values[i] = v / 255.0;
    }
    // Written after every digit has parsed, so a bad late digit cannot leave out half filled.
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

std::string Color::to_html(bool with_alpha) const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s = "#";
    const double channels[4] = {r, g, b, a};
    for (int i = 0; i < (with_alpha ? 4 : 3); ++i) {
        // NaN clamps to 0 rather than turning into an out-of-range index.
        const double c = channels[i] >= 0.0 ? std::min(channels[i], 1.0) : 0.0;
        // The clamp above keeps v in 0..255, hence both digit indices in 0..15; 0.5 gives 127.5,
        // rounded to 128, "80".
        const int v = static_cast<int>(std::lround(c * 255.0));
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

Color Color::srgb_to_linear() const { return {channel_to_linear(r), channel_to_linear(g), channel_to_linear(b), a}; }

Color Color::linear_to_srgb() const { return {channel_to_srgb(r), channel_to_srgb(g), channel_to_srgb(b), a}; }

bool Color::is_equal_approx(const Color& c) const {
    return math::is_equal_approx(r, c.r) && math::is_equal_approx(g, c.g) && math::is_equal_approx(b, c.b) &&
           math::is_equal_approx(a, c.a);
}

}  // namespace engine
