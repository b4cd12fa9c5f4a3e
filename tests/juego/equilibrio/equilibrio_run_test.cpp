// One whole run of one character and one seed, phases 1 to 10, retrying a
// lost phase until it is won. Run by bench_equilibrio (one process per run),
// never by the suite: it takes minutes. It prints one machine-read line per
// attempt:
//   EQUILIBRIO <personaje> <semilla> <fase> <intento> <si|no> <segundos> <vida_min>
//
// JUEGO_EQUILIBRIO_PERSONAJE (vaquero, ganster, pirata), JUEGO_EQUILIBRIO_SEMILLA
// (the seed's index), JUEGO_EQUILIBRIO_FASES (10) and JUEGO_EQUILIBRIO_INTENTOS
// (attempts allowed per phase, 20) choose the run. JUEGO_EQUILIBRIO_GUARDADO=DIR
// copies the run's user folder to DIR/juego before each attempt at phase
// JUEGO_EQUILIBRIO_GUARDADO_FASE (7), so the winning attempt's save is left:
// DIR serves as XDG_DATA_HOME to play that phase in the game from it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/juego/equilibrio/equilibrio_fixture.h"

namespace {

class EquilibrioRun : public equilibrio_test::EquilibrioFixture {};

TEST_F(EquilibrioRun, DISABLED_UnaRunHastaLaFaseDiez) {
    const char* texto = std::getenv("JUEGO_EQUILIBRIO_PERSONAJE");
    const std::string personaje = texto ? texto : "vaquero";
    ASSERT_TRUE(personaje == "vaquero" || personaje == "ganster" || personaje == "pirata") << personaje;
    const int indice = equilibrio_test::entero_pedido("JUEGO_EQUILIBRIO_SEMILLA", 1) - 1;
    const int fases = equilibrio_test::entero_pedido("JUEGO_EQUILIBRIO_FASES", 10);
    const int intentos = equilibrio_test::entero_pedido("JUEGO_EQUILIBRIO_INTENTOS", 20);
    const uint64_t semilla = equilibrio_test::semilla_de(indice);
    if (const char* copia = std::getenv("JUEGO_EQUILIBRIO_GUARDADO")) {
        copia_guardado_ = copia;
        fase_copia_ = equilibrio_test::entero_pedido("JUEGO_EQUILIBRIO_GUARDADO_FASE", 7);
    }
    al_terminar_intento_ = [&](const equilibrio_test::Resultado& r) {
        std::printf("EQUILIBRIO %s %llu %lld %lld %s %.1f %.1f\n", personaje.c_str(),
                    static_cast<unsigned long long>(semilla), static_cast<long long>(r.fase),
                    static_cast<long long>(r.intento), r.sobrevivio ? "si" : "no", r.segundos, r.vida_minima);
        std::fflush(stdout);
    };
    imprimir(jugar_run(semilla, false, fases, intentos, personaje));
}

}  // namespace
