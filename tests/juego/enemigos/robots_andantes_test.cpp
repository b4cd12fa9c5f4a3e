// The drone's ram cycle, the assault robot's punch and the armoured robot's
// sweep: damage, timing windows, thorns, retreats and the death dismantle.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "scenes/enemies/dron_interceptor.h"
#include "scenes/enemies/robot_asalto.h"
#include "scenes/enemies/robot_blindado.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/animacion_blindado.h"
#include "scripts/enemies/dron_interceptor.h"
#include "scripts/enemies/marcha_robot.h"
#include "scripts/enemies/punetazo_robot.h"
#include "scripts/enemies/robot_asalto.h"
#include "scripts/enemies/robot_blindado.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/navigation/desplazamiento_enemigo.h"
#include "tests/juego/enemigos/enemigos_fixture.h"

using engine::Vector3;

namespace {

constexpr double PASO = 1.0 / 60.0;

// Runs robots against the cowboy and keeps a timed log of the damage he takes. `reloj` moves only
// inside correr_hasta, so a test that called step_physics directly would leave the times in
// `golpes` behind.
class RobotsTest : public enemigos_test::EnemigosEnTerreno {
protected:
    void SetUp() override {
        EnemigosEnTerreno::SetUp();
        // Damage arrives during step_physics, before the clock is advanced, so a hit is logged one
        // step early: in the step that ends at 0.100 s it reads 0.083.
        vaquero->dano_recibido.connect([this](double d) { golpes.push_back({reloj, d}); });
    }
    // Automatic respawn is turned off before the robot enters the scene, so a death stays a death.
    // Navigation is reset last, once the robot stands at `donde`, so that nothing worked out at
    // another position is kept. The scene owns the robot.
    template <class T>
    T* poner(std::unique_ptr<T> robot, const Vector3& donde) {
        robot->respawn_automatico = false;
        auto* r = escena->add_child(std::move(robot));
        r->set_global_position(donde);
        r->navigation->reset();
        return r;
    }
    // Steps until `hasta` holds (or the time runs out); true when it held.
    template <class F>
    bool correr_hasta(double segundos, F hasta) {
        // The step count is truncated, and the condition is first asked after a step, so a state
        // that already holds still costs 1/60 s.
        for (int i = 0; i < static_cast<int>(segundos * 60); ++i) {
            step_physics(1);
            reloj += PASO;
            if (hasta()) return true;
        }
        return false;
    }
    void correr(double segundos) {
        correr_hasta(segundos, [] { return false; });
    }

    struct Golpe {
        double t;
        double dano;
    };
    std::vector<Golpe> golpes;
    double reloj = 0.0;
};

TEST_F(RobotsTest, ElPunetazoDelRobotDeAsaltoGolpeaEnSuMomentoYLeCuestaEspinas) {
    robot_asalto* r = poner(escena_robot_asalto::crear(), Vector3(0, 0, 2.0));
    EXPECT_DOUBLE_EQ(r->radius, 0.2);
    EXPECT_DOUBLE_EQ(r->health, 40.0);
    ASSERT_TRUE(r->march->ready);
    ASSERT_TRUE(r->punch->ready);
    ASSERT_TRUE(correr_hasta(3.0, [&] { return r->state == robot_asalto::State::PUNCH; }));
    const double inicio = reloj;
    Vector3 hacia = r->get_global_position();
    hacia.y = 0;
    // Within the contact distance and its tolerance, without walking on.
    EXPECT_LE(hacia.length(), robot_asalto::CONTACT_DISTANCE + robot_asalto::TOLERANCIA_CONTACTO + 1e-9);
    EXPECT_GT(hacia.length(), 0.45);
    ASSERT_TRUE(correr_hasta(2.0, [&] { return !golpes.empty(); }));
    // The impact is judged at 14/24 s of the state clock, one step after the fist got there.
    EXPECT_NEAR(reloj - inicio, 14.0 / 24.0, PASO + 1e-9);
    EXPECT_DOUBLE_EQ(golpes[0].dano, 20.0);
    EXPECT_EQ(r->attacks_landed, 1);
    EXPECT_DOUBLE_EQ(r->health, 30.0);  // thorns: the cowboy's contact damage
    EXPECT_GT(r->punch->measure_arm().extended, 0.8);
    ASSERT_TRUE(correr_hasta(1.0, [&] { return r->state == robot_asalto::State::RETREAT; }));
    // The fist lands at 0.583 s and the remaining 0.417 s of the punch play out without a second
    // hit, which the count at the end confirms.
    EXPECT_NEAR(reloj - inicio, 1.0, PASO + 1e-9);
    EXPECT_TRUE(correr_hasta(1.5, [&] { return r->state == robot_asalto::State::PAUSE; }));
    EXPECT_TRUE(correr_hasta(0.5, [&] { return r->state == robot_asalto::State::APPROACH; }));
    EXPECT_EQ(golpes.size(), 1u);
}

TEST_F(RobotsTest, UnPunetazoQueLoMataPorEspinasLoDesmonta) {
    robot_asalto* r = poner(escena_robot_asalto::crear(), Vector3(0, 0, 2.0));
    // Exactly one dose of thorns, so the first punch both lands and kills: 10 - 10 = 0.
    r->health = 10.0;
    int muertes = 0;
    r->murio.connect([&] { ++muertes; });
    ASSERT_TRUE(correr_hasta(4.0, [&] { return !r->alive; }));
    EXPECT_EQ(golpes.size(), 1u);
    EXPECT_EQ(muertes, 1);
    EXPECT_FALSE(r->is_visible());
    // The robot itself is only hidden; the dismantle is a separate muerte_robot in the scene, and
    // one death must make just one.
    EXPECT_EQ(escena->find_children_of_type<muerte_robot>("*", false).size(), 1u);
    EXPECT_FALSE(r->punch->active);
    EXPECT_FALSE(r->march->walking);
}

TEST_F(RobotsTest, ElBarridoDelBlindadoDaCuatroCuartosAlrededor) {
    robot_blindado* r = poner(escena_robot_blindado::crear(), Vector3(0, 0, 3.0));
    EXPECT_DOUBLE_EQ(r->radius, 0.32);
    EXPECT_DOUBLE_EQ(r->speed, 1.07);
    EXPECT_DOUBLE_EQ(r->health, 120.0);
    ASSERT_TRUE(r->motion->march->ready);
    EXPECT_EQ(r->motion->arms.size(), 4u);
    ASSERT_TRUE(correr_hasta(4.0, [&] { return r->state == robot_blindado::State::WINDUP; }));
    const double inicio = reloj;
    ASSERT_TRUE(correr_hasta(2.0, [&] { return r->state == robot_blindado::State::RECOVER; }));
    // RECOVER is seen after one step: the turn still reads a full circle, while the arms have
    // already folded by (1/60) / 0.35, which leaves 0.952.
    EXPECT_DOUBLE_EQ(r->spin, engine::math::TAU);
    // Fully spread through the sweep; the fold starts with the recovery.
    EXPECT_NEAR(r->extension, 1.0 - PASO / 0.35, 1e-9);
    ASSERT_EQ(golpes.size(), 4u);
    // At 0.07, 0.21, 0.35 and 0.49 s into the sweep, after a 0.35 s wind-up.
    const double momentos[] = {0.07, 0.21, 0.35, 0.49};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(golpes[i].dano, 2.5) << i;
        // Two steps of slack: hits are logged a step early, and a moment such as 0.07 s falls
        // between steps.
        EXPECT_NEAR(golpes[i].t - inicio, 0.35 + momentos[i], 2 * PASO) << i;
    }
    EXPECT_EQ(r->attacks_landed, 4);
    EXPECT_DOUBLE_EQ(r->health, 120.0);  // no thorns
    ASSERT_TRUE(correr_hasta(1.0, [&] { return r->state == robot_blindado::State::RETREAT; }));
    EXPECT_DOUBLE_EQ(r->spin, 0.0);
    EXPECT_TRUE(correr_hasta(2.6, [&] { return r->state == robot_blindado::State::WAIT; }));
}

TEST_F(RobotsTest, ElBarridoNoAlcanzaAMetroYMedio) {
    robot_blindado* r = poner(escena_robot_blindado::crear(), Vector3(0, 0, 1.3));
    // Forcing SWEEP skips the approach, which would bring the robot closer than 1.3 m. The 36
    // steps that follow run past the last strike at 0.49 s and into RECOVER, so an empty log means
    // four misses and not an unfinished sweep.
    r->change_state(robot_blindado::State::SWEEP);
    correr(0.6);
    EXPECT_TRUE(golpes.empty());
    EXPECT_EQ(r->state, robot_blindado::State::RECOVER);
}

// A retreat toward a goal at another height, or one it never reaches, ends.
TEST_F(RobotsTest, LasRetiradasTerminanEnPendienteOPorTiempo) {
    robot_blindado* b = poner(escena_robot_blindado::crear(), Vector3(0, 0, 3.0));
    b->change_state(robot_blindado::State::RETREAT);
    // Written after change_state, so it replaces any goal the change may have set. It lies 0.5 m
    // straight above the robot: on the ground plane the distance is zero and the retreat ends at
    // once, while a distance in 3D would stay at 0.5.
    b->retreat_goal = b->get_global_position() + Vector3(0, 0.5, 0);
    correr(2.0 / 60.0);
    EXPECT_EQ(b->state, robot_blindado::State::WAIT);
    b->change_state(robot_blindado::State::RETREAT);
    // 60 m is far out of reach at walking speed, so only the time limit can end this retreat.
    b->retreat_goal = Vector3(0, 0, 60.0);
    correr(robot_blindado::TIEMPO_MAXIMO_RETIRADA + 0.1);
    EXPECT_EQ(b->state, robot_blindado::State::WAIT);

    robot_asalto* a = poner(escena_robot_asalto::crear(), Vector3(3.0, 0, 0));
    a->state = robot_asalto::State::RETREAT;
    // The time limit has to count from here, not from time spent in an earlier state.
    a->elapsed = 0.0;
    a->retreat_goal = Vector3(60.0, 0, 0);
    correr(robot_asalto::TIEMPO_MAXIMO_RETIRADA + 0.1);
    EXPECT_NE(a->state, robot_asalto::State::RETREAT);
}

TEST_F(RobotsTest, ElDronEmbisteRetrocedeYVuelve) {
    dron_interceptor* d = poner(escena_dron_interceptor::crear(), Vector3(0, 0, 5.0));
    EXPECT_DOUBLE_EQ(d->radius, 0.28);
    EXPECT_DOUBLE_EQ(d->speed, 2.53);
    EXPECT_DOUBLE_EQ(d->health, 20.0);
    EXPECT_TRUE(d->is_in_group("drones_interceptores"));
    EXPECT_EQ(d->blades.size(), 2u);
    EXPECT_EQ(d->rotors.size(), 4u);
    EXPECT_EQ(d->flames.size(), 2u);
    ASSERT_TRUE(correr_hasta(4.0, [&] { return d->state == dron_interceptor::State::WINDUP; }));
    Vector3 hacia = d->get_global_position();
    hacia.y = 0;
    // At 2.53 m/s the drone covers 0.042 m a step, so the first step inside 2.5 m cannot already
    // be below 2.4.
    EXPECT_LE(hacia.length(), 2.5 + 1e-9);
    EXPECT_GT(hacia.length(), 2.4);
    ASSERT_TRUE(correr_hasta(3.0, [&] { return !golpes.empty(); }));
    EXPECT_DOUBLE_EQ(golpes[0].dano, 10.0);
    // The loop stops right after the step that hit, so PASS and the 10 lost to thorns belong to
    // the same step as the damage.
    EXPECT_EQ(d->state, dron_interceptor::State::PASS);
    EXPECT_DOUBLE_EQ(d->health, 10.0);
    EXPECT_TRUE(correr_hasta(1.0, [&] { return d->state == dron_interceptor::State::RETREAT; }));
    EXPECT_TRUE(correr_hasta(2.1, [&] { return d->state == dron_interceptor::State::WAIT; }));
    EXPECT_TRUE(correr_hasta(0.5, [&] { return d->state == dron_interceptor::State::APPROACH; }));
    // The second ram still deals its damage, and its thorns kill the drone.
    ASSERT_TRUE(correr_hasta(8.0, [&] { return !d->alive; }));
    EXPECT_EQ(golpes.size(), 2u);
    EXPECT_EQ(d->attacks_landed, 2);
    EXPECT_EQ(escena->find_children_of_type<muerte_robot>("*", false).size(), 1u);
}

// A drone scene without its flying body: one error, then the root flies at
// the hover height and the ram cycle runs as usual.
TEST_F(RobotsTest, UnDronSinVueloAvisaUnaVezYVuelaDesdeLaRaiz) {
    // The capture has to exist before the drone, since the error comes while the drone is being
    // placed. Building the class directly, not through its scene's crear(), is what leaves out the
    // flying body.
    engine::LogCapture registro;
    dron_interceptor* d = poner(std::make_unique<dron_interceptor>(), Vector3(0, 0, 5.0));
    ASSERT_EQ(registro.lines().size(), 1u);
    EXPECT_TRUE(registro.contains("Vuelo"));
    ASSERT_TRUE(correr_hasta(4.0, [&] { return d->state == dron_interceptor::State::WINDUP; }));
    EXPECT_TRUE(correr_hasta(0.5, [&] { return d->state == dron_interceptor::State::CHARGE; }))
        << "the wind-up must end";
    ASSERT_TRUE(correr_hasta(1.0, [&] { return !golpes.empty(); }));
    EXPECT_DOUBLE_EQ(golpes[0].dano, 10.0);
    EXPECT_NEAR(d->get_aim_position()->y, d->get_global_position().y, 1e-12);
    EXPECT_GT(d->get_global_position().y, 0.5);
    // The count must stay at one after a respawn too: the warning is not repeated for each life.
    d->respawn();
    EXPECT_EQ(registro.lines().size(), 1u);
}

TEST_F(RobotsTest, UnaEmbestidaSinContactoAcabaAlSegundo) {
    dron_interceptor* d = poner(escena_dron_interceptor::crear(), Vector3(0, 0, 2.0));
    // Set before the charge starts, and along x: the cowboy is 2 m away in z, so the distance to
    // him only grows.
    d->charge_direction = Vector3(1, 0, 0);
    d->change_state(dron_interceptor::State::CHARGE);
    const Vector3 inicio = d->get_global_position();
    ASSERT_TRUE(correr_hasta(1.2, [&] { return d->state != dron_interceptor::State::CHARGE; }));
    EXPECT_EQ(d->state, dron_interceptor::State::RETREAT);
    // About one second at 12.65 m/s, five times the 2.53 cruise speed. One step is worth 0.21 m,
    // so 0.3 lets the charge end a step early or late.
    EXPECT_NEAR(d->get_global_position().distance_to(inicio), 12.65, 0.3);
    EXPECT_TRUE(golpes.empty());
}

TEST_F(RobotsTest, ElEscaladoDeFaseAlcanzaLosCamposDeCadaTipo) {
    auto dron = escena_dron_interceptor::crear();
    auto asalto = escena_robot_asalto::crear();
    auto blindado = escena_robot_blindado::crear();
    // The robots are scaled as loose objects, outside the scene. Phase 2 doubles health and damage
    // and multiplies speed by 1.2. The types keep these values in different fields (cruise_speed,
    // speed, walking_speed), so a new type needs its own checks here.
    EscaladoFase::aplicar(dron.get(), 2);
    EscaladoFase::aplicar(asalto.get(), 2);
    EscaladoFase::aplicar(blindado.get(), 2);
    EXPECT_DOUBLE_EQ(dron->max_health, 40.0);
    EXPECT_DOUBLE_EQ(dron->attack_damage, 20.0);
    EXPECT_NEAR(dron->cruise_speed, 2.53 * 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(asalto->attack_damage, 40.0);
    EXPECT_NEAR(asalto->speed, 2.4, 1e-12);
    EXPECT_DOUBLE_EQ(asalto->get_max_health(), 80.0);
    EXPECT_DOUBLE_EQ(blindado->max_health, 240.0);
    EXPECT_DOUBLE_EQ(blindado->sweep_damage, 20.0);
    EXPECT_NEAR(blindado->walking_speed, 1.07 * 1.2, 1e-12);
}

}  // namespace
