#pragma once

#include <functional>
#include <string>
#include <vector>

namespace generador {

struct Punto {
    double x = 0.0;
    double y = 0.0;
};

struct Rgba {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

Rgba mezcla(const Rgba& a, const Rgba& b, double t);
// The colour with its channels multiplied by f (alpha kept).
Rgba tono(const Rgba& c, double f);

// A fill: one colour, or a colour per point of the picture.
using Relleno = std::function<Rgba(double x, double y)>;
Relleno liso(const Rgba& c);
// From `arriba` at y0 to `abajo` at y1 (clamped beyond).
Relleno vertical(const Rgba& arriba, const Rgba& abajo, double y0, double y1);
// From `centro` at the centre to `borde` at the radius.
Relleno radial(const Rgba& centro, const Rgba& borde, Punto c, double radio);

// An RGBA picture drawn with 4 × 4 supersampling: shapes are painted over
// what is there, their edges smooth once the picture is reduced.
class Lienzo {
public:
    Lienzo(int ancho, int alto);

    int ancho() const { return ancho_; }
    int alto() const { return alto_; }

    // Even-odd fill of a closed outline.
    void poligono(const std::vector<Punto>& puntos, const Relleno& relleno);
    void poligono(const std::vector<Punto>& puntos, const Rgba& color) { poligono(puntos, liso(color)); }
    // The outline drawn as a band `grosor` wide (closed or open).
    void trazo(const std::vector<Punto>& puntos, double grosor, const Rgba& color, bool cerrado = true);
    void linea(Punto a, Punto b, double grosor, const Rgba& color) { trazo({a, b}, grosor, color, false); }
    void elipse(Punto centro, double rx, double ry, const Relleno& relleno);
    void elipse(Punto centro, double rx, double ry, const Rgba& color) { elipse(centro, rx, ry, liso(color)); }
    void circulo(Punto centro, double r, const Rgba& color) { elipse(centro, r, r, liso(color)); }
    void rectangulo(double x0, double y0, double x1, double y1, const Relleno& relleno, double radio = 0.0);
    void rectangulo(double x0, double y0, double x1, double y1, const Rgba& color, double radio = 0.0) {
        rectangulo(x0, y0, x1, y1, liso(color), radio);
    }

    // Clears everything outside the ellipse (a round portrait).
    void recortar_elipse(Punto centro, double rx, double ry);

    // Straight 8-bit RGBA rows (not premultiplied), top row first.
    std::vector<unsigned char> pixeles() const;

private:
    void pintar_muestra(int x, int y, const Rgba& c);

    int ancho_;
    int alto_;
    // Premultiplied samples at 4 × the size.
    std::vector<Rgba> muestras_;
};

// Outline points of shapes, for strokes.
std::vector<Punto> contorno_elipse(Punto centro, double rx, double ry, int segmentos = 64);
std::vector<Punto> contorno_rectangulo(double x0, double y0, double x1, double y1, double radio = 0.0);

// Writes the picture as PNG through `<ruta>.tmp.<pid>` and a rename, so a
// second build folder writing the same file never leaves half a file.
// Returns an error text, empty on success.
std::string escribir_png(const std::string& ruta, const Lienzo& lienzo);

}  // namespace generador
