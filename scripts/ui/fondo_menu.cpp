/*
 * Paints a menu backdrop entirely from rectangles, lines, arcs and circles, with no image files.
 * Each draw call reads the current size and passes it to five layers, which place nearly
 * everything as fractions of width and height, so the picture follows a resize. No state is kept
 * between calls. The layers depend on their order: the opaque gradient comes first, the floor and
 * columns cover part of it, and the translucent glow, traces and edge shading go on top.
 */
#include "scripts/ui/fondo_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

Color con_opacidad(const Color& c, double a) { return Color(c.r, c.g, c.b, a); }

constexpr double PI = std::numbers::pi;

}  // namespace

fondo_menu::fondo_menu(std::string name) : engine::Control(std::move(name)) {
    // The backdrop must not take mouse input meant for the menu's controls.
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void fondo_menu::draw() {
    const double w = get_size().x, h = get_size().y;
    // Skips sizes too small to show anything, including a control that has not been laid out yet.
    if (w < 8.0 || h < 8.0) return;
    _degradado(w, h);
    _estructuras(w, h);
    _reactor(w, h);
    _circuitos(w, h);
    _vineta(w, h);
}

void fondo_menu::_degradado(double w, double h) {
    for (int i = 0; i < 64; ++i) {
        const double t = i / 64.0;
        // The exponent below 1 moves the blend ahead of a straight ramp: halfway down, k is about
        // 0.57 instead of 0.5.
        const double k = std::pow(t, 0.8);
        const Color c(FONDO_ARRIBA.r + (FONDO_ABAJO.r - FONDO_ARRIBA.r) * k,
                      FONDO_ARRIBA.g + (FONDO_ABAJO.g - FONDO_ARRIBA.g) * k,
                      FONDO_ARRIBA.b + (FONDO_ABAJO.b - FONDO_ARRIBA.b) * k, 1.0);
        // One unit taller than the band, so no seam shows between bands.
        draw_rect(Rect2(Vector2(0, h * t), Vector2(w, h / 64.0 + 1.0)), c);
    }
}

void fondo_menu::_estructuras(double w, double h) {
    // Floor height, repeated in _reactor; change both together or the light on the floor separates
    // from its edge.
    const double f = 0.8 * h;
    draw_rect(Rect2(Vector2(0, f), Vector2(w, h - f)), Color(0.03, 0.04, 0.055, 1.0));
    draw_line(Vector2(0, f), Vector2(w, f), con_opacidad(CIAN, 0.35), 2.0);
    draw_line(Vector2(0, f + 3), Vector2(w, f + 3), con_opacidad(CIAN, 0.1), 1.0);

    const Color rejilla(0.3, 0.45, 0.5, 1.0);
    for (int i = 1; i <= 6; ++i) {
        // Squaring crowds the lines near the far edge for perspective: the first lies about 2% of
        // the way down the floor, the sixth about 73%.
        const double y = f + (h - f) * std::pow(i / 7.0, 2.0);
        draw_line(Vector2(0, y), Vector2(w, y), con_opacidad(rejilla, 0.1), 1.0);
    }
    // Lines are 0.075 of the width apart at the far edge and 0.28 at the bottom, so they fan out
    // from the centre.
    for (int i = -6; i <= 12; ++i)
        draw_line(Vector2(0.5 * w + 0.075 * w * i, f), Vector2(0.5 * w + 0.28 * w * i, h),
                  con_opacidad(rejilla, 0.08), 1.0);

    // Each pair holds the left edge and the top as fractions of the size. Tops must stay above
    // 0.8, the floor, or the column height turns negative.
    static constexpr std::array<std::array<double, 2>, 6> COLUMNAS{
        {{0.585, 0.34}, {0.655, 0.2}, {0.735, 0.44}, {0.815, 0.26}, {0.895, 0.38}, {0.955, 0.16}}};
    const double k = 0.03 * w;
    for (const auto& [fx, fy] : COLUMNAS) {
        const double x = fx * w, y0 = fy * h;
        draw_rect(Rect2(Vector2(x, y0), Vector2(k, f - y0)), Color(0.045, 0.058, 0.075, 1.0));
        draw_rect(Rect2(Vector2(x, y0), Vector2(0.35 * k, f - y0)), Color(0.055, 0.07, 0.09, 1.0));
        draw_line(Vector2(x, y0), Vector2(x, f), con_opacidad(CIAN, 0.35), 1.0);
        draw_line(Vector2(x + k, y0), Vector2(x + k, f), con_opacidad(VIOLETA, 0.12), 1.0);
        draw_rect(Rect2(Vector2(x, y0), Vector2(k, 0.004 * h)), con_opacidad(CIAN, 0.55));
    }

    static constexpr std::array<std::array<double, 2>, 3> ESQUIRLAS{{{0.62, 0.13}, {0.7, 0.08}, {0.86, 0.11}}};
    const double d = 0.012 * h;
    for (const auto& [fx, fy] : ESQUIRLAS) {
        const Vector2 c(fx * w, fy * h);
        draw_polyline({c + Vector2(0, -d), c + Vector2(d, 0), c + Vector2(0, d), c + Vector2(-d, 0)},
                      con_opacidad(CIAN, 0.3), 1.0, true);
    }
}

void fondo_menu::_reactor(double w, double h) {
    const double f = 0.8 * h;
    const Vector2 c(0.735 * w, 0.43 * h);
    // Uses the shorter side so the rings stay round and in proportion: at 1280 by 720, r is 144.
    const double r = 0.2 * std::min(w, h);
    // Largest first, so the glow builds up toward the centre.
    for (int i = 0; i < 30; ++i) {
        const double t = i / 30.0;
        // Radii shrink from 2.6 r to 0.86 r. Each disc is almost invisible alone, but all 30
        // overlap in the middle.
        draw_circle(c, r * (2.6 - 1.8 * t), con_opacidad(CIAN, 0.01 + 0.004 * (1.0 - t)));
    }
    draw_arc(c, 1.45 * r, 0.0, 2.0 * PI, 96, con_opacidad(CIAN, 0.2), 1.0);
    draw_arc(c, 1.18 * r, 0.0, 2.0 * PI, 96, con_opacidad(CIAN, 0.42), 2.0);
    draw_arc(c, 0.86 * r, 0.0, 2.0 * PI, 96, con_opacidad(CIAN, 0.25), 1.0);
    // Covers exactly half a turn, so this ring stays open.
    draw_arc(c, 0.62 * r, -0.95 * PI, 0.05 * PI, 64, con_opacidad(VIOLETA, 0.65), 3.0);
    draw_arc(c, 0.3 * r, 0.0, 2.0 * PI, 48, con_opacidad(CIAN, 0.75), 2.0);

    // A wide faint bar under a narrow brighter one reads as a glowing beam. It is centred on c and
    // 4.8 r tall, so it can run past the top edge and over the floor.
    draw_rect(Rect2(Vector2(c.x - 2.0, c.y - 2.4 * r), Vector2(4.0, 4.8 * r)), con_opacidad(CIAN, 0.16));
    draw_rect(Rect2(Vector2(c.x - 0.7, c.y - 2.4 * r), Vector2(1.4, 4.8 * r)), con_opacidad(CIAN, 0.45));

    draw_rect(Rect2(Vector2(c.x - 0.55 * r, f + 2.0), Vector2(1.1 * r, 0.1 * h)), con_opacidad(CIAN, 0.05));
    draw_rect(Rect2(Vector2(c.x - 0.2 * r, f + 2.0), Vector2(0.4 * r, 0.07 * h)), con_opacidad(VIOLETA, 0.05));

    for (int i = 0; i < 8; ++i) {
        // Eight spokes 45 degrees apart, turned by 0.2 radians so none is exactly horizontal or
        // vertical.
        const double a = 2.0 * PI * i / 8.0 + 0.2;
        const Vector2 dir(std::cos(a), std::sin(a));
        draw_line(c + dir * (0.4 * r), c + dir * (0.56 * r), con_opacidad(CIAN, 0.55), 1.5);
    }
}

void fondo_menu::_circuitos(double w, double h) {
    // Every trace has four points forming a horizontal, vertical and horizontal run; keep
    // neighbouring points aligned on one axis to preserve the right angles.
    static constexpr std::array<std::array<std::array<double, 2>, 4>, 5> TRAZAS{{
        {{{0.02, 0.66}, {0.1, 0.66}, {0.1, 0.61}, {0.22, 0.61}}},
        {{{0.02, 0.72}, {0.07, 0.72}, {0.07, 0.77}, {0.16, 0.77}}},
        {{{0.14, 0.86}, {0.3, 0.86}, {0.3, 0.82}, {0.38, 0.82}}},
        {{{0.78, 0.62}, {0.88, 0.62}, {0.88, 0.67}, {0.98, 0.67}}},
        {{{0.74, 0.7}, {0.82, 0.7}, {0.82, 0.74}, {0.92, 0.74}}},
    }};
    for (const auto& traza : TRAZAS) {
        std::vector<Vector2> puntos;
        for (const auto& [fx, fy] : traza) puntos.emplace_back(fx * w, fy * h);
        draw_polyline(puntos, con_opacidad(CIAN, 0.16), 1.5);
        draw_circle(puntos.back(), 2.4, con_opacidad(CIAN, 0.45));
        draw_circle(puntos.front(), 1.6, con_opacidad(VIOLETA, 0.35));
    }
    for (int i = 1; i <= 4; ++i)
        draw_line(Vector2(0.055 * w * i, 0.1 * h), Vector2(0.055 * w * i, 0.92 * h), Color(0.3, 0.42, 0.48, 0.05), 1.0);
}

void fondo_menu::_vineta(double w, double h) {
    for (int i = 0; i < 14; ++i) {
        // Bands shrink from 0.18 of the height to about 0.013 and all touch the edge, so the
        // darkness accumulates there: 14 layers at 0.05 hide about 51% at the bottom, and at 0.03
        // about 35% at the top.
        const double d = 0.18 * h * (1.0 - i / 14.0);
        draw_rect(Rect2(Vector2(0, h - d), Vector2(w, d)), Color(0, 0, 0, 0.05));
        draw_rect(Rect2(Vector2(0, 0), Vector2(w, d)), Color(0, 0, 0, 0.03));
    }
    // The left side gets a flat shade plus six narrowing ones, leaving it darker than the right,
    // where the reactor stands.
    draw_rect(Rect2(Vector2(0, 0), Vector2(0.22 * w, h)), Color(0, 0, 0, 0.18));
    for (int i = 0; i < 6; ++i)
        draw_rect(Rect2(Vector2(0, 0), Vector2(0.3 * w * (1.0 - i / 6.0), h)), Color(0, 0, 0, 0.03));
}
