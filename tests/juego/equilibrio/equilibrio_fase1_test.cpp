// Balance of the cowboy's first phase: a fresh cowboy (no upgrades, default
// options, always the first bonus card) plays the real game scene by himself
// for several seeds, kept alive (pace and damage taken) or not (survival).
#include <vector>

#include "tests/juego/equilibrio/equilibrio_fixture.h"

namespace {

using equilibrio_test::Resultado;

class EquilibrioFase1Test : public equilibrio_test::EquilibrioFixture {
protected:
    std::vector<Resultado> jugar_semillas(bool inmortal) {
        std::vector<Resultado> resultados;
        const int n = equilibrio_test::semillas_pedidas();
        for (int i = 0; i < n; ++i) resultados.push_back(jugar_run(equilibrio_test::semilla_de(i), inmortal, 1).front());
        imprimir(resultados);
        return resultados;
    }
};

// Pace: kept alive, a fresh cowboy clears the phase in a few minutes of game
// time; the damage he would have taken is printed for the balance notes.
TEST_F(EquilibrioFase1Test, UnVaqueroNuevoTardaUnosMinutosEnLaFase1) {
    for (const Resultado& r : jugar_semillas(true)) {
        EXPECT_TRUE(r.sobrevivio) << "seed " << r.semilla;
        EXPECT_GE(r.segundos, 150.0) << "seed " << r.semilla;
        EXPECT_LE(r.segundos, 360.0) << "seed " << r.semilla;
    }
}

// Fairness: every fresh cowboy survives, within the same time window, and
// the phase still hurts him.
TEST_F(EquilibrioFase1Test, UnVaqueroNuevoSobreviveLaFase1ConApuros) {
    const std::vector<Resultado> resultados = jugar_semillas(false);
    double suma_fraccion = 0.0;
    for (const Resultado& r : resultados) {
        EXPECT_TRUE(r.sobrevivio) << "seed " << r.semilla;
        if (!r.sobrevivio) continue;
        suma_fraccion += r.vida_minima / apuntar_objetivo::VIDA_MAXIMA;
        EXPECT_GE(r.segundos, 150.0) << "seed " << r.semilla;
        EXPECT_LE(r.segundos, 360.0) << "seed " << r.semilla;
    }
    EXPECT_LE(suma_fraccion / static_cast<double>(resultados.size()), 0.6) << "phase 1 never threatens";
}

}  // namespace
