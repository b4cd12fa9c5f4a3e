// The small records other subsystems build on: loot rules, experience curve,
// coordinates, character sheets and the environment resets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "engine/resources/package.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/coordinador_meteorologico.h"
#include "scripts/environment/posicion_solar.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/reglas_botin.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/support/scene_fixture.h"

namespace {

TEST(ReglasBotin, AmountIsTheWholePartPlusAChanceOfTheFraction) {
    engine::RandomNumberGenerator rng(3);
    // The state is kept before the calls below, so comparing it afterwards shows whether one of
    // them consumed a draw.
    const uint64_t estado = rng.state();
    // No draw for a rate without fraction, nor for a rate that gives nothing.
    EXPECT_EQ(ReglasBotin::cantidad(2.0, rng), 2);
    EXPECT_EQ(ReglasBotin::cantidad(0.0, rng), 0);
    EXPECT_EQ(ReglasBotin::cantidad(-1.0, rng), 0);
    // Infinity and NaN must be caught before the conversion to an integer, which C++ leaves
    // undefined for them; both count as no loot.
    EXPECT_EQ(ReglasBotin::cantidad(std::numeric_limits<double>::infinity(), rng), 0);
    EXPECT_EQ(ReglasBotin::cantidad(std::nan(""), rng), 0);
    // 3.000000001 snaps to 3.
    EXPECT_EQ(ReglasBotin::cantidad(3.000000001, rng), 3);
    EXPECT_EQ(rng.state(), estado);

    // `rng` is still at its starting state here, so a second generator with the same seed yields
    // the very draw that the next call will take.
    engine::RandomNumberGenerator copia(3);
    const double tirada = copia.randf();
    // The whole part of 1.4 is certain and the 0.4 left over is a chance: a draw of 0.3 gives 2, a
    // draw of 0.4 or more gives 1.
    EXPECT_EQ(ReglasBotin::cantidad(1.4, rng), tirada < 0.4 ? 2 : 1);
    EXPECT_NE(rng.state(), estado);
    int unos = 0;
    // With no whole part, each call gives 0 or 1, so the sum counts the ones. Over 2000 draws the
    // standard deviation of the share is about 0.01, so 0.04 is a wide margin, and the fixed seed
    // makes the run repeatable.
    for (int i = 0; i < 2000; ++i) unos += ReglasBotin::cantidad(0.25, rng);
    EXPECT_NEAR(unos / 2000.0, 0.25, 0.04);
}

TEST(ConfigProgresion, FirstRequirementDoublesPerPhaseWithinItsLimits) {
    const ConfigProgresion config;
    EXPECT_EQ(config.requisito_inicial_fase(1), 50);
    // A phase below the first gets the first phase's requirement instead of a halved one.
    EXPECT_EQ(config.requisito_inicial_fase(0), 50);
    // Phase 3 is two doublings after the first: 50, 100, 200.
    EXPECT_EQ(config.requisito_inicial_fase(3), 200);
    // 199 doublings of 50 overflow an integer by far, so the result has to stop at the limit.
    EXPECT_EQ(config.requisito_inicial_fase(200), ConfigProgresion::LIMITE_REQUISITO);
    ConfigProgresion pequena;
    pequena.requisito_inicial = 0;
    // Zero stays zero however often it is doubled; the lower limit of 1 keeps the requirement
    // positive.
    EXPECT_EQ(pequena.requisito_inicial_fase(4), 1);
    ConfigProgresion fraccion;
    fraccion.factor_requisito_fase = 1.5;
    // 50 * 1.5 is exactly 75, so rounding first matters in phase 3, where 75 * 1.5 gives 112.5.
    EXPECT_EQ(fraccion.requisito_inicial_fase(2), 75);
    EXPECT_EQ(fraccion.requisito_inicial_fase(3), 113);  // 112.5 rounded up
}

TEST(DatosDelPaquete, LootRulesProgressionAndSheetsLoad) {
    engine::Package::reset();  // the build's own package
    const auto reglas = ReglasBotin::cargar(ReglasBotin::RUTA);
    EXPECT_EQ(reglas->probabilidad_moneda, 1.0);
    // Crystal loot tuned for the ten-phase run (the defaults are 0.4, 0.4, 1).
    EXPECT_EQ(reglas->probabilidad_cristal_arma, 1.2);
    EXPECT_EQ(reglas->probabilidad_cristal_personaje, 1.2);
    EXPECT_EQ(reglas->cristales_por_caida, 3);
    const auto progresion = ConfigProgresion::cargar(ConfigProgresion::RUTA);
    EXPECT_EQ(progresion->requisito_inicial, 50);
    EXPECT_EQ(progresion->multiplicador_inicial, 1.0);
    EXPECT_EQ(progresion->factor_requisito_fase, 2.0);
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        const auto ficha = PersonajeUI::cargar(std::string("assets/ui/personajes/") + id);
        ASSERT_TRUE(ficha) << id;
        EXPECT_EQ(ficha->id, id);
        EXPECT_FALSE(ficha->nombre.empty());
    }
    // An id without a sheet gives null, so a caller has to test the pointer before reading it.
    EXPECT_EQ(PersonajeUI::cargar("assets/ui/personajes/robot"), nullptr);
    engine::Package::reset();
}

TEST(PosicionSolar, CoordinatesMustBeFiniteNumbersInRange) {
    using engine::Variant;
    const double inf = std::numeric_limits<double>::infinity();
    // Both ends of each range are valid and an integer is as good as a double. Null, the text "40"
    // and `true` are refused, although the last two could be converted to a number in range.
    struct Caso {
        Variant latitud;
        Variant longitud;
        bool valida;
    } casos[] = {
        {Variant(40.4), Variant(-3.7), true},
        {Variant(int64_t{90}), Variant(int64_t{-180}), true},
        {Variant(-90.0), Variant(180.0), true},
        {Variant(90.0001), Variant(0.0), false},
        {Variant(0.0), Variant(-180.5), false},
        {Variant(inf), Variant(0.0), false},
        {Variant(0.0), Variant(std::nan("")), false},
        {Variant(), Variant(0.0), false},
        {Variant("40"), Variant(0.0), false},
        {Variant(true), Variant(0.0), false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(PosicionSolar::coordenadas_validas(caso.latitud, caso.longitud), caso.valida)
            << caso.latitud.to_debug_string() << ", " << caso.longitud.to_debug_string();
}

// The clock and weather settings are static and outlive a test, so these tests reset them at the
// start, to begin from the defaults, and again at the end, to leave nothing behind.
TEST(AmbienteJuego, ClockRestartsOnlyWhenItsSettingsChangeOrOnReset) {
    AmbienteJuego::reiniciar();
    AmbienteJuego::sincronizar_reloj();
    // The signature records the settings the clock was last started with; its last part is the
    // manual time in minutes, 720 after a reset.
    EXPECT_EQ(AmbienteJuego::firma_reloj, "false:false:720");
    AmbienteJuego::segundos_simulados = 90.0;
    // No setting has changed, so the signature still matches and the 90 simulated seconds survive
    // the call.
    AmbienteJuego::sincronizar_reloj();
    EXPECT_EQ(AmbienteJuego::segundos_simulados, 90.0);
    AmbienteJuego::reiniciar_reloj();
    EXPECT_EQ(AmbienteJuego::segundos_simulados, 0.0);
    // -1 says that no time has been drawn, which is the case while the random hour is off.
    EXPECT_EQ(AmbienteJuego::minutos_sorteados, -1);

    AmbienteJuego::hora_aleatoria = true;
    // A value other than zero, so that the restart is seen to clear it.
    AmbienteJuego::segundos_simulados = 5.0;
    AmbienteJuego::reiniciar_reloj();
    EXPECT_EQ(AmbienteJuego::segundos_simulados, 0.0);
    // A drawn time is a minute of the day, from 0 to 24 * 60 - 1 = 1439.
    EXPECT_GE(AmbienteJuego::minutos_sorteados, 0);
    EXPECT_LE(AmbienteJuego::minutos_sorteados, 1439);
    AmbienteJuego::reiniciar();
}

TEST(AmbienteJuego, WeatherRestartTakesTheSeedOrDrawsOne) {
    AmbienteJuego::reiniciar();
    // An entry left from earlier weather: the restart has to replace the result, not add to it, or
    // "activo" would still read true below.
    AmbienteJuego::resultado_meteorologico.set("activo", true);
    AmbienteJuego::reiniciar_meteorologia(42);
    const uint64_t sembrado = AmbienteJuego::coordinador().rng.state();
    EXPECT_TRUE(AmbienteJuego::resultado_meteorologico.get_bool("inactivo"));
    EXPECT_FALSE(AmbienteJuego::resultado_meteorologico.get_bool("activo"));
    AmbienteJuego::reiniciar_meteorologia(42);
    // The same seed brings the generator back to the same state, which makes a weather run
    // repeatable.
    EXPECT_EQ(AmbienteJuego::coordinador().rng.state(), sembrado);
    AmbienteJuego::reiniciar_meteorologia();
    const uint64_t primera = AmbienteJuego::coordinador().rng.state();
    // Without an argument each restart picks its own seed, so two in a row leave the generator in
    // different states.
    AmbienteJuego::reiniciar_meteorologia();
    EXPECT_NE(AmbienteJuego::coordinador().rng.state(), primera);
    AmbienteJuego::reiniciar();
    EXPECT_EQ(AmbienteJuego::minutos_manual, 720);
    EXPECT_EQ(AmbienteJuego::porcentaje_nubes, 75.0);
    EXPECT_EQ(AmbienteJuego::porcentaje_viento, 40.0);
    EXPECT_EQ(AmbienteJuego::direccion_viento_manual, 20.0);
    EXPECT_EQ(AmbienteJuego::porcentaje_lluvia, 50.0);
}

// An environment controller that counts its refreshes.
class ControlDePrueba : public engine::Node, public ControlAmbiente {
public:
    int refrescos = 0;
    void actualizar() override { ++refrescos; }
    // Saving and restoring variations plays no part in these tests, so both overrides do nothing.
    engine::Dictionary capturar_variaciones() const override { return {}; }
    void restaurar_variaciones(const engine::Dictionary&) override {}
};

TEST(AmbienteJuego, UpdateSyncsTheClockAndRefreshesEveryController) {
    AmbienteJuego::reiniciar();
    AmbienteJuego::actualizar();  // no scene graph: only the clock
    EXPECT_EQ(AmbienteJuego::firma_reloj, "false:false:720");
    juego_test::SceneHarness escena;
    auto* primero = escena.add<ControlDePrueba>();
    auto* segundo = escena.add<ControlDePrueba>();
    // Same type and same scene, but left out of the group: it shows that the refresh goes by group
    // membership.
    auto* fuera = escena.add<ControlDePrueba>();
    primero->add_to_group(AmbienteJuego::GRUPO_CONTROLES);
    segundo->add_to_group(AmbienteJuego::GRUPO_CONTROLES);
    AmbienteJuego::segundos_simulados = 30.0;
    // Changing the manual time alters the signature, so the next update restarts the clock and the
    // 30 seconds set above drop to 0.
    AmbienteJuego::minutos_manual = 600;
    AmbienteJuego::actualizar();
    EXPECT_EQ(AmbienteJuego::segundos_simulados, 0.0);
    EXPECT_EQ(primero->refrescos, 1);
    EXPECT_EQ(segundo->refrescos, 1);
    EXPECT_EQ(fuera->refrescos, 0);
    AmbienteJuego::reiniciar();
}

}  // namespace
