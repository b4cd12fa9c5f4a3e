/*
 * Paints a wood picture pixel by pixel from hashed noise and hands it out as one shared texture.
 * textura() calls imagen() when no live texture is left; imagen() layers waves, fibre, a knot and
 * salt over ruido(), which blends azar() values from the four nearest grid corners. The noise
 * keeps no state, so a redraw gives the same picture.
 */
#include "scripts/environment/puerto/madera_salitre.h"

#include <cmath>
#include <numbers>

#include "engine/math/color.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace madera_salitre {

namespace {

double azar(int x, int y) {
    // Unsigned arithmetic wraps on overflow, where int would be undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

// Smooth noise that wraps every `periodo` cells, so the picture tiles.
double ruido(double x, double y, int periodo) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto v = [&](int i, int j) { return azar(((x0 + i) % periodo + periodo) % periodo, ((y0 + j) % periodo + periodo) % periodo); };
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = v(0, 0) + (v(1, 0) - v(0, 0)) * ux;
    const double b = v(0, 1) + (v(1, 1) - v(0, 1)) * ux;
    return a + (b - a) * uy;
}

}  // namespace

engine::Image imagen() {
    engine::Image img(LADO, LADO);
    constexpr double TAU = 2.0 * std::numbers::pi;
    for (int y = 0; y < LADO; ++y) {
        for (int x = 0; x < LADO; ++x) {
            const double u = static_cast<double>(x) / LADO, v = static_cast<double>(y) / LADO;
            // Grain runs along u; it wavers with a slow noise across v.
            const double desvio = ruido(u * 4, v * 4, 4) * 2.0;
            // Eleven whole waves fit down the picture, so the last row leads back into the first
            // without a seam.
            const double veta = 0.5 + 0.5 * std::sin(TAU * (v * 11.0 + desvio));
            // Scales must be multiples of the period: v * 64 with period 32 runs through the
            // pattern twice and still closes at the edge.
            const double fibra = ruido(u * 32, v * 64, 32);
            const double nudo_d = std::hypot((u - 0.62) * 2.2, v - 0.38);
            const double nudo = std::exp(-nudo_d * nudo_d * 900.0);
            const double sal = std::max(0.0, ruido(u * 8, v * 16, 8) - 0.62) * 2.6;
            double claro = 0.78 + 0.12 * veta + 0.1 * fibra - 0.35 * nudo;
            engine::Color c(0.62 * claro, 0.6 * claro, 0.52 * claro, 1.0);
            c = c.lerp(engine::Color(0.9, 0.9, 0.86, 1.0), std::min(1.0, sal) * 0.6);
            img.set_pixel(x, y, c);
        }
    }
    return img;
}

std::shared_ptr<engine::Texture2D> textura() {
    // Weak, so the texture is freed with its last user and drawn again on the next call.
    static std::weak_ptr<engine::Texture2D> hecha;
    if (auto t = hecha.lock()) return t;
    auto t = engine::Texture2D::create(imagen());
    hecha = t;
    return t;
}

}  // namespace madera_salitre
