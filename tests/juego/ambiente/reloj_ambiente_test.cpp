// The simulated and real clock, the clock snapshot, the weather dispatch of
// the environment settings and their sanitising.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/coordinador_meteorologico.h"

namespace {

using A = AmbienteJuego;

class RelojAmbiente : public ::testing::Test {
protected:
    void SetUp() override { A::reiniciar(); }
    void TearDown() override { A::reiniciar(); }
};

TEST_F(RelojAmbiente, SimulatedHourMovesInWholeMinutesAndWrapsAtMidnight) {
    struct Caso {
        int64_t minutos;
        double segundos;
        double hora;
    };
    const Caso casos[] = {
        {720, 0.0, 12.0},
        {720, 59.9, 12.0},
        {720, 60.0, 12.0 + 1.0 / 60.0},
        {1439, 60.0, 0.0},
        {1439, 59.0, 1439.0 / 60.0},
        {0, 86400.0, 0.0},            // a whole day later
        {0, 86400.0 + 90.0, 1.0 / 60.0},
        {390, 3600.0, 7.5},
    };
    for (const Caso& caso : casos) {
        A::reiniciar();
        A::minutos_manual = caso.minutos;
        A::avanzar(0.0);
        A::avanzar(caso.segundos);
        const double hora = A::hora_simulada();
        EXPECT_NEAR(hora, caso.hora, 1e-9) << caso.minutos << " + " << caso.segundos;
        EXPECT_GE(hora, 0.0);
        EXPECT_LT(hora, 24.0);
    }
}

TEST_F(RelojAmbiente, OnlyGameTimeAdvancesTheSimulatedClock) {
    A::avanzar(30.0);
    A::avanzar(-50.0);  // a bad step does not run it back
    A::avanzar(std::numeric_limits<double>::quiet_NaN());
    A::avanzar(std::numeric_limits<double>::infinity());
    EXPECT_EQ(A::segundos_simulados, 30.0);
    // The real clock stops the simulated seconds; turning it off again
    // restarts the simulated clock at its start minute.
    A::hora_real = true;
    A::avanzar(600.0);
    EXPECT_EQ(A::segundos_simulados, 0.0);
    A::hora_real = false;
    A::avanzar(0.0);
    EXPECT_EQ(A::hora_simulada(), 12.0);
}

TEST_F(RelojAmbiente, RandomStartUsesTheDrawnMinute) {
    A::hora_aleatoria = true;
    A::avanzar(0.0);
    ASSERT_GE(A::minutos_sorteados, 0);
    ASSERT_LE(A::minutos_sorteados, 1439);
    EXPECT_DOUBLE_EQ(A::hora_simulada(), static_cast<double>(A::minutos_sorteados) / 60.0);
    // Changing the manual minute with the random start on draws again (it may repeat).
    A::segundos_simulados = 120.0;
    A::minutos_manual = 10;
    A::sincronizar_reloj();
    EXPECT_EQ(A::segundos_simulados, 0.0);
}

TEST_F(RelojAmbiente, SnapshotContinuesTheClockAfterTheSettingsComeBack) {
    A::minutos_manual = 600;
    A::avanzar(0.0);
    A::avanzar(150.0);
    const engine::Dictionary foto = A::capturar_reloj();
    EXPECT_EQ(foto.get_string("firma"), "false:false:600");
    const double hora = A::hora_simulada();

    A::minutos_manual = 900;  // the options screen changes the start time
    A::actualizar();
    EXPECT_EQ(A::segundos_simulados, 0.0);
    A::minutos_manual = 600;  // discard: settings back, then the clock
    A::restaurar_reloj(foto);
    EXPECT_EQ(A::hora_simulada(), hora);
    A::avanzar(60.0);
    EXPECT_NEAR(A::hora_simulada(), hora + 1.0 / 60.0, 1e-9);
}

TEST_F(RelojAmbiente, CloudAndWindFollowTheSettingsOrTheEpisodes) {
    struct Caso {
        const char* nombre;
        bool nubes_aleatorias;
        int64_t meteorologia;
        bool episodio;
        double nubes;
    };
    const Caso casos[] = {
        {"random clouds, no episode", true, A::NUBLADO, false, 0.0},
        {"random clouds in an episode", true, A::DESPEJADO, true, 0.9},
        {"cloudy 30 %", false, A::NUBLADO, true, 0.3},
        {"clear", false, A::DESPEJADO, true, 0.0},
    };
    for (const Caso& caso : casos) {
        A::reiniciar();
        A::nubes_aleatorias = caso.nubes_aleatorias;
        A::meteorologia = caso.meteorologia;
        A::porcentaje_nubes = 30.0;
        A::resultado_meteorologico = {{"activo", caso.episodio}, {"nubosidad", 0.9}, {"viento", 0.5}};
        EXPECT_NEAR(A::nubosidad_coordinada(), caso.nubes, 1e-12) << caso.nombre;
    }

    A::reiniciar();
    A::resultado_meteorologico = {{"activo", true}, {"viento", 0.5}};
    EXPECT_EQ(A::viento_coordinado(), 0.0);  // wind off
    A::viento_activo = true;
    EXPECT_DOUBLE_EQ(A::viento_coordinado(), 0.4);  // manual 40 %
    A::viento_aleatorio = true;
    EXPECT_DOUBLE_EQ(A::viento_coordinado(), 0.5);
    A::resultado_meteorologico = {{"activo", false}, {"viento", 0.5}};
    EXPECT_EQ(A::viento_coordinado(), 0.0);
}

TEST_F(RelojAmbiente, EffectFactorAndManualMainKind) {
    A::reiniciar_meteorologia(3);
    A::lluvia_activa = true;
    A::lluvia_aleatoria = true;
    A::niebla_activa = true;  // manual fog stops every episode
    const std::vector<std::string> sin_arena = {"lluvia", "tormenta", "niebla", "calor"};
    EXPECT_TRUE(A::manual_principal_activo(sin_arena));
    A::niebla_activa = false;
    EXPECT_EQ(A::fuentes_meteorologicas_aleatorias(), std::vector<std::string>{"lluvia"});

    A::actualizar_meteorologia(0.0, sin_arena);
    A::actualizar_meteorologia(420.0, sin_arena);  // past the longest first calm
    ASSERT_TRUE(A::resultado_meteorologico.get_bool("activo"));
    EXPECT_EQ(A::factor_efecto("lluvia"), 1.0);
    EXPECT_EQ(A::factor_efecto("tormenta"), 0.0);  // off
    A::tormenta_activa = true;
    EXPECT_EQ(A::factor_efecto("tormenta"), 1.0);  // manual: always 1
    // An off kind counts for nothing even as the running episode's main kind.
    A::tormenta_activa = false;
    A::lluvia_activa = false;
    EXPECT_EQ(A::coordinador().factor("lluvia"), 1.0);
    EXPECT_EQ(A::factor_efecto("lluvia"), 0.0);

    // Manual sand counts only where the level has sand.
    A::arena_activa = true;
    EXPECT_TRUE(A::manual_principal_activo());
    EXPECT_FALSE(A::manual_principal_activo(sin_arena));
    EXPECT_TRUE(A::manual_principal_activo({"arena"}));
}

TEST_F(RelojAmbiente, NonFiniteSettingsTakeTheirDefaultBeforeTheClamp) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    A::latitud = nan;
    A::longitud = -inf;
    A::porcentaje_nubes = inf;
    A::porcentaje_viento = nan;
    A::porcentaje_lluvia = -inf;
    A::porcentaje_tormenta = 250.0;
    A::direccion_viento_manual = inf;
    A::minutos_manual = 5000;
    A::actualizar();
    EXPECT_EQ(A::latitud, 0.0);
    EXPECT_EQ(A::longitud, 0.0);
    EXPECT_EQ(A::porcentaje_nubes, 75.0);  // not 100
    EXPECT_EQ(A::porcentaje_viento, 40.0);
    EXPECT_EQ(A::porcentaje_lluvia, 50.0);  // not 0
    EXPECT_EQ(A::porcentaje_tormenta, 100.0);
    EXPECT_EQ(A::direccion_viento_manual, 20.0);
    EXPECT_EQ(A::minutos_manual, 1439);
    A::direccion_viento_manual = 360.0;  // a full turn is 0, never 360
    A::actualizar();
    EXPECT_EQ(A::direccion_viento_manual, 0.0);
}

}  // namespace
