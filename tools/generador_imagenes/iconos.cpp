#include <cmath>

#include "dibujos.h"

namespace generador {

Lienzo altavoz(bool silenciado) {
    Lienzo l(48, 48);
    const Rgba claro{1, 1, 1, 1}, sombra{0.72, 0.72, 0.72, 1};
    // Box and cone, pale so the button's icon colour tints them.
    l.rectangulo(6, 18, 15, 30, vertical(claro, sombra, 18, 30), 1.5);
    l.poligono({{14, 18}, {25, 8}, {25, 40}, {14, 30}}, vertical(claro, sombra, 8, 40));
    if (silenciado) {
        l.linea({31, 17}, {43, 31}, 3.2, claro);
        l.linea({43, 17}, {31, 31}, 3.2, claro);
        return l;
    }
    // Two sound waves: arcs around the cone's mouth.
    constexpr double PI = 3.14159265358979323846;
    for (double radio : {8.0, 15.0}) {
        std::vector<Punto> arco;
        for (int i = 0; i <= 16; ++i) {
            const double a = -PI / 4 + (PI / 2) * i / 16.0;
            arco.push_back({25 + radio * std::cos(a), 24 + radio * std::sin(a)});
        }
        l.trazo(arco, 3.0, claro, false);
    }
    return l;
}

}  // namespace generador
