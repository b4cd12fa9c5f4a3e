/*
 * Checks how ProgresionExperiencia turns kills into experience and levels, using the curves of
 * ConfigProgresion and the base experience in the enemy catalogue. otorgar() scales the base by
 * phase and multiplier, spends the total on successive requirements, then signals and publishes
 * the result in EstadoPartida. Two requirement values are kept apart: requisito_base, from which
 * the next level grows, and requisito(), which is what the player has to reach after any
 * reduction. The tests change the shared configuration and the public fields directly to set up
 * their cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/signal_watcher.h"

namespace {

using juego_test::SignalWatcher;
// Ceiling at which both requirements and experience stop. It also serves as the base experience of
// the "enorme" enemy, so a single grant can start at the limit.
constexpr int64_t LIMITE = ConfigProgresion::LIMITE_REQUISITO;

// EstadoPartida is static and outlives a test, so it is reset on both sides: SetUp clears what
// earlier tests left, and TearDown keeps these values from reaching later ones.
class ProgresionTest : public ::testing::Test {
protected:
    void SetUp() override {
        EstadoPartida::reiniciar();
        auto cat = std::make_shared<CatalogoEnemigos>();
        EnemigoConfig diez;
        diez.id = "robot_asalto";
        diez.xp_base = 10;
        EnemigoConfig cero;
        cero.id = "sin_xp";
        cero.xp_base = 0;
        EnemigoConfig enorme;
        enorme.id = "enorme";
        enorme.xp_base = LIMITE;
        // The empty slot sits before two of the entries, so a lookup has to step over it to find
        // "sin_xp" or "enorme".
        cat->enemigos = {diez, std::nullopt, cero, enorme};
        catalogo = cat;
        config = std::make_shared<ConfigProgresion>();
        progresion.configurar(config, catalogo);
    }
    void TearDown() override { EstadoPartida::reiniciar(); }

    // Grants exactly the experience `cantidad` from the 10-xp enemy in phase 1.
    void dar(int64_t cantidad) {
        // Whole grants only: 50 makes five calls, and 45 would make four.
        for (int64_t i = 0; i < cantidad / 10; ++i) progresion.otorgar("robot_asalto", 1);
    }

    std::shared_ptr<const CatalogoEnemigos> catalogo;
    std::shared_ptr<ConfigProgresion> config;
    ProgresionExperiencia progresion;
};

// Requirement and experience both double with the phase, so the first level costs five of these
// enemies in phase 1 (50 / 10) and still five in phase 7 (3200 / 640). Within a phase the listed
// steps fit a growth of an eighth, rounded up: 50 × 1.125 = 56.25 gives 57, and 57 × 1.125 =
// 64.125 gives 65.
TEST_F(ProgresionTest, CurvaConLosValoresPorDefecto) {
    const std::vector<int64_t> primeros = {50, 100, 200, 400, 800, 1600, 3200};
    const std::vector<int64_t> xp = {10, 20, 40, 80, 160, 320, 640};
    for (int64_t fase = 1; fase <= 7; ++fase) {
        EXPECT_EQ(config->requisito_inicial_fase(fase), primeros[fase - 1]) << fase;
        EXPECT_EQ(config->xp_fase(10, fase), xp[fase - 1]) << fase;
        EXPECT_DOUBLE_EQ(progresion.xp_de("robot_asalto", fase), static_cast<double>(xp[fase - 1])) << fase;
    }
    const std::vector<int64_t> bases = {50, 57, 65, 74, 84, 95, 107, 121, 137, 155, 175};
    int64_t base = 50;
    for (std::size_t nivel = 0; nivel < bases.size(); ++nivel) {
        EXPECT_EQ(base, bases[nivel]) << nivel + 1;
        // Grows from the rounded value, so the roundings build up along the list; a formula
        // applied to the first 50 would drift away from it.
        base = config->requisito_siguiente(base);
    }
    // The reduction touches only what is asked now, 50 × 0.9 = 45. The base stays at 50, so later
    // levels grow from the unreduced curve.
    progresion.aplicar_reduccion(0.9);
    EXPECT_EQ(progresion.requisito(), 45);
    EXPECT_EQ(progresion.requisito_base, 50);
}

// Levels are paid one by one: 130 - 50 = 80, 80 - 57 = 23, and 23 doesn't reach 65. subio_nivel
// fires once per level, while xp_otorgada fires once for the whole grant.
TEST_F(ProgresionTest, UnaGananciaGrandeSubeVariosNivelesYGuardaElResto) {
    SignalWatcher subio(progresion.subio_nivel);
    SignalWatcher otorgada(progresion.xp_otorgada);
    progresion.multiplicador = 13.0;  // 130 xp: 50 + 57 for levels 2 and 3, 23 left over
    const engine::Dictionary r = progresion.otorgar("robot_asalto", 1);
    ASSERT_EQ(subio.count(), 2u);
    EXPECT_EQ(std::get<0>(subio.calls()[0]), 2);
    EXPECT_EQ(std::get<0>(subio.calls()[1]), 3);
    EXPECT_DOUBLE_EQ(progresion.xp, 23.0);
    EXPECT_EQ(progresion.requisito(), 65);
    EXPECT_EQ(r, (engine::Dictionary{{"xp", 130.0}, {"nivel", int64_t{3}}, {"subidas", int64_t{2}}, {"requisito", int64_t{65}}}));
    ASSERT_EQ(otorgada.count(), 1u);
    // The signal carries kind, experience given, phase, multiplier and levels gained, in that
    // order.
    EXPECT_EQ(otorgada.last(), std::make_tuple(std::string("robot_asalto"), 130.0, int64_t{1}, 13.0, int64_t{2}));
    // Published for the HUD.
    EXPECT_EQ(EstadoPartida::nivel, 3);
    EXPECT_EQ(EstadoPartida::experiencia, progresion.xp);
    EXPECT_EQ(EstadoPartida::experiencia_maxima, 65.0);
}

// A kind worth 0 and a kind absent from the catalogue take the same path: nothing is gained, yet
// xp_otorgada is still emitted with the phase and multiplier of the call.
TEST_F(ProgresionTest, SinExperienciaSeAvisaIgualConCero) {
    SignalWatcher otorgada(progresion.xp_otorgada);
    SignalWatcher subio(progresion.subio_nivel);
    for (const char* tipo : {"sin_xp", "desconocido"}) {
        const engine::Dictionary r = progresion.otorgar(tipo, 4);
        // The fallback of -1 differs from the expected 0, so a missing key can't pass for a zero.
        EXPECT_EQ(r.get_real("xp", -1.0), 0.0) << tipo;
        EXPECT_EQ(r.get_int("subidas", -1), 0) << tipo;
        EXPECT_EQ(otorgada.last(), std::make_tuple(std::string(tipo), 0.0, int64_t{4}, 1.0, int64_t{0}));
    }
    EXPECT_EQ(otorgada.count(), 2u);
    EXPECT_FALSE(subio.emitted());
    // Without catalogue or configuration nothing is given either.
    ProgresionExperiencia sola;
    sola.configurar(nullptr, nullptr);
    // With no configuration the requirement falls back to 50; with no catalogue a kind that is
    // otherwise worth 10 gives 0.
    EXPECT_EQ(sola.requisito(), 50);
    EXPECT_EQ(sola.xp_de("robot_asalto", 1), 0.0);
}

// The next requirement is at least the previous one plus 1. A factor of 0.5 would turn 50 into 25,
// and -2 would make it negative; both give 51. From 0 the result is 1, so a requirement never
// stays at zero.
TEST_F(ProgresionTest, ConCrecimientoUnoOMenosCadaNivelPideUnoMas) {
    for (double factor : {1.0, 0.5, 0.0, -2.0}) {
        config->factor_requisito = factor;
        EXPECT_EQ(config->requisito_siguiente(50), 51) << factor;
        EXPECT_EQ(config->requisito_siguiente(0), 1) << factor;
    }
    config->factor_requisito = 1.0;
    progresion.configurar(config, catalogo);
    dar(50);
    dar(50);  // 50 reaches level 2, then 51 is needed: 49 short
    EXPECT_EQ(progresion.nivel, 2);
    EXPECT_EQ(progresion.requisito(), 51);
    // 100 in total less the 50 spent on level 2 leaves 50, below the 51 now asked.
    EXPECT_DOUBLE_EQ(progresion.xp, 50.0);
}

// The factor is held between 0.5 and 1.0: 0.3 counts as 0.5 and asks for 25, while 1.7 counts as
// 1.0, so a "reduction" can't raise the requirement. reiniciar() clears the previous case's factor
// first.
TEST_F(ProgresionTest, LaReduccionSeAcotaEntreLaMitadYNada) {
    struct Caso {
        double factor;
        double acotado;
        int64_t requisito;
    };
    const Caso casos[] = {{0.3, 0.5, 25}, {0.5, 0.5, 25}, {0.9, 0.9, 45}, {1.0, 1.0, 50}, {1.7, 1.0, 50}};
    for (const Caso& c : casos) {
        progresion.reiniciar();
        progresion.aplicar_reduccion(c.factor);
        EXPECT_DOUBLE_EQ(progresion.factor_requisito, c.acotado) << c.factor;
        EXPECT_EQ(progresion.requisito(), c.requisito) << c.factor;
        EXPECT_EQ(progresion.requisito_base, 50) << c.factor;
    }
}

TEST_F(ProgresionTest, UnaReduccionPuedeSubirNivelesAlMomento) {
    SignalWatcher subio(progresion.subio_nivel);
    // Writing the field runs no level check; the level comes from aplicar_reduccion(), which
    // settles the stored experience against the lower requirement and publishes the result without
    // any grant.
    progresion.xp = 40.0;
    progresion.aplicar_reduccion(0.5);  // 40 ≥ 25: level 2, then ceil(57 × 0.5) = 29 needed
    ASSERT_EQ(subio.count(), 1u);
    EXPECT_EQ(progresion.nivel, 2);
    EXPECT_DOUBLE_EQ(progresion.xp, 15.0);
    EXPECT_EQ(progresion.requisito_base, 57);
    EXPECT_EQ(progresion.requisito(), 29);
    EXPECT_EQ(EstadoPartida::experiencia_maxima, 29.0);
}

// With a factor of 1, give or take a small tolerance, a set requirement also becomes the base for
// later levels. Under a reduction only the current requirement changes: it is 90 while the base
// stays at 300, so the two needn't match base × factor.
TEST_F(ProgresionTest, FijarElRequisitoArrastraLaBaseSoloSinReduccion) {
    progresion.set_requisito(200);
    EXPECT_EQ(progresion.requisito_base, 200);
    progresion.factor_requisito = 1.0 + 1e-7;  // within the tolerance
    progresion.set_requisito(300);
    EXPECT_EQ(progresion.requisito_base, 300);
    progresion.factor_requisito = 0.9;
    progresion.set_requisito(90);
    EXPECT_EQ(progresion.requisito_base, 300);
    EXPECT_EQ(progresion.requisito(), 90);
}

// Results are clamped, never wrapped. 10 doubled 79 times is about 6 × 10^24, far beyond int64_t,
// and 50 doubled 1999 times exceeds even the range of a double, so the clamp has to come before
// any conversion to an integer.
TEST_F(ProgresionTest, ExperienciaYRequisitosSeDetienenEnElLimite) {
    EXPECT_EQ(config->requisito_siguiente(LIMITE), LIMITE);
    EXPECT_EQ(config->requisito_siguiente(LIMITE - 1), LIMITE);
    EXPECT_EQ(config->xp_fase(10, 80), LIMITE);
    EXPECT_EQ(config->xp_fase(LIMITE, 1), LIMITE);
    EXPECT_EQ(config->requisito_inicial_fase(2000), LIMITE);
    progresion.multiplicador = 1.0e6;
    EXPECT_DOUBLE_EQ(progresion.xp_de("enorme", 3), static_cast<double>(LIMITE));
}

// Starting at 1 with a factor of 1.0, the requirements run 1, 2, 3 and so on, so n levels cost
// only n(n + 1) / 2. A huge grant would then keep the level loop busy for very long;
// MAX_SUBIDAS_POR_RECIBO bounds it.
TEST_F(ProgresionTest, UnaGananciaSubeComoMuchoCienMilNiveles) {
    config->factor_requisito = 1.0;
    config->requisito_inicial = 1;
    progresion.configurar(config, catalogo);
    SignalWatcher subio(progresion.subio_nivel);
    const engine::Dictionary r = progresion.otorgar("enorme", 1);
    EXPECT_EQ(r.get_int("subidas"), ProgresionExperiencia::MAX_SUBIDAS_POR_RECIBO);
    EXPECT_EQ(subio.count(), static_cast<std::size_t>(ProgresionExperiencia::MAX_SUBIDAS_POR_RECIBO));
    EXPECT_EQ(progresion.nivel, 1 + ProgresionExperiencia::MAX_SUBIDAS_POR_RECIBO);
    // The rest waits for the next grant.
    EXPECT_GT(progresion.xp, static_cast<double>(progresion.requisito()));
}

// The configuration is edited after configurar(), and reiniciar() reads it afresh: 70 and 1.5 come
// from there, while level 1, no experience and a reduction factor of 1.0 are fixed. The result is
// published at once.
TEST_F(ProgresionTest, ReiniciarVuelveAlPrincipioDeLaConfiguracion) {
    config->requisito_inicial = 70;
    config->multiplicador_inicial = 1.5;
    progresion.nivel = 9;
    progresion.xp = 33.0;
    progresion.factor_requisito = 0.6;
    progresion.reiniciar();
    EXPECT_EQ(progresion.nivel, 1);
    EXPECT_EQ(progresion.xp, 0.0);
    EXPECT_EQ(progresion.requisito(), 70);
    EXPECT_EQ(progresion.requisito_base, 70);
    EXPECT_EQ(progresion.factor_requisito, 1.0);
    EXPECT_EQ(progresion.multiplicador, 1.5);
    EXPECT_EQ(EstadoPartida::nivel, 1);
    EXPECT_EQ(EstadoPartida::experiencia_maxima, 70.0);
}

}  // namespace
