// The weapon pictures: flat shapes with a dark ink outline and a light edge,
// in the manner of a comic's prop sheet.
#include <cmath>

#include "dibujos.h"

namespace generador {

namespace {

const Rgba TINTA{0.07, 0.06, 0.05, 1};
const Rgba ACERO_CLARO{0.72, 0.75, 0.78, 1};
const Rgba ACERO{0.42, 0.45, 0.5, 1};
const Rgba ACERO_OSCURO{0.2, 0.22, 0.25, 1};
const Rgba MADERA_CLARA{0.66, 0.4, 0.2, 1};
const Rgba MADERA{0.45, 0.25, 0.12, 1};
const Rgba MADERA_OSCURA{0.28, 0.15, 0.07, 1};
const Rgba LATON_CLARO{0.98, 0.84, 0.45, 1};
const Rgba LATON{0.78, 0.58, 0.22, 1};

// A steel part lit from above: light band near the top, dark bottom.
Relleno metal(double y0, double y1, const Rgba& claro = ACERO_CLARO, const Rgba& oscuro = ACERO_OSCURO) {
    return [=](double, double y) {
        const double t = (y - y0) / (y1 - y0);
        if (t < 0.35) return mezcla(oscuro, claro, t / 0.35);
        return mezcla(claro, oscuro, (t - 0.35) / 0.65);
    };
}

// Wood with a faint grain along x.
Relleno madera(double y0, double y1) {
    return [=](double x, double y) {
        const double veta = 0.5 + 0.5 * std::sin(x * 0.35 + std::sin(y * 0.2) * 2.0);
        return mezcla(mezcla(MADERA_CLARA, MADERA_OSCURA, (y - y0) / (y1 - y0)), MADERA, veta * 0.35);
    };
}

void pieza(Lienzo& l, const std::vector<Punto>& forma, const Relleno& relleno, double tinta = 2.5) {
    l.poligono(forma, relleno);
    l.trazo(forma, tinta, TINTA);
}

void caja(Lienzo& l, double x0, double y0, double x1, double y1, const Relleno& relleno, double radio = 2,
          double tinta = 2.5) {
    pieza(l, contorno_rectangulo(x0, y0, x1, y1, radio), relleno, tinta);
}

}  // namespace

Lienzo revolver() {
    Lienzo l(240, 150);
    // Grip first: the frame overlaps it.
    pieza(l, {{72, 78}, {102, 84}, {92, 112}, {84, 138}, {52, 140}, {46, 128}, {60, 96}}, madera(78, 140));
    l.circulo({70, 112}, 4, LATON);
    l.trazo(contorno_elipse({70, 112}, 4, 4), 1.5, TINTA);
    // Trigger guard and trigger.
    l.trazo({{92, 84}, {94, 100}, {106, 106}, {118, 100}, {120, 86}}, 4, TINTA, false);
    l.poligono({{104, 84}, {108, 84}, {104, 98}, {100, 96}}, TINTA);
    // Barrel, ejector rod and sight.
    caja(l, 118, 40, 226, 58, metal(40, 58));
    caja(l, 126, 58, 200, 66, metal(58, 66, ACERO, ACERO_OSCURO), 2, 2);
    pieza(l, {{216, 40}, {218, 32}, {224, 32}, {225, 40}}, liso(ACERO_OSCURO), 2);
    // Frame and hammer.
    pieza(l, {{62, 36}, {120, 34}, {124, 78}, {104, 88}, {70, 86}}, metal(34, 88));
    pieza(l, {{58, 38}, {60, 24}, {72, 20}, {80, 30}, {76, 40}}, liso(ACERO_OSCURO), 2);
    // Cylinder with its flutes.
    caja(l, 84, 32, 138, 80, metal(32, 80), 10);
    for (double x : {96.0, 111.0, 126.0}) l.rectangulo(x - 2, 38, x + 2, 74, ACERO_OSCURO, 2);
    l.linea({88, 38}, {134, 38}, 1.5, {1, 1, 1, 0.6});
    l.linea({122, 43}, {222, 43}, 1.5, {1, 1, 1, 0.55});
    return l;
}

Lienzo thompson(int tier) {
    Lienzo l(320, 170);
    // Buttstock.
    pieza(l, {{8, 62}, {96, 52}, {104, 56}, {104, 80}, {24, 106}, {6, 100}}, madera(52, 106));
    // Rear grip and trigger guard.
    pieza(l, {{128, 74}, {152, 74}, {148, 122}, {124, 122}, {122, 112}}, madera(74, 122));
    l.trazo({{150, 78}, {152, 94}, {164, 98}, {172, 90}, {172, 78}}, 4, TINTA, false);
    // Barrel with cooling fins and the compensator.
    caja(l, 212, 55, 300, 66, metal(55, 66));
    caja(l, 212, 50, 264, 71, metal(50, 71), 2);
    for (double x = 216; x < 262; x += 6) l.rectangulo(x, 51, x + 2, 70, ACERO_OSCURO);
    caja(l, 298, 51, 314, 70, metal(51, 70, ACERO, ACERO_OSCURO), 3);
    // Receiver, rear sight and cocking knob.
    caja(l, 100, 46, 214, 78, metal(46, 78), 4);
    pieza(l, {{108, 46}, {112, 36}, {124, 36}, {126, 46}}, liso(ACERO_OSCURO), 2);
    l.circulo({182, 44}, 5, ACERO_OSCURO);
    l.linea({106, 52}, {208, 52}, 1.5, {1, 1, 1, 0.55});
    // Vertical foregrip.
    pieza(l, {{226, 70}, {244, 70}, {246, 84}, {244, 114}, {228, 116}, {224, 96}}, madera(70, 116));
    for (double y : {86.0, 96.0, 106.0}) l.linea({228, y}, {243, y}, 1.5, MADERA_OSCURA);
    // Magazine by tier.
    if (tier <= 0) {
        pieza(l, {{170, 78}, {188, 78}, {192, 138}, {174, 140}}, metal(78, 140, ACERO, ACERO_OSCURO));
        for (double y : {92.0, 108.0, 124.0}) l.linea({173, y}, {189, y + 1}, 1.5, ACERO_OSCURO);
    } else {
        const double r = tier == 1 ? 27 : 36;
        const Punto c{180, 78 + r - 4};
        l.elipse(c, r, r, radial(ACERO_CLARO, ACERO_OSCURO, {c.x - r * 0.3, c.y - r * 0.4}, r * 1.4));
        l.trazo(contorno_elipse(c, r, r), 2.5, TINTA);
        l.trazo(contorno_elipse(c, r * 0.72, r * 0.72), 1.5, ACERO_OSCURO);
        l.circulo(c, r * 0.22, ACERO_OSCURO);
        l.circulo(c, r * 0.1, ACERO_CLARO);
        if (tier >= 2) l.trazo(contorno_elipse(c, r * 0.45, r * 0.45), 1.5, ACERO_OSCURO);
    }
    return l;
}

Lienzo trabuco() {
    Lienzo l(300, 170);
    // Long stock with its brass butt plate.
    pieza(l, {{6, 98}, {70, 80}, {206, 72}, {206, 88}, {84, 102}, {22, 130}, {4, 122}}, madera(72, 130));
    pieza(l, {{2, 96}, {10, 94}, {26, 128}, {18, 134}}, liso(LATON), 2);
    // Barrel flaring into the bell mouth.
    pieza(l, {{146, 64}, {246, 60}, {284, 44}, {292, 46}, {292, 92}, {284, 94}, {246, 78}, {146, 80}},
          metal(44, 94, LATON_CLARO, tono(LATON, 0.7)));
    l.trazo(contorno_elipse({291, 69}, 4, 23), 2.5, TINTA);
    l.elipse({291, 69}, 3, 20, {0.12, 0.09, 0.05, 1});
    for (double x : {170.0, 210.0}) caja(l, x, 60, x + 7, 84, liso(LATON), 1, 2);
    // Lock: plate, cock with its flint and frizzen.
    caja(l, 110, 70, 150, 88, metal(70, 88), 6);
    pieza(l, {{118, 72}, {112, 56}, {120, 50}, {128, 56}, {126, 72}}, liso(ACERO_OSCURO), 2);
    l.rectangulo(116, 50, 124, 55, {0.55, 0.55, 0.5, 1});
    pieza(l, {{136, 70}, {140, 56}, {146, 58}, {144, 70}}, liso(ACERO), 2);
    // Trigger guard.
    l.trazo({{104, 94}, {108, 108}, {124, 112}, {136, 104}, {138, 92}}, 4, tono(LATON, 0.8), false);
    l.poligono({{118, 92}, {122, 92}, {118, 104}, {115, 102}}, TINTA);
    l.linea({150, 66}, {244, 63}, 1.5, {1, 1, 1, 0.55});
    return l;
}

Lienzo cartucho() {
    Lienzo l(20, 40);
    const Rgba claro{1, 1, 1, 1}, medio{0.82, 0.82, 0.82, 1}, sombra{0.6, 0.6, 0.6, 1};
    // Bullet, case and rim.
    l.poligono({{5, 14}, {6, 7}, {10, 2}, {14, 7}, {15, 14}}, vertical(claro, medio, 2, 14));
    l.rectangulo(4, 14, 16, 35, [&](double x, double) { return mezcla(claro, sombra, std::fabs(x - 8) / 8); }, 1);
    l.rectangulo(3, 34, 17, 38, sombra, 1);
    l.linea({5, 15}, {15, 15}, 1, sombra);
    return l;
}

}  // namespace generador
