// Balance across phases: a fresh cowboy plays phases 1 to 3 in one run,
// shopping between them with the simple policy of the fixture, and tries a
// lost phase again as the game offers after a death. Phase 1 is always won
// at once, phase 2 at once in most seeds, and phase 3 is hard: won at once
// in fewer seeds than phase 2 and not in all, but not a wall either.
#include <vector>

#include "tests/juego/equilibrio/equilibrio_fixture.h"

namespace {

using equilibrio_test::Resultado;

class EquilibrioFasesTest : public equilibrio_test::EquilibrioFixture {};

TEST_F(EquilibrioFasesTest, LasFasesCrecenDeJugableADificil) {
    const int n = equilibrio_test::semillas_pedidas();
    const int intentos = equilibrio_test::intentos_pedidos();
    std::vector<Resultado> todas;
    int a_la_primera[4] = {0, 0, 0, 0};
    int ganadas[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        for (const Resultado& r : jugar_run(equilibrio_test::semilla_de(i), false, 3, intentos)) {
            todas.push_back(r);
            if (!r.sobrevivio || r.fase < 1 || r.fase > 3) continue;
            ++ganadas[r.fase];
            if (r.intento == 1) ++a_la_primera[r.fase];
        }
    }
    imprimir(todas);
    for (int f = 1; f <= 3; ++f)
        std::printf("fase %d: %d de %d a la primera, %d en %d intentos\n", f, a_la_primera[f], n, ganadas[f], intentos);
    EXPECT_EQ(a_la_primera[1], n);
    EXPECT_GT(2 * a_la_primera[2], n);
    EXPECT_LE(a_la_primera[3], a_la_primera[2]);
    EXPECT_LE(ganadas[3], ganadas[2]);
    // A seed or two (the sanitizer build runs one) says nothing about odds.
    if (n >= 5) {
        EXPECT_LT(a_la_primera[3], n) << "phase 3 is not hard";
        EXPECT_GE(ganadas[3], 1) << "phase 3 is a wall";
    }
}

}  // namespace
