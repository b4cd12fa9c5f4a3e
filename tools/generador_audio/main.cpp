// Synthesises one of the game's sound clips and writes it to a file:
//   generador_audio <clip> <output file>
// The build runs it once per clip (see CMakeLists.txt beside this file).

#include <cstdio>
#include <functional>
#include <string>
#include <variant>

#include "efectos.h"
#include "escritura.h"
#include "temas.h"

namespace {

using generador::Estereo;
using generador::Formato;
using generador::Mono;

// One table row: the name given on the command line, the file format, and a function that renders
// the clip when called. The variant lets mono and stereo clips share the table.
struct Clip {
    const char* nombre;
    Formato formato;
    std::function<std::variant<Mono, Estereo>()> sintetizar;
};

// Names here are the command-line keys and may differ from the function behind them. A title
// passed to generador::tema must match one it tests for, since it returns an empty buffer for
// others. The format comes from this table, not from the extension of the output path.
const Clip CLIPS[] = {
    {"trabuco", Formato::Mp3, generador::trabuco},
    {"revolver_a", Formato::Wav, generador::revolver_a},
    {"revolver_b", Formato::Wav, generador::revolver_b},
    {"recarga", Formato::Wav, generador::recarga},
    {"teletransporte", Formato::Wav, generador::teletransporte},
    {"impacto", Formato::Wav, generador::impacto_metal},
    {"destruccion", Formato::Wav, generador::destruccion_robot},
    {"plasma", Formato::Wav, generador::disparo_plasma},
    {"cristal", Formato::Wav, generador::cristal},
    {"boton", Formato::Wav, generador::boton},
    {"mejora", Formato::Wav, generador::mejora},
    {"golpe", Formato::Wav, generador::punetazo},
    {"motor_dron", Formato::Ogg, generador::motor_dron_bucle},
    {"lluvia", Formato::Mp3, generador::lluvia_ligera},
    {"viento", Formato::Mp3, generador::viento_suave},
    {"trueno", Formato::Wav, generador::trueno},
    {"titulo", Formato::Mp3, [] { return generador::tema("titulo"); }},
    {"titulo_3_editado", Formato::Mp3, [] { return generador::tema("titulo_3_editado"); }},
    {"vaquero", Formato::Mp3, [] { return generador::tema("vaquero"); }},
    {"vaquero_2", Formato::Mp3, [] { return generador::tema("vaquero_2"); }},
    {"ganster", Formato::Mp3, [] { return generador::tema("ganster"); }},
    {"ganster_2", Formato::Mp3, [] { return generador::tema("ganster_2"); }},
    {"pirata_2", Formato::Mp3, [] { return generador::tema("pirata_2"); }},
    {"pirata_instrumental", Formato::Mp3, [] { return generador::tema("pirata_instrumental"); }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: generador_audio <clip> <archivo de salida>\n");
        return 2;
    }
    std::string nombre = argv[1];
    for (const Clip& clip : CLIPS) {
        if (nombre != clip.nombre) continue;
        // Only the matching row is synthesised, so a run pays for one clip.
        auto senal = clip.sintetizar();
        // visit picks the escribir overload for the type the variant holds: one channel for Mono,
        // two for Estereo.
        std::string error = std::visit(
            [&](const auto& s) { return generador::escribir(argv[2], clip.formato, s); }, senal);
        if (!error.empty()) {
            std::fprintf(stderr, "generador_audio %s: %s\n", nombre.c_str(), error.c_str());
            return 1;
        }
        return 0;
    }
    // Exit code 2 marks a wrong call, a bad argument count or an unknown clip; 1 marks a failed
    // write.
    std::fprintf(stderr, "generador_audio: clip desconocido \"%s\"\n", nombre.c_str());
    return 2;
}
