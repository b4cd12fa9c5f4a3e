/*
 * Drives a GestorOleadas through waves and boss phases in a headless scene and checks what it
 * spawns, signals, logs and publishes to EstadoPartida. Tests describe waves with oleada(), hand
 * them to empezar(), which seeds, configures and starts the manager, and then advance time with
 * step(), 60 steps to the second. A watcher has to exist before the call whose signals it counts,
 * since starting already announces the first wave. aparecidos() also counts dead bodies still in
 * the container, while vivos() keeps only the living. Killing the living is what lets a wave end
 * once nothing is pending.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/oleadas/oleadas_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

using juego_test::SignalWatcher;

class GestorOleadasTest : public oleadas_test::OleadasFixture {};

// A null configuration and one without waves are refused alike: the error is logged, comenzar()
// leaves the manager inactive at wave 0, and 120 steps change nothing. The watcher lives outside
// the loop, so its final check covers both passes.
TEST_F(GestorOleadasTest, SinConfiguracionNiOleadasNoEmpiezaNada) {
    SignalWatcher iniciada(gestor->oleada_iniciada);
    for (bool con_config : {false, true}) {
        engine::LogCapture log;
        gestor->configurar(con_config ? std::make_shared<ConfigOleadas>() : nullptr, catalogo, enemigos, nullptr);
        gestor->comenzar(1);
        step(120);
        EXPECT_TRUE(log.contains("El gestor de oleadas no tiene configuración")) << con_config;
        EXPECT_FALSE(gestor->activo);
        EXPECT_EQ(gestor->oleada_actual, 0);
        EXPECT_TRUE(gestor->estadisticas_aparicion().empty());
    }
    EXPECT_FALSE(iniciada.emitted());
    EXPECT_TRUE(aparecidos().empty());
}

// The interval of 1e-9 s is far shorter than a step, so a manager that caught up on elapsed time
// would release the five enemies at once. The cap of 10 stays out of the way, which leaves the
// limit of one spawn per step as the only brake.
TEST_F(GestorOleadasTest, UnaAparicionPorPasoAunqueElIntervaloSeaMinimo) {
    empezar({oleada({{"esfera", 5}}, 1.0e-9, 10)});
    SignalWatcher aparecido(gestor->enemigo_aparecido);
    for (int paso = 1; paso <= 5; ++paso) {
        step(1);
        EXPECT_EQ(aparecidos().size(), static_cast<std::size_t>(paso));
        EXPECT_EQ(gestor->vivos.size(), static_cast<std::size_t>(paso));
    }
    // Has to be an ASSERT: the loop below indexes five recorded calls and would read past the end
    // with fewer.
    ASSERT_EQ(aparecido.count(), 5u);
    // Enemy number n is named with n + 1; spawned enemies never come back by themselves.
    for (int i = 0; i < 5; ++i) {
        auto* e = dynamic_cast<enemigo_esfera*>(std::get<1>(aparecido.calls()[i]));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::get<0>(aparecido.calls()[i]), "esfera");
        EXPECT_EQ(e->enemy_number, i + 1);
        EXPECT_EQ(e->get_name(), "esfera_" + std::to_string(i + 2));
        EXPECT_FALSE(e->respawn_automatico);
        EXPECT_EQ(e->get_parent(), enemigos);
        EXPECT_EQ(e->get_meta("escalado_fase_aplicado").as_int(), 1);
    }
    // Each enemy comes with its arrival effect, the next child of the container.
    EXPECT_EQ(enemigos->find_children_of_type<llegada_teletransporte>("*", false).size(), 5u);
}

// With a cap of 1 the first enemy fills the wave. The wait is set to the full 1.0 s on that spawn
// and must still read 1.0 after 300 steps (5 s), so time spent at the cap earns no credit towards
// the next spawn.
TEST_F(GestorOleadasTest, ElTopeDeVivosDetieneLaCuentaAtras) {
    empezar({oleada({{"esfera", 3}}, 1.0, 1)});
    step(1);
    ASSERT_EQ(vivos().size(), 1u);
    EXPECT_DOUBLE_EQ(gestor->espera, 1.0);
    step(300);
    EXPECT_EQ(aparecidos().size(), 1u);
    EXPECT_DOUBLE_EQ(gestor->espera, 1.0);
    EXPECT_TRUE(gestor->estadisticas_aparicion().get_bool("bloqueado_tope"));

    // The dead body stays in the container and still counts in aparecidos(), so a size of 2 means
    // that the second enemy has arrived. This relies on bodies outlasting the interval of about 60
    // steps.
    matar_todos();
    int pasos = 0;
    // The limit of 200 steps ends the loop if the second enemy never comes; the range check below
    // then fails.
    while (aparecidos().size() < 2 && pasos < 200) {
        step(1);
        ++pasos;
    }
    // The whole interval runs after the cap frees, not before.
    EXPECT_GE(pasos, 60);
    // One second is 60 steps; the extra one allows for a floating-point sum that ends just short
    // of 1.0.
    EXPECT_LE(pasos, 61);
}

// A wave whose only entry asks for 0 enemies still starts and completes with its signals. Its end
// and the start of wave 2 share one step, but that step spawns nothing: the first enemy of wave 2
// needs the next one.
TEST_F(GestorOleadasTest, OleadaVaciaTerminaEnElPasoSiguienteYArrancaLaOtra) {
    SignalWatcher iniciada(gestor->oleada_iniciada);
    SignalWatcher completada(gestor->oleada_completada);
    empezar({oleada({{"esfera", 0}}), oleada({{"esfera", 1}})});
    // Count 1 before any step shows that comenzar() itself emits the start of wave 1, so the
    // watchers have to be set up before empezar().
    ASSERT_EQ(iniciada.count(), 1u);
    EXPECT_EQ(EstadoPartida::oleada, 1);
    EXPECT_EQ(EstadoPartida::oleadas_totales, 2);
    EXPECT_EQ(EstadoPartida::fase, 1);
    step(1);
    ASSERT_EQ(completada.count(), 1u);
    EXPECT_EQ(completada.last_arg(), 1);
    ASSERT_EQ(iniciada.count(), 2u);
    EXPECT_EQ(iniciada.last_arg(), 2);
    EXPECT_EQ(EstadoPartida::oleada, 2);
    EXPECT_TRUE(aparecidos().empty());
    step(1);
    EXPECT_EQ(aparecidos().size(), 1u);
}

// A cap of 0 is taken literally, not as "no limit". In 600 steps (10 s) an interval of 0.1 s would
// have released both enemies many times over; with them still pending, the wave neither completes
// nor stops being in progress.
TEST_F(GestorOleadasTest, TopeCeroNuncaApareceNiTermina) {
    SignalWatcher completada(gestor->oleada_completada);
    empezar({oleada({{"esfera", 2}}, 0.1, 0)});
    step(600);
    EXPECT_TRUE(aparecidos().empty());
    EXPECT_FALSE(completada.emitted());
    EXPECT_TRUE(gestor->en_curso());
}

// One counter runs through the waves and the boss: two of "esfera" take 1 and 2, "otra" takes 3,
// and the single boss of phase 1 takes 4. A counter per kind or per wave would give the boss
// another number.
TEST_F(GestorOleadasTest, LaNumeracionSigueEntreOleadasJefesYFases) {
    SignalWatcher aparecido(gestor->enemigo_aparecido);
    SignalWatcher fase(gestor->fase_completada);
    empezar({oleada({{"esfera", 2}}, 0.01, 4), oleada({{"otra", 1}}, 0.01, 4)}, "esfera");
    // Killing after each step leaves no living member to hold a wave or the boss fight open. The
    // bound of 20 steps stops the loop if the phase never completes, and the ASSERT after it
    // reports that.
    for (int i = 0; i < 20 && !fase.emitted(); ++i) {
        step(1);
        matar_todos();
    }
    ASSERT_TRUE(fase.emitted());
    std::vector<std::string> nombres;
    for (const auto& [tipo, nodo] : aparecido.calls())
        nombres.push_back(tipo + ":" + std::to_string(dynamic_cast<enemigo_esfera*>(nodo)->enemy_number));
    EXPECT_EQ(nombres, (std::vector<std::string>{"esfera:1", "esfera:2", "otra:3", "esfera:4"}));
    // A new start does not reset the numbering.
    step(1);
    gestor->comenzar(1);
    step(1);
    ASSERT_EQ(aparecido.count(), 5u);
    // Fifth enemy overall, so its number is 5 and its name ends in 6.
    EXPECT_EQ(std::get<1>(aparecido.last())->get_name(), "esfera_6");
}

// comenzar() reseeds the generator from semilla, which is why a second start repeats the order
// instead of continuing the random sequence. empezar() sets the seed to 99, the value that the
// hand-made shuffle below uses too.
TEST_F(GestorOleadasTest, LaMismaSemillaBarajaIgual) {
    const OleadaConfig o = oleada({{"esfera", 4}, {"otra", 4}});
    empezar({o});
    // Kept as a copy, because the next comenzar() fills pendientes again.
    const std::vector<std::string> primera = gestor->pendientes;
    gestor->comenzar(1);
    EXPECT_EQ(gestor->pendientes, primera);
    // Fisher–Yates over the data's order with the manager's own generator.
    std::vector<std::string> esperada = {"esfera", "esfera", "esfera", "esfera", "otra", "otra", "otra", "otra"};
    engine::RandomNumberGenerator rng;
    rng.set_seed(99);
    rng.shuffle(esperada);
    EXPECT_EQ(primera, esperada);
    gestor->semilla = 100;
    gestor->comenzar(1);
    // Four and four of two kinds can be ordered in only 70 distinct ways, so two seeds may well
    // agree. 99 and 100 differ here; after a change to the counts or the shuffle another pair may
    // be needed.
    EXPECT_NE(gestor->pendientes, primera);
}

// Splits a death in two: the alive flag drops first and the murio signal comes later. The purge of
// the next step only empties vivos; the elimination signal, the loot and the body's timer wait for
// murio, and a second murio adds nothing. The interval of 5 s keeps the second enemy away for the
// 33 steps of the test.
TEST_F(GestorOleadasTest, UnaMuerteAdelantadaSePurgaYSeAtiendeUnaVez) {
    gestor->tiempo_restos = 0.5;
    empezar({oleada({{"esfera", 2}}, 5.0, 1)});
    SignalWatcher eliminado(gestor->enemigo_eliminado);
    SignalWatcher botin(gestor->botin_generado);
    step(1);
    ASSERT_EQ(vivos().size(), 1u);
    enemigo_esfera* e = vivos()[0];
    // The raw pointer dangles once the body is freed, so the checks at the end ask this reference
    // instead.
    engine::ObjectRef<enemigo_esfera> ref(e);
    // A position away from the origin, so that the loot check can tell the enemy's place from a
    // default one.
    e->set_position(engine::Vector3(3, 0.5, -2));
    e->alive = false;  // dying, its death not announced yet
    step(1);
    EXPECT_TRUE(gestor->vivos.empty());
    EXPECT_FALSE(eliminado.emitted());
    e->murio.emit();
    e->murio.emit();
    ASSERT_EQ(eliminado.count(), 1u);
    EXPECT_EQ(eliminado.last_arg(), "esfera");
    ASSERT_EQ(botin.count(), 1u);
    EXPECT_EQ(std::get<1>(botin.last()), engine::Vector3(3, 0.5, -2));
    ASSERT_EQ(gestor->restos.size(), 1u);
    // 0.5 s of remains is 30 steps counted from the handled death: after 29 the body still exists,
    // after 31 it is gone.
    step(29);
    EXPECT_TRUE(ref.is_valid());
    step(2);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(gestor->restos.empty());
}

// The second configurar() brings in the player without a new start, and the running wave goes on
// to spawn its first enemy. At an interval of 0.01 s and a cap of 4, ten steps would bring the
// other two, so a count still at 1 shows that the death stopped the manager.
TEST_F(GestorOleadasTest, ConElJugadorMuertoSeDetiene) {
    auto* jugador = escena->add_child<apuntar_objetivo>();
    jugador->shooting_enabled = false;
    auto config = empezar({oleada({{"esfera", 3}}, 0.01, 4)});
    gestor->configurar(config, catalogo, enemigos, jugador);
    step(1);
    ASSERT_EQ(aparecidos().size(), 1u);
    jugador->health = 0.0;
    step(10);
    EXPECT_FALSE(gestor->activo);
    EXPECT_FALSE(gestor->is_physics_processing());
    EXPECT_EQ(aparecidos().size(), 1u);
}

// Pending enemies that can't be created are used up with an error rather than blocking the wave.
// The order is shuffled, so six steps are given for the four entries and no check depends on which
// comes first. "plana" is missing from the start-up messages because it has a scene; its wrong
// root shows only when that scene is built.
TEST_F(GestorOleadasTest, UnEnemigoQueNoPuedeAparecerSeSaltaConSuError) {
    SignalWatcher completada(gestor->oleada_completada);
    // Opened before empezar(), since the data mistakes are logged during the start.
    engine::LogCapture log;
    empezar({oleada({{"fantasma", 1}, {"plana", 1}, {"desconocido", 1}, {"esfera", 1}}, 0.01, 4)});
    // The data mistakes are told once at the start.
    EXPECT_TRUE(log.contains("la oleada 1 pide \"fantasma\", que no tiene escena en el catálogo"));
    EXPECT_TRUE(log.contains("la oleada 1 pide \"desconocido\", que no está en el catálogo"));
    step(6);
    EXPECT_TRUE(log.contains("Enemigo sin escena en el catálogo: fantasma"));
    EXPECT_TRUE(log.contains("Enemigo sin escena en el catálogo: desconocido"));
    EXPECT_TRUE(log.contains("La escena del enemigo plana no tiene un nodo 3D como raíz"));
    ASSERT_EQ(aparecidos().size(), 1u);
    EXPECT_EQ(enemigos->get_child_count(), 2);  // the enemy and its arrival effect
    matar_todos();
    step(1);
    EXPECT_EQ(completada.count(), 1u);
}

// A single step runs the whole chain: the empty wave completes, the boss turns out to have no
// scene, and the phase completes without a fight. The five further steps show that the phase isn't
// announced again.
TEST_F(GestorOleadasTest, JefeSinEscenaCompletaLaFaseEnElMismoPaso) {
    SignalWatcher fase(gestor->fase_completada);
    SignalWatcher completada(gestor->oleada_completada);
    empezar({oleada({{"esfera", 0}})}, "fantasma");
    engine::LogCapture log;
    step(1);
    EXPECT_TRUE(log.contains("El jefe configurado no tiene escena en el catálogo: fantasma"));
    EXPECT_EQ(completada.count(), 1u);
    EXPECT_EQ(fase.count(), 1u);
    EXPECT_FALSE(gestor->activo);
    step(5);
    EXPECT_EQ(fase.count(), 1u);
}

// The expected counts follow 1 + fase / 3 in whole numbers: 2 gives 1, 3 gives 2, 8 gives 3, 30
// gives 11. Phase -3 would give 0 by that sum, so the 1 in the table shows that low phases are
// raised first.
TEST_F(GestorOleadasTest, CantidadDeJefesPorFase) {
    struct Caso {
        int64_t fase;
        int64_t jefes;
    };
    const Caso casos[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {8, 3}, {9, 4}, {30, 11}};
    auto config = std::make_shared<ConfigOleadas>();
    gestor->configurar(config, catalogo, enemigos, nullptr);
    EXPECT_EQ(gestor->cantidad_jefes(), 0);  // no boss id
    config->jefe_id = "esfera";
    for (const Caso& c : casos) {
        // The manager shares this configuration object, so a change to it counts without another
        // configurar().
        config->fase = c.fase;
        EXPECT_EQ(gestor->cantidad_jefes(), c.jefes) << c.fase;
    }
    gestor->configurar(nullptr, catalogo, enemigos, nullptr);
    EXPECT_EQ(gestor->cantidad_jefes(), 0);
}

TEST_F(GestorOleadasTest, ElGrupoDeJefesApareceEnteroYSuBarraSeVacia) {
    SignalWatcher jefe(gestor->jefe_aparecido);
    SignalWatcher derrotado(gestor->jefe_derrotado);
    SignalWatcher fase(gestor->fase_completada);
    SignalWatcher completada(gestor->oleada_completada);
    // Phase 3: two sentinels, both in one step despite the cap of 1.
    empezar({oleada({{"esfera", 0}}, 2.2, 1)}, "centinela_plasma", 3);
    step(1);
    ASSERT_EQ(jefe.count(), 2u);
    std::vector<centinela_plasma*> jefes;
    for (const auto& [tipo, nodo] : jefe.calls()) {
        EXPECT_EQ(tipo, "centinela_plasma");
        jefes.push_back(dynamic_cast<centinela_plasma*>(nodo));
        ASSERT_NE(jefes.back(), nullptr);
        EXPECT_TRUE(jefes.back()->get_meta("jefe").as_bool());
        // Phase 3 multiplies the sentinel's 200 by 4, giving 800 for each boss and 1600 for the
        // shared bar.
        EXPECT_DOUBLE_EQ(jefes.back()->get_max_health(), 200.0 * 4.0);
    }
    EXPECT_EQ(EstadoPartida::jefe_nombre, "CENTINELA DE PLASMA · 2 JEFES");
    EXPECT_EQ(EstadoPartida::jefe_vida_maxima, 1600.0);
    EXPECT_EQ(EstadoPartida::jefe_vida, 1600.0);
    const engine::Dictionary stats = gestor->estadisticas_aparicion();
    EXPECT_TRUE(stats.get_bool("jefe"));
    // From the boss spawn on, the statistics describe the group instead of the wave: total and cap
    // are both 2, although the wave's own cap was 1.
    EXPECT_EQ(stats.get_int("total"), 2);
    EXPECT_EQ(stats.get_int("max_vivos"), 2);
    EXPECT_EQ(stats.get_dictionary("programados"), (engine::Dictionary{{"centinela_plasma", int64_t{2}}}));

    // Ordinary damage reaches the bar on the next step: 1600 - 100 = 1500. A death updates it at
    // once, without a step: the wounded boss's last 700 go and the other's 800 remain.
    jefes[0]->take_damage(100.0);
    step(1);
    EXPECT_EQ(EstadoPartida::jefe_vida, 1500.0);
    jefes[0]->take_damage(1.0e9);
    EXPECT_EQ(derrotado.count(), 1u);
    EXPECT_EQ(EstadoPartida::jefe_nombre, "CENTINELA DE PLASMA · 1 JEFE");
    EXPECT_EQ(EstadoPartida::jefe_vida, 800.0);
    EXPECT_EQ(EstadoPartida::jefe_vida_maxima, 1600.0);  // the bar shows what is left of the group
    step(30);
    EXPECT_FALSE(fase.emitted());
    jefes[1]->take_damage(1.0e9);
    EXPECT_EQ(derrotado.count(), 2u);
    EXPECT_EQ(fase.count(), 1u);
    EXPECT_EQ(EstadoPartida::jefe_nombre, "");
    EXPECT_FALSE(EstadoPartida::jefe_vida.has_value());
    EXPECT_FALSE(EstadoPartida::jefe_vida_maxima.has_value());
    step(30);
    EXPECT_EQ(fase.count(), 1u);
    // The last wave is reported once, however long its bosses fight on.
    EXPECT_EQ(completada.count(), 1u);
}

// Phase 2 still brings a single boss, so no count follows the name. The "á" of the catalogue name
// has to become "Á", which a conversion of ASCII letters alone would miss.
TEST_F(GestorOleadasTest, UnSoloJefeLlevaSuNombreEnMayusculasSinCuenta) {
    empezar({oleada({{"esfera", 0}})}, "titan_asedio", 2);
    step(1);
    EXPECT_EQ(EstadoPartida::jefe_nombre, "TITÁN DE ASEDIO");
    // The base enemy has no max_health field: get_max_health() answers 40 × factor_fase.
    EXPECT_EQ(EstadoPartida::jefe_vida_maxima, 80.0);
    EXPECT_EQ(EstadoPartida::jefe_vida, 80.0);
}

// One enemy is killed, then 31 steps pass the 0.5 s interval (30 steps) and bring the second. Of 3
// enemies that leaves 1 pending, 1 alive and 1 eliminated, and with 1 alive under a cap of 2 the
// wave isn't blocked.
TEST_F(GestorOleadasTest, EstadisticasDeUnaOleadaEnMarcha) {
    empezar({oleada({{"esfera", 2}, {"otra", 1}}, 0.5, 2), oleada({{"esfera", 4}})}, "otra", 3);
    step(1);
    matar_todos();
    step(31);
    ASSERT_EQ(vivos().size(), 1u);
    const engine::Dictionary s = gestor->estadisticas_aparicion();
    EXPECT_EQ(s.get_int("oleada"), 1);
    EXPECT_EQ(s.get_int("oleadas"), 2);
    EXPECT_FALSE(s.get_bool("jefe"));
    EXPECT_EQ(s.get_int("total"), 3);
    EXPECT_EQ(s.get_int("pendientes"), 1);
    EXPECT_EQ(s.get_int("vivos"), 1);
    EXPECT_EQ(s.get_int("eliminados"), 1);
    EXPECT_EQ(s.get_int("max_vivos"), 2);
    EXPECT_DOUBLE_EQ(s.get_real("intervalo"), 0.5);
    EXPECT_FALSE(s.get_bool("bloqueado_tope"));
    EXPECT_TRUE(s.get_bool("activo"));
    EXPECT_EQ(s.get_dictionary("programados"), (engine::Dictionary{{"esfera", int64_t{2}}, {"otra", int64_t{1}}}));
    EXPECT_EQ(s.get_dictionary("pendientes_tipo").size(), 1u);
    // Totals join both waves and the bosses: "esfera" 2 + 4 = 6, "otra" 1 + 2 bosses of phase 3 =
    // 3.
    EXPECT_EQ(s.get_dictionary("total_fase"), (engine::Dictionary{{"esfera", int64_t{6}}, {"otra", int64_t{3}}}));
    // Pending now + the next wave + both bosses: the boss's kind spawned in
    // this wave counts as a wave member, not as a boss already out.
    EXPECT_EQ(s.get_int("pendientes_fase"), 1 + 4 + 2);
}

}  // namespace

namespace {

TEST_F(GestorOleadasTest, LosJefesPendientesNoSeConfundenConSuTipoEnLasOleadas) {
    // The boss kind also fights in the wave: both members out, both bosses still to come.
    empezar({oleada({{"otra", 2}}, 0.5, 5)}, "otra", 3);
    step(1);
    step(31);
    ASSERT_EQ(vivos().size(), 2u);
    const engine::Dictionary s = gestor->estadisticas_aparicion();
    EXPECT_EQ(s.get_int("pendientes"), 0);
    // Two of "otra" are out and two bosses of the same kind are due. Subtracting spawned enemies
    // by kind alone would give 0 here.
    EXPECT_EQ(s.get_int("pendientes_fase"), 2);
}

}  // namespace
