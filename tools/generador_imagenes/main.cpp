// Draws one of the game's interface pictures and writes it as PNG:
//   generador_imagenes <imagen> <output file>
// The build runs it once per picture (see CMakeLists.txt beside this file).

#include <cstdio>
#include <functional>
#include <string>

#include "dibujos.h"

namespace {

// Holds a function rather than a finished picture, so a run draws just the one it was asked for.
struct Imagen {
    const char* nombre;
    std::function<generador::Lienzo()> dibujar;
};

// The names are matched exactly against the first command line argument, so renaming one also
// means changing whoever passes it. The first match wins, so a duplicate further down would not be
// reached.
const Imagen IMAGENES[] = {
    {"revolver", generador::revolver},
    {"thompson_recto", [] { return generador::thompson(0); }},
    {"thompson_tambor50", [] { return generador::thompson(1); }},
    {"thompson_tambor100", [] { return generador::thompson(2); }},
    {"trabuco", generador::trabuco},
    {"cartucho", generador::cartucho},
    {"altavoz", [] { return generador::altavoz(false); }},
    {"altavoz_silenciado", [] { return generador::altavoz(true); }},
    {"retrato_vaquero", generador::retrato_vaquero},
    {"retrato_ganster", generador::retrato_ganster},
    {"retrato_pirata", generador::retrato_pirata},
};

}  // namespace

// Exits with 0 once the picture is written, 1 when writing fails and 2 for a wrong argument count
// or an unknown name. Errors go to stderr.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: generador_imagenes <imagen> <archivo de salida>\n");
        return 2;
    }
    const std::string nombre = argv[1];
    for (const Imagen& imagen : IMAGENES) {
        if (nombre != imagen.nombre) continue;
        const std::string error = generador::escribir_png(argv[2], imagen.dibujar());
        if (!error.empty()) {
            std::fprintf(stderr, "generador_imagenes %s: %s\n", nombre.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "generador_imagenes: imagen desconocida \"%s\"\n", nombre.c_str());
    return 2;
}
