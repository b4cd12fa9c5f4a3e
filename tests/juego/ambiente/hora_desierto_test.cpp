// The environment controller in a small scene: day values, fog table, sky
// step rule, pause and replay, snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/math_util.h"
#include "engine/os/os.h"
#include "engine/render/environment.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/scene/node3d.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/coordinador_meteorologico.h"
#include "scripts/environment/direccion_viento.h"
#include "scripts/environment/efecto_meteorologico.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/nubes_oeste.h"
#include "scripts/environment/posicion_solar.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/variacion_meteorologica.h"
#include "tests/support/scene_fixture.h"

namespace {

using A = AmbienteJuego;
using engine::Color;
using engine::Vector3;

// A weather effect that only holds a strength and counts its refreshes.
class EfectoDePrueba : public efecto_meteorologico {
public:
    int refrescos = 0;
    void actualizar() override { ++refrescos; }
};

// A small level for one test, driven frame by frame through the harness. The raw pointers refer to
// nodes added to the harness's tree and are not deleted here, so they must not be used once the
// Escena is gone. arena stays null when the level is built without sand.
struct Escena {
    juego_test::SceneHarness harness;
    engine::WorldEnvironment* entorno = nullptr;
    engine::DirectionalLight3D* sol = nullptr;
    nubes_oeste* cupula = nullptr;
    hora_desierto* hora = nullptr;
    EfectoDePrueba* tormenta = nullptr;
    EfectoDePrueba* arena = nullptr;
    EfectoDePrueba* niebla = nullptr;
    EfectoDePrueba* lluvia = nullptr;
    std::shared_ptr<engine::ShaderMaterial> cielo_original;

    // niebla_base decides whether the environment starts with fog on; the base density, color and
    // energy are set either way, because the fog rules fall back on them. hora is added last and
    // one frame is then stepped, so its preparation meets a complete level.
    explicit Escena(bool niebla_base = true, bool con_arena = true) {
        auto* raiz = harness.add<engine::Node3D>("Partida");
        sol = raiz->add_child<engine::DirectionalLight3D>("SolTarde");
        auto env = std::make_shared<engine::Environment>();
        env->sky = std::make_shared<engine::Sky>();
        cielo_original = std::make_shared<engine::ShaderMaterial>();
        env->sky->sky_material = cielo_original;
        env->fog_enabled = niebla_base;
        env->fog_density = 0.005;
        env->fog_light_color = Color(0.8, 0.7, 0.6);
        env->fog_light_energy = 0.85;
        env->fog_sky_affect = 0.0;
        entorno = raiz->add_child<engine::WorldEnvironment>("Ambiente");
        entorno->environment = env;
        cupula = raiz->add_child<nubes_oeste>();
        cupula->material_override = std::make_shared<engine::ShaderMaterial>();
        // Each effect hangs from the dome and gets its name and its own VariacionMeteorologica
        // before any frame runs. cupula is captured by reference, so the lambda may only be called
        // once the dome exists.
        auto efecto = [&](const char* nombre) {
            auto* e = cupula->add_child<EfectoDePrueba>();
            e->set_name(nombre);
            e->variacion = std::make_shared<VariacionMeteorologica>(45.0, 120.0);
            return e;
        };
        lluvia = efecto("LluviaDesierto");
        tormenta = efecto("TormentaDesierto");
        if (con_arena) arena = efecto("ArenaDesierto");
        niebla = efecto("NieblaDesierto");
        hora = cupula->add_child<hora_desierto>();
        harness.step_frames(1);  // the deferred preparation
    }

    // Reads the material hora works on, not cielo_original. It dereferences hora->cielo, so it
    // needs a level whose preparation has succeeded.
    engine::ShaderMaterial& cielo() const { return *hora->cielo; }
    double cielo_real(const char* nombre) const { return cielo().get_shader_parameter(nombre).as_float(); }
    engine::Environment& ambiente() const { return *entorno->environment; }
};

// The settings of AmbienteJuego are static and outlive a test. Resetting them on both sides keeps
// a manual hour or an active storm from leaking into the next case. Tests that build several
// scenes reset again between them.
class HoraDesierto : public ::testing::Test {
protected:
    void SetUp() override { A::reiniciar(); }
    void TearDown() override { A::reiniciar(); }
};

// Compares the three color channels only; alpha is not checked. The name in que tells which case
// of a table failed.
void esperar_color(const Color& c, const Color& esperado, const char* que) {
    EXPECT_NEAR(c.r, esperado.r, 1e-4) << que;
    EXPECT_NEAR(c.g, esperado.g, 1e-4) << que;
    EXPECT_NEAR(c.b, esperado.b, 1e-4) << que;
}

// The expected directions fit a circle of 15 degrees per hour that starts at 6:00: 9:00 is 45
// degrees, hence (0.7071, 0.7071, 0). Sun energy is 1.1 times the height, 0.7778 at 9:00 and 0 on
// the horizon. Ambient energy runs from 0.35 to 0.7 with dia: 0.35 + 0.35 x 0.2858 = 0.4500 at
// sunrise.
TEST_F(HoraDesierto, DayValuesOfTheEquatorialCycle) {
    struct Caso {
        double hora;
        Vector3 direccion;
        double dia, crepusculo, energia, ambiente_energia;
    };
    const Caso casos[] = {
        {6.0, {1, 0, 0}, 0.2858, 0.9767, 0.0, 0.4500},
        {12.0, {0, 1, 0}, 1.0, 0.0, 1.1, 0.7},
        {18.0, {-1, 0, 0}, 0.2858, 0.9767, 0.0, 0.4500},
        {0.0, {0, -1, 0}, 0.0, 0.0, 0.0, 0.35},
        {24.0, {0, -1, 0}, 0.0, 0.0, 0.0, 0.35},  // wraps onto midnight
        {9.0, {std::sqrt(0.5), std::sqrt(0.5), 0}, 1.0, 0.0, 1.1 * std::sqrt(0.5), 0.7},
    };
    for (const Caso& caso : casos) {
        const Vector3 d = hora_desierto::direccion_ecuatorial(caso.hora);
        EXPECT_NEAR(d.distance_to(caso.direccion), 0.0, 1e-9) << caso.hora;
        const hora_desierto::Valores v = hora_desierto::valores_direccion(d);
        // Figures written with four decimals are compared to 1e-4; those given by an exact
        // expression, such as the sun energy, to 1e-9.
        EXPECT_NEAR(v.dia, caso.dia, 1e-4) << caso.hora;
        EXPECT_NEAR(v.crepusculo, caso.crepusculo, 1e-4) << caso.hora;
        EXPECT_NEAR(v.energia, caso.energia, 1e-9) << caso.hora;
        EXPECT_NEAR(v.ambiente_energia, caso.ambiente_energia, 1e-4) << caso.hora;
    }
    esperar_color(hora_desierto::valores_direccion({0, 1, 0}).color_sol, Color(1, 0.96, 0.86), "noon sun");
    esperar_color(hora_desierto::valores_direccion({1, 0, 0}).color_sol, Color(1, 0.5, 0.25), "sunrise sun");
}

TEST_F(HoraDesierto, SunShowsFromAbout0534ToAbout1826) {
    Escena e;
    struct Caso {
        int minutos;
        bool visible;
    };
    // The cases stand a minute either side of each limit: 333 is 05:33 and 335 is 05:35, 1105 is
    // 18:25 and 1107 is 18:27. The sun shows while still slightly under the horizon: its height at
    // 05:35 is sin(-6.25 degrees), about -0.109, and at 05:33 about -0.118.
    const Caso casos[] = {{333, false}, {335, true}, {720, true}, {1105, true}, {1107, false}, {0, false}};
    for (const Caso& caso : casos) {
        A::minutos_manual = caso.minutos;
        // The new minute takes effect inside this call, so the light can be checked without
        // stepping a frame.
        A::actualizar();
        EXPECT_EQ(e.sol->is_visible(), caso.visible) << caso.minutos;
    }
    // At noon the light shines straight down and the ambient is full.
    A::minutos_manual = 720;
    A::actualizar();
    EXPECT_NEAR(e.sol->light_energy, 1.1, 1e-9);
    EXPECT_NEAR(e.ambiente().ambient_light_energy, 0.7, 1e-9);
    const Vector3 brilla = e.sol->get_global_basis().z * -1.0;  // along local -z
    EXPECT_NEAR(brilla.y, -1.0, 1e-6);
    // Hours wrap half-open: never exactly 24.
    for (double valor : {-1e-17, 24.0, 48.0, -24.0}) {
        // The tiny negative is the hard case: -1e-17 + 24 rounds to exactly 24.0 in a double, so
        // wrapping by one addition would leave 24 instead of 0.
        e.hora->aplicar_visual(valor, hora_desierto::direccion_ecuatorial(valor));
        EXPECT_EQ(e.hora->hora, 0.0) << valor;
    }
    EXPECT_NE(e.entorno->environment.get(), nullptr);
    EXPECT_NE(e.hora->cielo, e.cielo_original) << "the level works on its own copy";
}

TEST_F(HoraDesierto, StormAtNoonDimsTheSunAsTheTableSays) {
    Escena e;
    e.tormenta->intensidad = 1.0;
    // The weather values approach their goals over time; 300 frames let cloud cover, rain and wind
    // arrive before they are compared.
    e.harness.step_frames(5 * 60);
    EXPECT_NEAR(e.hora->clima->nubosidad(), 1.0, 1e-12);
    EXPECT_NEAR(e.hora->lluvia->valor, 0.85, 1e-12);
    EXPECT_NEAR(e.hora->viento->valor, 0.6, 1e-12);
    // Two factors dim the noon energy of 1.1: 0.18 under full cloud cover, and 0.6175, which
    // equals 1 - 0.45 x 0.85 with the rain value checked above. The product is about 0.1223.
    EXPECT_NEAR(e.sol->light_energy, 1.1 * 0.18 * 0.6175, 1e-4);
}

TEST_F(HoraDesierto, FogTable) {
    struct Caso {
        const char* nombre;
        bool base;
        double arena, niebla;
        bool activa;
        double densidad;
        Color color;
        double energia;
        double cielo;
    };
    const Color base_color(0.8, 0.7, 0.6);
    // With both at full strength the sum 0.09 is cut to 0.065, but the color still mixes by uncut
    // shares: 0.035 / 0.09, about 39 percent fog color. Half fog gives 0.035 x 0.5 = 0.0175. A
    // trace of 0.0005 is too little to switch the fog on: density stays at the base value, while
    // color and sky share already follow the strength.
    const Caso casos[] = {
        {"nothing", true, 0, 0, true, 0.005, base_color, 0.85, 0.0},
        {"sand only, no base fog", false, 1, 0, true, 0.055, Color(0.62, 0.49, 0.32), 0.85, 1.0},
        {"sand and fog: capped", true, 1, 1, true, 0.005 + 0.065, Color(0.62, 0.49, 0.32).lerp(Color(0.66, 0.73, 0.8), 0.035 / 0.09), 0.85, 1.0},
        {"pure fog, half", false, 0, 0.5, true, 0.0175, base_color.lerp(Color(0.66, 0.73, 0.8), 0.5), 0.85, 0.5},
        {"a trace of sand", false, 0.0005, 0, false, 0.005, base_color.lerp(Color(0.62, 0.49, 0.32), 0.0005), 0.85, 0.0005},
    };
    for (const Caso& caso : casos) {
        // SetUp runs once for the whole test, so each row has to start from reset settings itself.
        A::reiniciar();
        Escena e(caso.base);
        // Passes the strengths straight in, so the table does not depend on the effects or on how
        // long a transition takes.
        e.hora->aplicar_visual(12.0, {0, 1, 0}, caso.arena, caso.niebla);
        const engine::Environment& amb = e.ambiente();
        EXPECT_EQ(amb.fog_enabled, caso.activa) << caso.nombre;
        EXPECT_NEAR(amb.fog_density, caso.densidad, 1e-9) << caso.nombre;
        esperar_color(amb.fog_light_color, caso.color, caso.nombre);
        EXPECT_NEAR(amb.fog_light_energy, caso.energia, 1e-9) << caso.nombre;
        EXPECT_NEAR(amb.fog_sky_affect, caso.cielo, 1e-9) << caso.nombre;
    }
}

TEST_F(HoraDesierto, SkyCloudsMoveInStepsAndLandOnTheGoalWhilePausedTheHourStands) {
    Escena e;
    EXPECT_EQ(e.cielo_real("nubosidad"), 0.0);
    const double hora = e.hora->hora;
    // Paused before the rain is switched on, so the whole transition happens during the pause:
    // weather changes still show while the hour does not move.
    e.harness.tree().set_paused(true);
    A::lluvia_activa = true;
    A::porcentaje_lluvia = 100.0;
    A::actualizar();
    // Starts with the 0.0 checked above, so the first jump is measured like the others. Only
    // values that differ from the last one are added.
    std::vector<double> enviados = {0.0};
    for (int i = 0; i < 5 * 60; ++i) {
        e.harness.step_frames(1);
        const double ahora = e.cielo_real("nubosidad");
        if (ahora != enviados.back()) enviados.push_back(ahora);
    }
    EXPECT_EQ(e.hora->lluvia->valor, 1.0) << "rain at full strength within 4 s";
    EXPECT_EQ(e.hora->hora, hora) << "the hour stands still while paused";
    // At least a start, one value between and the goal; with fewer, the loop below would check
    // nothing.
    ASSERT_GE(enviados.size(), 3u);
    EXPECT_EQ(enviados.back(), 0.9) << "lands on the exact goal";
    // The last jump is left out because it covers whatever remains to 0.9 and may be shorter than
    // 0.05. The 1e-12 allows for rounding in the subtraction.
    for (std::size_t i = 1; i + 1 < enviados.size(); ++i)
        EXPECT_GE(enviados[i] - enviados[i - 1], 0.05 - 1e-12) << i;
    EXPECT_EQ(e.cielo_real("oscuridad_lluvia"), 1.0);
    // The dome hears every application.
    EXPECT_EQ(e.hora->nubes->get_shader_parameter("nubosidad").as_float(), 0.9);
}

TEST_F(HoraDesierto, ClockAndEpisodesRunOnlyWhenNotPausedNorReplaying) {
    Escena e;
    A::lluvia_activa = true;
    A::lluvia_aleatoria = true;
    A::reiniciar_meteorologia(5);
    A::actualizar();
    const double calma = A::coordinador().restante;
    const double segundos = A::segundos_simulados;  // the first frame's
    e.harness.tree().set_paused(true);
    e.harness.step_frames(120);
    EXPECT_EQ(A::segundos_simulados, segundos);
    EXPECT_EQ(A::coordinador().restante, calma);
    e.harness.tree().set_paused(false);
    // A death replay is marked by this tree meta without pausing the tree, so the clock has to
    // respect it separately.
    e.harness.tree().set_meta("repeticion_muerte", true);
    e.harness.step_frames(120);
    EXPECT_EQ(A::segundos_simulados, segundos);
    e.harness.tree().set_meta("repeticion_muerte", false);
    // 120 frames of 0.5 s make the 60 s expected below.
    e.harness.step_frames(120, 0.5);
    EXPECT_NEAR(A::segundos_simulados, segundos + 60.0, 1e-9);
    // The countdown follows the same seconds as the clock. This holds only while the first calm
    // outlasts the 60 s; an episode starting sooner would change what restante counts.
    EXPECT_NEAR(A::coordinador().restante, calma - 60.0, 1e-6);
    EXPECT_NEAR(e.hora->hora, 12.0 + 1.0 / 60.0, 1e-9);
    // The dome drifts with the wind only while the game runs.
    EXPECT_GT(e.cupula->tiempo, 59.9);
}

TEST_F(HoraDesierto, RealClockWithALocationPlacesTheTrueSun) {
    Escena e;
    A::hora_real = true;
    A::usar_ubicacion = true;
    A::ubicacion_valida = true;
    A::latitud = 40.4;
    A::longitud = -3.7;
    // The current Unix time cut down to a whole minute, the resolution at which the sun's
    // direction is compared.
    const auto minuto = [] { return static_cast<int64_t>(std::floor(engine::OS::unix_time() / 60.0)) * 60; };
    const int64_t antes = minuto();
    A::actualizar();
    const int64_t despues = minuto();
    const Vector3 d = e.hora->direccion_actual;
    // The minute may turn while actualizar runs, so the direction may match the minute read before
    // the call or the one read after it.
    const bool coincide = d.distance_to(PosicionSolar::direccion(antes, 40.4, -3.7)) < 1e-9 ||
                          d.distance_to(PosicionSolar::direccion(despues, 40.4, -3.7)) < 1e-9;
    EXPECT_TRUE(coincide);
    const engine::DateTime local = engine::OS::local_datetime();
    // With a location the direction comes from PosicionSolar, but hora remains the local clock
    // time. The local time is read after the update, so it may be one minute ahead.
    EXPECT_NEAR(e.hora->hora, local.hour + local.minute / 60.0, 1.0 / 60.0 + 1e-9);
}

TEST_F(HoraDesierto, ReplaySnapshotsShowWithoutDisturbingTheLiveState) {
    A::reiniciar();
    // A controller outside any scene: capturing must work before preparation, on its initial
    // values.
    hora_desierto sola;
    const engine::Dictionary inicial = sola.capturar_estado();
    EXPECT_LT(inicial.get("direccion").as_vector3().distance_to(Vector3(0, 1, 0)), 1e-12)
        << "12:00 before anything applied";

    Escena e;
    e.arena->intensidad = 0.3;
    const engine::Dictionary foto = {{"hora", 18.5}, {"direccion", hora_desierto::direccion_ecuatorial(18.5)},
                                     {"nubosidad", 0.62}, {"lluvia", 0.4}, {"arena", 0.7}, {"niebla", 0.1}};
    // The snapshot has no wind direction, and restoring accepts that. Its values show at once,
    // without the gradual approach of live weather.
    e.hora->restaurar_estado(foto);
    EXPECT_EQ(e.cielo_real("nubosidad"), 0.62);
    EXPECT_EQ(e.cielo_real("oscuridad"), 0.62);
    EXPECT_EQ(e.cielo_real("oscuridad_lluvia"), 0.4);
    EXPECT_EQ(e.hora->hora, 18.5);
    // The added part, 0.0385 + 0.0035 = 0.042, stays under the cap of 0.065, giving 0.047.
    EXPECT_NEAR(e.ambiente().fog_density, 0.005 + 0.055 * 0.7 + 0.035 * 0.1, 1e-9);
    EXPECT_EQ(e.hora->clima->nubosidad(), 0.0) << "live cloud cover back";
    EXPECT_EQ(e.hora->lluvia->valor, 0.0);
    const engine::Dictionary vuelta = e.hora->capturar_estado();
    // Sand is captured from the live effect, 0.3, not from the 0.7 just shown, whereas the hour
    // stays the one restored.
    EXPECT_EQ(vuelta.get_real("arena"), 0.3);
    EXPECT_EQ(vuelta.get_real("hora"), 18.5);
    EXPECT_TRUE(vuelta.has("direccion_viento"));
}

// The replay writes each sample's state into a dictionary a sample used
// before: whatever that held (an older state, other keys, other types), it
// ends equal to a fresh capture, key order included.
TEST_F(HoraDesierto, ASnapshotWrittenInPlaceEqualsAFreshOne) {
    Escena e;
    e.arena->intensidad = 0.3;
    e.hora->restaurar_estado({{"hora", 18.5}, {"nubosidad", 0.62}, {"lluvia", 0.4}});
    const engine::Dictionary fresca = e.hora->capturar_estado();
    // Lists the keys in iteration order, so that order is checked apart from the equality of the
    // dictionaries.
    auto claves = [](const engine::Dictionary& d) {
        std::vector<std::string> k;
        for (const auto& [clave, valor] : d) k.push_back(clave);
        return k;
    };
    engine::Dictionary otra_hora = fresca;
    otra_hora.set("hora", 3.0);
    otra_hora.set("direccion", Vector3(1, 0, 0));
    engine::Dictionary tipos = fresca;
    tipos.set("lluvia", "mucha");
    tipos.set("arena", int64_t{1});
    // In turn: nothing to reuse, the right keys with old values, the right keys with wrong types,
    // a foreign key that must vanish, and a state that already matches.
    const engine::Dictionary previas[] = {engine::Dictionary(), otra_hora, tipos, {{"otra", 1.0}}, fresca};
    for (const engine::Dictionary& previa : previas) {
        engine::Dictionary d = previa;
        e.hora->capturar_estado(d);
        EXPECT_EQ(d, fresca);
        EXPECT_EQ(claves(d), claves(fresca));
    }
}

TEST_F(HoraDesierto, DiscardSnapshotPutsTheDrawsBackAndARandomStormThroughItsFactor) {
    Escena e;
    A::tormenta_activa = true;
    A::tormenta_aleatoria = true;
    A::reiniciar_meteorologia(11);
    A::actualizar();
    // Set before the capture, so the 0.8 expected at the end has to survive in the snapshot.
    e.tormenta->variacion->objetivo = 0.8;
    const engine::Dictionary foto = A::capturar_variaciones();
    ASSERT_EQ(foto.size(), 1u);
    const engine::Dictionary coordinador = A::coordinador().capturar();

    // Moves the coordinator well past the captured moment and the next line changes the strength,
    // so the checks after the restore cannot pass on leftover values.
    A::coordinador().avanzar(5000.0, {"tormenta"}, {"tormenta"});
    e.tormenta->intensidad = 0.5;
    A::restaurar_variaciones(foto);
    EXPECT_EQ(A::coordinador().capturar(), coordinador);
    // No episode runs in the restored calm: a random storm shows nothing.
    EXPECT_EQ(e.tormenta->intensidad, 0.0);

    A::tormenta_aleatoria = false;  // manual storm: the restored target as it is
    A::restaurar_variaciones(foto);
    EXPECT_DOUBLE_EQ(e.tormenta->intensidad, 0.8);
    EXPECT_GT(e.niebla->refrescos, 0);
}

TEST_F(HoraDesierto, InertWithoutTheSunOrTheEnvironment) {
    juego_test::SceneHarness harness;
    auto* raiz = harness.add<engine::Node3D>("Partida");
    raiz->add_child<engine::DirectionalLight3D>("SolTarde");
    auto* cupula = raiz->add_child<nubes_oeste>();
    auto* hora = cupula->add_child<hora_desierto>();
    // The level has a sun but no WorldEnvironment. Sixty frames give the deferred preparation
    // ample time, and it must still not succeed nor let the simulated clock run.
    harness.step_frames(60);
    EXPECT_FALSE(hora->preparado());
    EXPECT_EQ(A::segundos_simulados, 0.0);
    A::actualizar();  // reaches it, does nothing
    EXPECT_FALSE(hora->aplicado);
    EXPECT_EQ(hora->capturar_estado().get_real("arena"), 0.0);
}

TEST_F(HoraDesierto, ALevelWithoutSandNeverHasSandEpisodes) {
    // Random sand beside random rain: only the level keeps sand out. The same
    // settings on a level with sand show a sand episode, so the watch sees one.
    for (const bool con_arena : {false, true}) {
        // Both rounds need the same starting settings, so that the sand effect is the only
        // difference between them.
        A::reiniciar();
        Escena e(true, con_arena);
        if (!con_arena)
            EXPECT_EQ(e.hora->permitidos(), (std::vector<std::string>{"lluvia", "tormenta", "niebla", "calor"}));
        A::arena_activa = true;
        A::arena_aleatoria = true;
        A::lluvia_activa = true;
        A::lluvia_aleatoria = true;
        A::reiniciar_meteorologia(2);
        A::actualizar();
        bool arena_vista = false;
        for (int minuto = 0; minuto < 60 * 20; ++minuto) {  // 20 minutes
            e.harness.step_frames(1, 1.0);
            // Sampled every simulated second, because an episode can begin and end between the
            // first and last frame. Either sign counts: the coordinator choosing sand, or sand
            // showing any strength.
            arena_vista = arena_vista || A::coordinador().principal == "arena" || e.hora->fuerza_arena() > 0.0;
        }
        // Without at least two episodes, the absence of sand would prove little.
        EXPECT_GE(A::coordinador().episodios, 2) << con_arena;
        EXPECT_EQ(arena_vista, con_arena);
    }

    // Manual sand, which the level cannot show, does not stop the random rain.
    A::reiniciar();
    Escena e(true, false);
    // arena_aleatoria stays off after the reset, which makes this sand manual; only the rain is
    // left to the episodes.
    A::arena_activa = true;
    A::lluvia_activa = true;
    A::lluvia_aleatoria = true;
    A::reiniciar_meteorologia(2);
    A::actualizar();
    e.harness.step_frames(60 * 8, 1.0);  // 8 minutes
    EXPECT_GE(A::coordinador().episodios, 1);
    EXPECT_EQ(e.hora->fuerza_arena(), 0.0);
}

}  // namespace
