// The three character portraits: head and shoulders over a backdrop in the
// character's colours, the hat telling them apart at a glance.
#include "dibujos.h"

namespace generador {

namespace {

// The shapes below use literal coordinates for a 128 square, so changing this alone would not
// scale them.
constexpr int LADO = 128;
const Rgba TINTA{0.08, 0.06, 0.05, 1};
const Rgba PIEL{0.93, 0.74, 0.58, 1};
const Rgba PIEL_SOMBRA{0.78, 0.56, 0.42, 1};

// Covers the whole square, so it has to come before everything else. The lower corners lie about
// 101 from the centre, past the radius of 95, and get the plain edge colour.
void fondo(Lienzo& l, const Rgba& centro, const Rgba& borde) {
    l.rectangulo(0, 0, LADO, LADO, radial(centro, borde, {64, 50}, 95));
}

// The stroke is centred on the outline, so half of it (1.1 by default) falls outside the shape.
void pieza(Lienzo& l, const std::vector<Punto>& forma, const Relleno& relleno, double tinta = 2.2) {
    l.poligono(forma, relleno);
    l.trazo(forma, tinta, TINTA);
}

// Spans y 96 to 128, the same range the callers give their clothing gradient.
void hombros(Lienzo& l, const Relleno& ropa) {
    pieza(l, {{8, 128}, {14, 108}, {36, 96}, {92, 96}, {114, 108}, {120, 128}}, ropa);
}

// Goes after the clothes and before the features. The face is painted over the neck and the inner
// halves of the ears, which are centred on its sides at x = 39 and 89.
void cabeza(Lienzo& l) {
    // Neck, ears, face.
    l.rectangulo(54, 84, 74, 100, PIEL_SOMBRA);
    for (double x : {39.0, 89.0}) {
        l.elipse({x, 70}, 5, 8, PIEL_SOMBRA);
        l.trazo(contorno_elipse({x, 70}, 5, 8), 1.8, TINTA);
    }
    // The light centre sits up and to the left of the face's own, which shades the right side and
    // the chin.
    l.elipse({64, 68}, 25, 29, radial(PIEL, PIEL_SOMBRA, {58, 60}, 40));
    l.trazo(contorno_elipse({64, 68}, 25, 29), 2.2, TINTA);
    l.elipse({64, 74}, 3, 5, PIEL_SOMBRA);
}

// Round, to sit inside the HUD's round portrait frame.
Lienzo redondo(Lienzo l) {
    // Has to be the last step of a portrait, because it also trims the backdrop and shoulders that
    // reach the square's edges.
    l.recortar_elipse({LADO / 2.0, LADO / 2.0}, LADO / 2.0, LADO / 2.0);
    return l;
}

void ojo(Lienzo& l, double x, double y) {
    l.elipse({x, y}, 3.5, 2.6, {1, 1, 1, 1});
    l.circulo({x + 0.5, y}, 1.8, {0.15, 0.12, 0.1, 1});
}

}  // namespace

// Painted from back to front: backdrop, clothes, head, features, hat.
Lienzo retrato_vaquero() {
    Lienzo l(LADO, LADO);
    fondo(l, {0.98, 0.66, 0.32, 1}, {0.42, 0.16, 0.08, 1});
    hombros(l, vertical({0.55, 0.36, 0.2, 1}, {0.32, 0.2, 0.1, 1}, 96, 128));
    // Starts at y = 94, above the chin at 97, so the head drawn next hides its upper edge.
    pieza(l, {{46, 94}, {82, 94}, {64, 114}}, liso({0.75, 0.14, 0.1, 1}));  // bandana
    cabeza(l);
    ojo(l, 54, 66);
    ojo(l, 74, 66);
    l.linea({48, 59}, {59, 58}, 2.5, {0.35, 0.2, 0.1, 1});
    l.linea({69, 58}, {80, 59}, 2.5, {0.35, 0.2, 0.1, 1});
    pieza(l, {{50, 84}, {58, 80}, {64, 82}, {70, 80}, {78, 84}, {72, 86}, {64, 85}, {56, 86}},
          liso({0.42, 0.25, 0.12, 1}), 1.4);  // moustache
    // Hat: brim, crown with its dent and band.
    pieza(l, {{36, 46}, {42, 16}, {56, 20}, {64, 24}, {72, 20}, {86, 16}, {92, 46}},
          vertical({0.62, 0.42, 0.24, 1}, {0.42, 0.27, 0.14, 1}, 16, 46));
    l.rectangulo(38, 38, 90, 45, {0.22, 0.13, 0.07, 1});
    // Comes after crown and band to cover their lower edges. It ends at y = 56, just above the
    // brows at 58.
    l.elipse({64, 47}, 56, 9, vertical({0.6, 0.4, 0.22, 1}, {0.38, 0.24, 0.12, 1}, 38, 56));
    l.trazo(contorno_elipse({64, 47}, 56, 9), 2.2, TINTA);
    return redondo(l);
}

Lienzo retrato_ganster() {
    Lienzo l(LADO, LADO);
    fondo(l, {0.34, 0.38, 0.44, 1}, {0.06, 0.07, 0.1, 1});
    hombros(l, vertical({0.26, 0.27, 0.3, 1}, {0.12, 0.12, 0.14, 1}, 96, 128));
    pieza(l, {{50, 96}, {78, 96}, {64, 128}}, liso({0.95, 0.95, 0.92, 1}), 1.6);  // shirt
    // Goes over the shirt but before the head, whose neck reaches y = 100 and covers the knot's
    // top edge at 98.
    pieza(l, {{61, 98}, {67, 98}, {69, 124}, {64, 128}, {59, 124}}, liso({0.62, 0.1, 0.12, 1}), 1.4);  // tie
    cabeza(l);
    ojo(l, 54, 67);
    ojo(l, 74, 67);
    l.linea({47, 61}, {59, 61}, 2.5, {0.12, 0.1, 0.08, 1});
    l.linea({69, 61}, {81, 60}, 2.5, {0.12, 0.1, 0.08, 1});
    l.linea({55, 81}, {73, 81}, 1.6, {0.15, 0.1, 0.08, 1});   // pencil moustache
    // The right end is one unit higher than the left, which tilts the mouth.
    l.trazo({{56, 87}, {64, 89}, {74, 86}}, 1.6, TINTA, false);  // smirk
    // Fedora: pinched crown, black band, narrow brim.
    pieza(l, {{38, 46}, {40, 26}, {52, 16}, {64, 20}, {76, 16}, {88, 26}, {90, 46}},
          vertical({0.3, 0.3, 0.32, 1}, {0.16, 0.16, 0.18, 1}, 16, 46));
    l.rectangulo(39, 36, 89, 44, {0.05, 0.05, 0.06, 1});
    l.elipse({64, 46}, 46, 7, vertical({0.28, 0.28, 0.3, 1}, {0.12, 0.12, 0.14, 1}, 39, 53));
    l.trazo(contorno_elipse({64, 46}, 46, 7), 2.2, TINTA);
    return redondo(l);
}

Lienzo retrato_pirata() {
    Lienzo l(LADO, LADO);
    fondo(l, {0.22, 0.52, 0.62, 1}, {0.03, 0.1, 0.16, 1});
    hombros(l, vertical({0.6, 0.12, 0.14, 1}, {0.32, 0.05, 0.07, 1}, 96, 128));
    for (double x : {40.0, 88.0}) l.circulo({x, 112}, 3, {0.95, 0.78, 0.35, 1});  // buttons
    cabeza(l);
    // Beard over the chin, moustache, eye and patch.
    pieza(l, {{40, 74}, {46, 90}, {56, 100}, {64, 102}, {72, 100}, {82, 90}, {88, 74}, {80, 84}, {64, 88}, {48, 84}},
          liso({0.3, 0.18, 0.1, 1}), 1.6);
    pieza(l, {{50, 82}, {64, 78}, {78, 82}, {64, 84}}, liso({0.26, 0.15, 0.08, 1}), 1.2);
    ojo(l, 54, 66);
    l.linea({47, 59}, {59, 60}, 2.5, {0.25, 0.15, 0.08, 1});
    // The strap goes under the patch: at x = 74 it passes y = 52 + 20 × 34 / 48, about 66, the
    // height of the patch's centre. That side gets no eye.
    l.linea({40, 52}, {88, 72}, 1.8, TINTA);
    l.elipse({74, 66}, 7, 6, {0.05, 0.05, 0.05, 1});
    l.circulo({88, 80}, 3, {0.98, 0.8, 0.3, 1});  // earring
    l.trazo(contorno_elipse({88, 80}, 3, 3), 1.2, TINTA);
    // Tricorn with its gold trim.
    const std::vector<Punto> sombrero{{18, 44}, {40, 24}, {64, 14}, {88, 24}, {110, 44}, {88, 40}, {64, 46}, {40, 40}};
    l.poligono(sombrero, vertical({0.16, 0.13, 0.12, 1}, {0.05, 0.04, 0.04, 1}, 14, 46));
    // The gold goes first and the thinner ink over its middle, leaving (3.2 - 1.2) / 2 = 1 unit of
    // gold on either side.
    l.trazo(sombrero, 3.2, {0.95, 0.78, 0.35, 1});
    l.trazo(sombrero, 1.2, TINTA);
    l.circulo({64, 30}, 4.5, {0.95, 0.93, 0.88, 1});  // skull badge
    return redondo(l);
}

}  // namespace generador
