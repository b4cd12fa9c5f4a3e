/*
 * Checks how waves and enemies grow with the phase: counts, caps and intervals through
 * `aplicar_oleadas`, health, damage and speed through `aplicar`. Both change their argument in
 * place and leave a mark on it, so a second call does nothing, even with another phase. The wave
 * tests work on a configuration with a single wave, and the enemy tests scale a node before it
 * enters the tree, because its starting health is derived on entry.
 */
#include <cmath>
#include <limits>

#include "scenes/enemies/centinela_plasma.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/escalado_fase.h"
#include "tests/juego/oleadas/oleadas_fixture.h"

namespace {

// The entry with a count of zero is there to show that rounding up never turns none into one. The
// growth rates are left at the configuration's defaults.
ConfigOleadas fase_con_una_oleada(int64_t fase, double intervalo = 2.2) {
    ConfigOleadas config;
    config.fase = fase;
    OleadaConfig o;
    o.cantidades = {{"robot_asalto", 4}, {"centinela_plasma", 0}};
    o.intervalo = intervalo;
    o.max_vivos = 4;
    config.oleadas.push_back(o);
    return config;
}

// One row of expected results: what a wave of four enemies, a cap of 4 and an interval of 2.2 s
// becomes in that phase.
struct Crecimiento {
    int64_t fase;
    int64_t cantidad;
    int64_t max_vivos;
    double intervalo;
    double factor;
    double factor_velocidad;
};

class CrecimientoPorFase : public ::testing::TestWithParam<Crecimiento> {};

TEST_P(CrecimientoPorFase, CuatroEnemigosTopeCuatroY22Segundos) {
    const Crecimiento& c = GetParam();
    ConfigOleadas config = fase_con_una_oleada(c.fase);
    EscaladoFase::aplicar_oleadas(config);
    const OleadaConfig& o = config.oleadas[0];
    EXPECT_EQ(o.cantidad("robot_asalto"), c.cantidad);
    EXPECT_EQ(o.cantidad("centinela_plasma"), 0);
    EXPECT_EQ(o.max_vivos, c.max_vivos);
    // The expected intervals are written to six decimals, hence a tolerance of half a unit in the
    // last one.
    EXPECT_NEAR(o.intervalo, c.intervalo, 5e-7);
    EXPECT_DOUBLE_EQ(EscaladoFase::factor(c.fase), c.factor);
    EXPECT_NEAR(EscaladoFase::factor_velocidad(c.fase), c.factor_velocidad, 1e-12);
}

// The factor doubles with each phase and the speed factor is multiplied by 1.2, while the interval
// is divided by 1 + 0.15 per phase gained: in phase 3, 2.2 / 1.3 = 1.692308. Phase 0 behaves as
// phase 1.
INSTANTIATE_TEST_SUITE_P(TablaDeFases, CrecimientoPorFase,
                         ::testing::Values(Crecimiento{1, 4, 4, 2.2, 1, 1}, Crecimiento{2, 5, 5, 1.913043, 2, 1.2},
                                           Crecimiento{3, 6, 6, 1.692308, 4, 1.44},
                                           Crecimiento{4, 7, 7, 1.517241, 8, 1.728},
                                           Crecimiento{6, 8, 9, 1.257143, 32, 2.48832},
                                           Crecimiento{0, 4, 4, 2.2, 1, 1}));

TEST(EscaladoFase, LasOleadasCrecenUnaSolaVez) {
    ConfigOleadas config = fase_con_una_oleada(3);
    EscaladoFase::aplicar_oleadas(config);
    // The mark stores the phase the waves were grown for, not just that they were.
    EXPECT_EQ(config.apariciones_escaladas, 3);
    const OleadaConfig una_vez = config.oleadas[0];
    EscaladoFase::aplicar_oleadas(config);
    config.fase = 5;  // a later change of phase does not grow the same configuration again
    EscaladoFase::aplicar_oleadas(config);
    EXPECT_EQ(config.oleadas[0].cantidades, una_vez.cantidades);
    EXPECT_EQ(config.oleadas[0].max_vivos, una_vez.max_vivos);
    EXPECT_DOUBLE_EQ(config.oleadas[0].intervalo, una_vez.intervalo);
}

TEST(EscaladoFase, ElSueloDelIntervaloNuncaLoSube) {
    struct Caso {
        double intervalo;
        double minimo;
        int64_t fase;
        double esperado;
    };
    // In phase 100 the interval of 1.0 would fall to 1 / 15.85, about 0.063, so the floor of 0.2
    // holds it. With a floor of zero or less, 0.01 takes its place and the interval stays
    // positive: phase 1000 alone would give about 0.0066.
    const Caso casos[] = {
        {0.1, 0.2, 5, 0.1},    // already below the floor: kept
        {1.0, 0.2, 100, 0.2},  // accelerated down to the floor
        {1.0, 0.0, 1000, 0.01},
        {1.0, -3.0, 1000, 0.01},
    };
    for (const Caso& c : casos) {
        ConfigOleadas config = fase_con_una_oleada(c.fase, c.intervalo);
        config.intervalo_minimo = c.minimo;
        EscaladoFase::aplicar_oleadas(config);
        EXPECT_DOUBLE_EQ(config.oleadas[0].intervalo, c.esperado) << c.intervalo << " " << c.fase;
    }
}

TEST(EscaladoFase, CrecimientosNegativosNoCambianNada) {
    ConfigOleadas config = fase_con_una_oleada(4);
    // Negative rates count as zero. Applied as they stand in phase 4, they would give 4 * (1 - 3)
    // = -8 enemies, a cap of -2 and a negative interval.
    config.incremento_cantidad = -1.0;
    config.incremento_simultaneos = -2;
    config.aceleracion_aparicion = -0.5;
    EscaladoFase::aplicar_oleadas(config);
    EXPECT_EQ(config.oleadas[0].cantidad("robot_asalto"), 4);
    EXPECT_EQ(config.oleadas[0].max_vivos, 4);
    EXPECT_DOUBLE_EQ(config.oleadas[0].intervalo, 2.2);
}

TEST(EscaladoFase, UnaFaseEnormeNoDesbordaLasOleadas) {
    // With the largest 64-bit phase the products leave the integer range, so the count must be
    // limited before it is converted. A wrapped value would show as negative or above the million.
    ConfigOleadas config = fase_con_una_oleada(std::numeric_limits<int64_t>::max());
    EscaladoFase::aplicar_oleadas(config);
    const OleadaConfig& o = config.oleadas[0];
    EXPECT_GT(o.cantidad("robot_asalto"), 0);
    EXPECT_LE(o.cantidad("robot_asalto"), 1000000);
    EXPECT_GT(o.max_vivos, 4);
    EXPECT_DOUBLE_EQ(o.intervalo, 0.2);
    // The factor for phase 2000 is 2 to the power 1999, beyond the range of a double, so it
    // becomes infinite.
    EXPECT_TRUE(std::isinf(EscaladoFase::factor(2000)));
}

class EscaladoEnemigo : public oleadas_test::OleadasFixture {};

TEST_F(EscaladoEnemigo, ElCentinelaSeEscalaUnaVezAntesDeEntrar) {
    std::unique_ptr<centinela_plasma> c = escena_centinela_plasma::crear();
    // The speeds are noted before scaling, so the check holds whatever the scene's own values are.
    const double crucero = c->cruise_speed;
    const double velocidad = c->speed;
    EscaladoFase::aplicar(c.get(), 3);
    // The second call is ignored: the mark stays at 3, and the figures below are those of phase 3,
    // with a factor of 4 on health and damage and 1.2 * 1.2 = 1.44 on speed.
    EscaladoFase::aplicar(c.get(), 5);
    EXPECT_EQ(c->get_meta("escalado_fase_aplicado").as_int(), 3);
    EXPECT_DOUBLE_EQ(c->factor_fase, 4.0);
    EXPECT_DOUBLE_EQ(c->max_health, 800.0);
    EXPECT_DOUBLE_EQ(c->projectile_damage, 32.0);
    EXPECT_DOUBLE_EQ(c->cruise_speed, crucero * 1.44);
    EXPECT_DOUBLE_EQ(c->speed, velocidad * 1.44);
    // Its start of life derives the health from the scaled value.
    centinela_plasma* dentro = enemigos->add_child(std::move(c));
    EXPECT_DOUBLE_EQ(dentro->health, 800.0);
}

TEST_F(EscaladoEnemigo, LaBaseSinVidaMaximaUsaSuFactor) {
    auto e = std::make_unique<enemigo_esfera>();
    EscaladoFase::aplicar(e.get(), 2);
    enemigo_esfera* dentro = enemigos->add_child(std::move(e));
    // The phase 2 factor of 2 makes this 80. The node has only the factor to work from, and reads
    // it both for the maximum and for its health on entering the tree.
    EXPECT_DOUBLE_EQ(dentro->get_max_health(), 80.0);
    EXPECT_DOUBLE_EQ(dentro->health, 80.0);
    // A node that is no enemy only takes the mark.
    engine::Node suelto;
    EscaladoFase::aplicar(&suelto, 2);
    EXPECT_TRUE(suelto.has_meta("escalado_fase_aplicado"));
    // A null node is accepted and ignored, and the test passes if the call simply returns.
    EscaladoFase::aplicar(nullptr, 2);
}

}  // namespace
