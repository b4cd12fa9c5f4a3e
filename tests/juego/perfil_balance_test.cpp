#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/resources/package.h"
#include "scripts/game/perfil_balance.h"

namespace {

struct Curva {
    const char* nombre;
    int64_t base;
    int64_t porcentaje;
    std::vector<double> precios;  // after 0, 1, 2, ... purchases
};

TEST(PerfilBalance, PriceCurvesGiveTheReferenceRows) {
    const Curva curvas[] = {
        {"card 8 at 105%", 8, 105, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 27, 29, 31}},
        {"suerte 100 at 150%", 100, 150, {100, 150, 225, 338, 507, 761}},
        {"defensa 100 at 120%", 100, 120, {100, 120, 144, 173, 208, 250, 300}},
        {"coin fuerza 20 at 115%", 20, 115, {20, 23, 27, 32, 37, 43, 50, 58, 67, 78, 90, 104}},
    };
    for (const Curva& curva : curvas) {
        for (std::size_t n = 0; n < curva.precios.size(); ++n)
            EXPECT_EQ(PerfilBalance::precio(curva.base, static_cast<int64_t>(n), curva.porcentaje), curva.precios[n])
                << curva.nombre << " after " << n;
    }
}

TEST(PerfilBalance, PriceGuardReturnsTheCrossingValueOnceThenTheCap) {
    // 1000000000000 is not above the guard, so one more step is taken.
    EXPECT_EQ(PerfilBalance::precio(1000000000000, 1, 200), 2000000000000.0);
    EXPECT_EQ(PerfilBalance::precio(1000000000000, 2, 200), 9000000000000000.0);
    EXPECT_EQ(PerfilBalance::precio(1000000000001, 1, 105), 9000000000000000.0);
    // With no purchase the base is returned whatever its size.
    EXPECT_EQ(PerfilBalance::precio(5000000000000000, 0, 105), 5000000000000000.0);

    // Doubling from 1 first exceeds 1e12 at 2^40; that value comes once.
    double anterior = 0;
    int64_t primera_sobre_guarda = -1;
    for (int64_t n = 0; n < 60; ++n) {
        const double p = PerfilBalance::precio(1, n, 200);
        if (anterior > 1000000000000.0) {
            EXPECT_EQ(p, 9000000000000000.0) << n;
        } else if (p > 1000000000000.0 && primera_sobre_guarda < 0) {
            primera_sobre_guarda = n;
            EXPECT_EQ(p, std::ldexp(1.0, 40));
        }
        anterior = p;
    }
    EXPECT_EQ(primera_sobre_guarda, 40);
}

TEST(PerfilBalance, NegativeCountsPriceAndStepLikeZeroAndTotalZero) {
    EXPECT_EQ(PerfilBalance::precio(8, -3, 105), 8.0);
    EXPECT_EQ(PerfilBalance::mejora(2.0, -3, 1.2), 2.0);
    EXPECT_EQ(PerfilBalance::acumulado(2.0, -3, 1.2), 0.0);
    EXPECT_EQ(PerfilBalance::acumulado(2.0, 0, 1.2), 0.0);
}

TEST(PerfilBalance, StepsAndTotalsFollowTheGrowth) {
    const double pasos[] = {2.0, 2.4, 2.88};
    for (int n = 0; n < 3; ++n) EXPECT_DOUBLE_EQ(PerfilBalance::mejora(2.0, n, 1.2), pasos[n]);
    for (int n : {1, 2, 5, 17}) {
        EXPECT_NEAR(PerfilBalance::acumulado(2.0, n, 1.2), 10.0 * (std::pow(1.2, n) - 1.0), 1e-9) << n;
        EXPECT_NEAR(PerfilBalance::acumulado(30.0, n, 1.25), 120.0 * (std::pow(1.25, n) - 1.0), 1e-9) << n;
        EXPECT_DOUBLE_EQ(PerfilBalance::mejora(30.0, n, 1.25), 30.0 * std::pow(1.25, n)) << n;
    }
}

TEST(PerfilBalance, ExponentStopsAt180PurchasesAndResultsAreCapped) {
    EXPECT_EQ(PerfilBalance::mejora(1.0, 200, 1.1), PerfilBalance::mejora(1.0, 180, 1.1));
    EXPECT_EQ(PerfilBalance::acumulado(1.0, 200, 1.1), PerfilBalance::acumulado(1.0, 180, 1.1));
    EXPECT_LT(PerfilBalance::mejora(1.0, 179, 1.1), PerfilBalance::mejora(1.0, 180, 1.1));
    // The damage step stays below the cap at its exponent stop: 2 × 1.2^180
    // is about 3.6e14 and its total 10 × (1.2^180 − 1) about 1.8e15.
    EXPECT_DOUBLE_EQ(PerfilBalance::mejora(2.0, 180, 1.2), 2.0 * std::pow(1.2, 180));
    EXPECT_DOUBLE_EQ(PerfilBalance::acumulado(2.0, 1000, 1.2), 10.0 * (std::pow(1.2, 180) - 1.0));
    // The life step does cross it: 30 × 1.25^180 is about 8.3e18.
    EXPECT_EQ(PerfilBalance::mejora(30.0, 180, 1.25), 9000000000000000.0);
    EXPECT_EQ(PerfilBalance::acumulado(30.0, 180, 1.25), 9000000000000000.0);
    EXPECT_EQ(PerfilBalance::mejora(30.0, 5000, 1.25), 9000000000000000.0);
    // An overflowing power is still capped, not infinite.
    EXPECT_EQ(PerfilBalance::mejora(1.0, 180, 1e10), 9000000000000000.0);
    EXPECT_EQ(PerfilBalance::acumulado(1.0, 180, 1e10), 9000000000000000.0);
}

TEST(PerfilBalance, GrowthOfOneTotalsLinearlyWithoutCap) {
    EXPECT_EQ(PerfilBalance::acumulado(3.0, 4, 1.0), 12.0);
    // Within the relative tolerance counts as 1, without the division by ~0.
    EXPECT_EQ(PerfilBalance::acumulado(3.0, 4, 1.000001), 12.0);
    EXPECT_EQ(PerfilBalance::acumulado(5000000000000000.0, 3, 1.0), 15000000000000000.0);
    EXPECT_EQ(PerfilBalance::acumulado(3.0, 400, 1.0), 1200.0);
}

TEST(PerfilBalance, DataResourceHoldsTheDefaults) {
    engine::Package::reset();  // the build's own package
    const auto perfil = PerfilBalance::cargar("assets/data/perfil_balance");
    const PerfilBalance defecto;
    EXPECT_EQ(perfil->identificador(), "fase10_dos_horas_reintentos");
    EXPECT_EQ(perfil->porcentaje_normal(), defecto.porcentaje_normal());
    EXPECT_EQ(perfil->porcentaje_monedas(), 115);
    // Tuned for the ten-phase run (the defaults are 1.2 and 1.25).
    EXPECT_EQ(perfil->factor_dano(), 1.45);
    EXPECT_EQ(perfil->factor_vida(), 1.5);
    EXPECT_EQ(perfil->objetivo_segundos_fase10, 7200.0);
    engine::Package::reset();
}

}  // namespace
