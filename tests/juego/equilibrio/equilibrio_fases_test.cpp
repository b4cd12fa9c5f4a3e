// Balance across phases: a fresh cowboy plays phases 1 to 3 in one run,
// shopping between them with the simple policy of the fixture. Phase 1 is
// always won, phase 2 in most seeds, and phase 3 is hard.
#include <vector>

#include "tests/juego/equilibrio/equilibrio_fixture.h"

namespace {

using equilibrio_test::Resultado;

class EquilibrioFasesTest : public equilibrio_test::EquilibrioFixture {};

TEST_F(EquilibrioFasesTest, LasFasesCrecenDeJugableADificil) {
    const int n = equilibrio_test::semillas_pedidas();
    std::vector<Resultado> todas;
    int ganadas[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        for (const Resultado& r : jugar_run(equilibrio_test::semilla_de(i), false, 3)) {
            todas.push_back(r);
            if (r.sobrevivio && r.fase >= 1 && r.fase <= 3) ++ganadas[r.fase];
        }
    }
    imprimir(todas);
    std::printf("ganadas: fase 1 %d, fase 2 %d, fase 3 %d de %d\n", ganadas[1], ganadas[2], ganadas[3], n);
    EXPECT_EQ(ganadas[1], n);
    EXPECT_GT(2 * ganadas[2], n);
    EXPECT_LE(ganadas[3], ganadas[2]);
}

}  // namespace
