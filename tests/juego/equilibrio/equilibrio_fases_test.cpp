// The shape of a run, for every character: a fresh character plays phases 1
// to 4 in one run, shopping between phases and after each death with the
// simple policy of the fixture, and tries a lost phase again as the game
// offers. Phase 1 is won at once; every phase is won within a few attempts
// (no wall); phases 3 and 4 are lost at least once (hard); and what he bought
// carries him: he enters phase 4 with more life and damage than phase 1.
// bench_equilibrio plays the whole run (phases 1 to 10, ten seeds).
#include <cstdio>
#include <string>
#include <vector>

#include "tests/juego/equilibrio/equilibrio_fixture.h"

namespace {

using equilibrio_test::Resultado;

constexpr int FASES = 4;
constexpr int INTENTOS = 10;
// One seed per character keeps the three runs short; the bench plays ten.
constexpr int SEMILLAS = 1;

class EquilibrioFasesTest : public equilibrio_test::EquilibrioFixture,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(EquilibrioFasesTest, LasFasesCrecenDeJugableADificilSinMuro) {
    const std::string personaje = GetParam();
    int perdidas_dificiles = 0;
    for (int i = 0; i < SEMILLAS; ++i) {
        const std::vector<Resultado> jugadas = jugar_run(equilibrio_test::semilla_de(i), false, FASES, INTENTOS, personaje);
        imprimir(jugadas);
        ASSERT_FALSE(jugadas.empty());
        EXPECT_TRUE(jugadas.front().fase == 1 && jugadas.front().sobrevivio) << personaje << " lost phase 1 at once";
        EXPECT_TRUE(jugadas.back().fase == FASES && jugadas.back().sobrevivio)
            << personaje << " stopped at phase " << jugadas.back().fase << " after " << INTENTOS << " attempts";
        EXPECT_GT(jugadas.back().vida_maxima, jugadas.front().vida_maxima) << personaje;
        EXPECT_GT(jugadas.back().dano_bala, jugadas.front().dano_bala) << personaje;
        for (const Resultado& r : jugadas)
            if (r.fase >= 3 && !r.sobrevivio) ++perdidas_dificiles;
    }
    EXPECT_GE(perdidas_dificiles, 1) << personaje << ": phases 3 and 4 were never lost";
}

INSTANTIATE_TEST_SUITE_P(Personajes, EquilibrioFasesTest, ::testing::Values("vaquero", "ganster", "pirata"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
