/*
 * Turns outlines into colour samples on a grid finer than the picture, then averages that grid
 * down to 8-bit RGBA and writes it as PNG. Ellipses, rectangles and strokes become lists of points
 * and end in poligono, which finds the samples inside the outline and blends them in through
 * pintar_muestra. Shapes land in call order, so a later one covers an earlier one. Callers work in
 * picture pixels with y growing downwards, and the sample loops convert by SS. pixeles leaves the
 * samples as they are, so drawing can go on after it.
 */
#include "lienzo.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace generador {

namespace {

// A 48 × 48 picture holds 192 × 192 samples, so memory and fill time grow with the square of this
// value.
constexpr int SS = 4;  // samples per pixel along each axis
constexpr double PI = 3.14159265358979323846;

double limitar(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

// Holds t within 0 to 1, which is what keeps the gradients at their end colours beyond their
// range.
Rgba mezcla(const Rgba& a, const Rgba& b, double t) {
    t = limitar(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba tono(const Rgba& c, double f) { return {limitar(c.r * f), limitar(c.g * f), limitar(c.b * f), c.a}; }

Relleno liso(const Rgba& c) {
    return [c](double, double) { return c; };
}

// y0 and y1 must differ, as their difference is the divisor. The colours are captured by value, so
// the fill may outlive the arguments.
Relleno vertical(const Rgba& arriba, const Rgba& abajo, double y0, double y1) {
    return [=](double, double y) { return mezcla(arriba, abajo, (y - y0) / (y1 - y0)); };
}

Relleno radial(const Rgba& centro, const Rgba& borde, Punto c, double radio) {
    return [=](double x, double y) { return mezcla(centro, borde, std::hypot(x - c.x, y - c.y) / radio); };
}

Lienzo::Lienzo(int ancho, int alto)
    : ancho_(ancho), alto_(alto), muestras_(static_cast<size_t>(ancho * SS) * alto * SS, Rgba{0, 0, 0, 0}) {}

// Does not check x and y: the caller keeps them inside the grid. White at alpha 0.5 over opaque
// black gives 0.5 in each colour channel and alpha 1.
void Lienzo::pintar_muestra(int x, int y, const Rgba& c) {
    Rgba& d = muestras_[static_cast<size_t>(y) * ancho_ * SS + x];
    const double a = limitar(c.a);
    // Source over, premultiplied destination.
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Lienzo::poligono(const std::vector<Punto>& puntos, const Relleno& relleno) {
    // Fewer than three points enclose no area, and the lines below read puntos[0].
    if (puntos.size() < 3) return;
    const int filas = alto_ * SS;
    const int columnas = ancho_ * SS;
    double ymin = puntos[0].y, ymax = puntos[0].y;
    for (const Punto& p : puntos) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // Clamping the rows here and the columns below lets a shape stick out of the picture.
    const int f0 = std::max(0, static_cast<int>(std::floor(ymin * SS)));
    const int f1 = std::min(filas - 1, static_cast<int>(std::ceil(ymax * SS)));
    std::vector<double> cortes;
    for (int f = f0; f <= f1; ++f) {
        const double y = (f + 0.5) / SS;
        cortes.clear();
        for (size_t i = 0; i < puntos.size(); ++i) {
            const Punto& a = puntos[i];
            const Punto& b = puntos[(i + 1) % puntos.size()];
            // Each edge counts at one of its two ends, so a corner lying exactly on the row does
            // not add a stray cut that would upset the pairs. Horizontal edges fail both tests,
            // which also keeps b.y - a.y from being zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) cortes.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(cortes.begin(), cortes.end());
        for (size_t i = 0; i + 1 < cortes.size(); i += 2) {
            // Takes the samples whose centres lie between the two cuts: cuts at 1.0 and 2.0 give
            // columns 4 to 7, and a neighbour starting at 2.0 begins at column 8.
            const int c0 = std::max(0, static_cast<int>(std::ceil(cortes[i] * SS - 0.5)));
            const int c1 = std::min(columnas - 1, static_cast<int>(std::floor(cortes[i + 1] * SS - 0.5)));
            for (int c = c0; c <= c1; ++c) pintar_muestra(c, f, relleno((c + 0.5) / SS, y));
        }
    }
}

// Paints one rectangle per segment and a disc at each joint; the ends of an open line stay square.
// These pieces overlap, so a translucent colour builds up where they meet.
void Lienzo::trazo(const std::vector<Punto>& puntos, double grosor, const Rgba& color, bool cerrado) {
    const size_t n = puntos.size();
    if (n < 2) return;
    const double h = grosor / 2;
    const size_t tramos = cerrado ? n : n - 1;
    for (size_t i = 0; i < tramos; ++i) {
        const Punto& a = puntos[i];
        const Punto& b = puntos[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double largo = std::hypot(dx, dy);
        // Two equal points in a row have no direction, and the next line would divide by zero.
        if (largo <= 0) continue;
        // The segment's normal, half the stroke long: from (0, 0) to (10, 0) with grosor 4 it is
        // (0, 2), so the band spans y from -2 to 2.
        const double nx = -dy / largo * h, ny = dx / largo * h;
        poligono({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, color);
    }
    // Round joints hide the gaps between bands.
    for (size_t i = 0; i < n; ++i)
        if (cerrado || (i > 0 && i + 1 < n)) circulo(puntos[i], h, color);
}

void Lienzo::elipse(Punto centro, double rx, double ry, const Relleno& relleno) {
    poligono(contorno_elipse(centro, rx, ry, 96), relleno);
}

void Lienzo::rectangulo(double x0, double y0, double x1, double y1, const Relleno& relleno, double radio) {
    poligono(contorno_rectangulo(x0, y0, x1, y1, radio), relleno);
}

// Erases what is already painted, so it belongs after the last shape; anything drawn later can
// show outside the ellipse again.
void Lienzo::recortar_elipse(Punto centro, double rx, double ry) {
    for (int y = 0; y < alto_ * SS; ++y)
        for (int x = 0; x < ancho_ * SS; ++x) {
            const double dx = ((x + 0.5) / SS - centro.x) / rx, dy = ((y + 0.5) / SS - centro.y) / ry;
            if (dx * dx + dy * dy > 1.0) muestras_[static_cast<size_t>(y) * ancho_ * SS + x] = Rgba{0, 0, 0, 0};
        }
}

std::vector<unsigned char> Lienzo::pixeles() const {
    std::vector<unsigned char> out(static_cast<size_t>(ancho_) * alto_ * 4);
    for (int y = 0; y < alto_; ++y)
        for (int x = 0; x < ancho_; ++x) {
            Rgba s{0, 0, 0, 0};
            for (int j = 0; j < SS; ++j)
                for (int i = 0; i < SS; ++i) {
                    const Rgba& m = muestras_[static_cast<size_t>(y * SS + j) * ancho_ * SS + x * SS + i];
                    s.r += m.r;
                    s.g += m.g;
                    s.b += m.b;
                    s.a += m.a;
                }
            // Averages first and then divides by alpha to undo the premultiplication. With 8 of 16
            // samples opaque red, red is 0.5 / 0.5 = 1 and is stored as 255, with alpha 128, so
            // edges don't darken.
            const double k = 1.0 / (SS * SS);
            const double a = s.a * k;
            unsigned char* p = &out[(static_cast<size_t>(y) * ancho_ + x) * 4];
            const auto byte = [](double v) { return static_cast<unsigned char>(std::lround(limitar(v) * 255.0)); };
            p[0] = byte(a > 0 ? s.r * k / a : 0);
            p[1] = byte(a > 0 ? s.g * k / a : 0);
            p[2] = byte(a > 0 ? s.b * k / a : 0);
            p[3] = byte(a);
        }
    return out;
}

// The first point is not repeated at the end, since poligono and a closed trazo join the last
// point to it.
std::vector<Punto> contorno_elipse(Punto centro, double rx, double ry, int segmentos) {
    std::vector<Punto> p;
    for (int i = 0; i < segmentos; ++i) {
        const double t = 2 * PI * i / segmentos;
        p.push_back({centro.x + rx * std::cos(t), centro.y + ry * std::sin(t)});
    }
    return p;
}

std::vector<Punto> contorno_rectangulo(double x0, double y0, double x1, double y1, double radio) {
    // Keeps opposite corners from crossing: a radius of 20 on a 10 × 30 rectangle becomes 5.
    radio = std::min({radio, (x1 - x0) / 2, (y1 - y0) / 2});
    if (radio <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<Punto> p;
    const Punto centros[4] = {{x1 - radio, y0 + radio}, {x1 - radio, y1 - radio}, {x0 + radio, y1 - radio},
                              {x0 + radio, y0 + radio}};
    for (int esquina = 0; esquina < 4; ++esquina)
        for (int i = 0; i <= 8; ++i) {
            // Each corner sweeps a quarter turn, starting from straight up, so the order of
            // centros must stay top right, bottom right, bottom left, top left.
            const double t = -PI / 2 + (esquina + i / 8.0) * PI / 2;
            p.push_back({centros[esquina].x + radio * std::cos(t), centros[esquina].y + radio * std::sin(t)});
        }
    return p;
}

std::string escribir_png(const std::string& ruta, const Lienzo& lienzo) {
    // Sits beside the target, so the rename stays within one file system and replaces an existing
    // file in one step.
    const std::string temporal = ruta + ".tmp." + std::to_string(::getpid());
    const std::vector<unsigned char> px = lienzo.pixeles();
    if (!stbi_write_png(temporal.c_str(), lienzo.ancho(), lienzo.alto(), 4, px.data(), lienzo.ancho() * 4)) {
        std::remove(temporal.c_str());
        return "no se pudo escribir " + temporal;
    }
    if (std::rename(temporal.c_str(), ruta.c_str()) != 0) {
        std::remove(temporal.c_str());
        return "no se pudo renombrar " + temporal;
    }
    return {};
}

}  // namespace generador
