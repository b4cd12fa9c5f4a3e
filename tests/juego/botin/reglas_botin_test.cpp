// Rolling an amount from a fractional rate: the whole part is certain, the
// fraction is one draw, and no draw is spent when there is no fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "scripts/game/reglas_botin.h"
#include "tests/juego/botin/botin_fixture.h"

namespace botin_test {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct Tirada {
    const char* caso;
    double frecuencia;
    bool tirada_debajo;   // how the scripted draw falls against the fraction
    int64_t esperado;
    bool consume;         // one draw spent
};

TEST(CantidadBotin, ScriptedDrawsGiveTheWholePartPlusTheFractionsChance) {
    const Tirada casos[] = {
        {"uno_exacto", 1.0, true, 1, false},
        {"entero_grande", 7.0, true, 7, false},
        {"uno_y_cuarto_acierta", 1.25, true, 2, true},
        {"uno_y_cuarto_falla", 1.25, false, 1, true},
        {"fraccion_sola_acierta", 0.4, true, 1, true},
        {"fraccion_sola_falla", 0.4, false, 0, true},
        {"dos_y_medio_acierta", 2.5, true, 3, true},
        {"casi_tres_se_ajusta_a_tres", 2.999999999, true, 3, false},
        {"sobre_tres_se_ajusta_a_tres", 3.000000004, true, 3, false},
        {"cero", 0.0, true, 0, false},
        {"negativo", -1.5, true, 0, false},
        {"infinito", INF, true, 0, false},
        {"menos_infinito", -INF, true, 0, false},
        {"nan", std::nan(""), true, 0, false},
    };
    for (const Tirada& c : casos) {
        SCOPED_TRACE(c.caso);
        // Rows without a draw take any generator: it must stay untouched.
        const double fraccion = c.consume ? c.frecuencia - std::floor(c.frecuencia) : 0.5;
        engine::RandomNumberGenerator rng = con_tirada(c.tirada_debajo, fraccion);
        const uint64_t antes = rng.state();
        EXPECT_EQ(ReglasBotin::cantidad(c.frecuencia, rng), c.esperado);
        engine::RandomNumberGenerator una(0);
        una.set_state(antes);
        (void)una.randf();
        EXPECT_EQ(rng.state(), c.consume ? una.state() : antes);
    }
}

TEST(CantidadBotin, TheFractionHitsAsOftenAsItSays) {
    engine::RandomNumberGenerator rng(2024);
    int64_t total = 0;
    constexpr int N = 20000;
    for (int i = 0; i < N; ++i) total += ReglasBotin::cantidad(1.25, rng);
    // 1 each, plus about a quarter of the rolls.
    EXPECT_NEAR(static_cast<double>(total - N) / N, 0.25, 0.015);
}

TEST(CantidadBotin, AnAbsurdRateSaturatesInsteadOfWrapping) {
    engine::RandomNumberGenerator rng(3);
    EXPECT_EQ(ReglasBotin::cantidad(1e300, rng), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace botin_test
