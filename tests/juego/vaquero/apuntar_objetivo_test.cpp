// Player character node: target choice, gates, turning, damage intake, healing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/math/math_util.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/effects/impacto_jugador.h"
#include "entorno_vaquero.h"
#include "tests/support/signal_watcher.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;
using vaquero_test::poner_diana;
namespace m = engine::math;

namespace {

// Adds nothing to the environment; it only gives these tests their own suite name.
class Objetivo : public EntornoVaquero {};

TEST_F(Objetivo, HysteresisKeepsTheCurrentTargetWithinTwoCentimetres) {
    auto* j = add<apuntar_objetivo>();
    // A is 5.00 away and B 4.99, so B is nearer by one centimetre, less than the margin needed to
    // take over.
    auto* actual = poner_diana(*this, Vector3(0, 0, -5.0), "A");
    auto* otra = poner_diana(*this, Vector3(4.99, 0, 0), "B");
    j->target = actual;
    EXPECT_EQ(j->select_nearest(), actual);
    EXPECT_TRUE(actual->seleccionada);
    EXPECT_FALSE(otra->seleccionada);
    // Now B is nearer by three centimetres, which beats the margin. The selection mark has to
    // leave the old target too.
    otra->set_position(Vector3(4.97, 0, 0));
    EXPECT_EQ(j->select_nearest(), otra);
    EXPECT_FALSE(actual->seleccionada);
}

TEST_F(Objetivo, WithoutCurrentTargetTheEarlierInGroupOrderWinsATie) {
    auto* j = add<apuntar_objetivo>();
    auto* primera = poner_diana(*this, Vector3(0, 0, -6.0), "A");
    // B is nearer by one centimetre, but that counts as a tie: the two centimetre margin also
    // applies between candidates when there is no current target.
    poner_diana(*this, Vector3(5.99, 0, 0), "B");
    EXPECT_EQ(j->select_nearest(), primera);
}

TEST_F(Objetivo, ArrivingOrDeadTargetsAreDropped) {
    auto* j = add<apuntar_objetivo>();
    auto* cerca = poner_diana(*this, Vector3(0, 0, -2.0), "A");
    auto* lejos = poner_diana(*this, Vector3(0, 0, -6.0), "B");
    j->target = cerca;
    // An arriving enemy carries this mark and is out of the group. It is both the nearest and the
    // current target here, and still neither keeps it selected.
    cerca->set_meta("materializando", true);
    cerca->remove_from_group("enemigos_prueba");
    EXPECT_EQ(j->select_nearest(), lejos);
    // A dead target is skipped although it remains in the group; with no candidate left the result
    // is null.
    lejos->alive = false;
    EXPECT_EQ(j->select_nearest(), nullptr);
}

TEST_F(Objetivo, TargetPathGivesTheFirstTarget) {
    // The target is placed before the player, because the path is resolved when the player enters
    // the tree.
    auto* d = poner_diana(*this, Vector3(0, 0, -3), "EnemigoPrueba");
    auto* j = add<apuntar_objetivo>();
    EXPECT_EQ(j->target.get(), d);
    auto otro = std::make_unique<apuntar_objetivo>();
    // A path that leads nowhere is no error: the target stays null until the first physics step
    // picks one from the group.
    otro->target_path = "../Nadie";
    auto* sin = add(std::move(otro));
    EXPECT_EQ(sin->target.get(), nullptr);
    step_physics(1);  // the group's members are used instead
    EXPECT_EQ(sin->target.get(), d);
}

TEST_F(Objetivo, ReadyJoinsThePlayersAndHearsFromTheHead) {
    auto* j = add<apuntar_objetivo>();
    EXPECT_TRUE(j->is_in_group("jugador"));
    auto* oido = j->get_node<engine::Node3D>("OidoFX");
    ASSERT_NE(oido, nullptr);
    EXPECT_EQ(oido->get_position(), Vector3(0, 1.6, 0));
    EXPECT_EQ(engine::AudioServer::get().get_listener(), oido);
    EXPECT_DOUBLE_EQ(j->health, apuntar_objetivo::VIDA_MAXIMA);
}

// Range and preparation gates with the real cowboy.
TEST_F(Objetivo, RangeDrawAndHolsterGates) {
    struct Caso { double distancia; double max_range; bool dispara; bool desenfunda; };
    // At 10.5 the gun is drawn but does not fire, and at 12.5 it stays holstered, so the drawing
    // distance lies somewhere between the two and beyond the firing range. Detection holds in all
    // four cases.
    const Caso casos[] = {
        {4.0, 10.0, true, true}, {10.5, 10.0, false, true}, {12.5, 10.0, false, false},
        {10.5, 25.0, false, true},  // the arena caps the range at 10
    };
    for (const Caso& c : casos) {
        // A fresh scene for each case, so shots fired and drawing progress do not carry over.
        juego_test::SceneHarness h;
        auto* d = poner_diana(h, Vector3(0, 0, -c.distancia), "EnemigoPrueba");
        auto* v = vaquero_test::poner_vaquero(h);
        v->shooting->max_range = c.max_range;
        // Long enough for the draw to finish; progress is compared with exactly 1.0 below.
        h.step_physics(90);
        EXPECT_TRUE(v->target_detected);
        EXPECT_EQ(v->target.get(), d);
        EXPECT_EQ(v->pistol->progress == 1.0, c.desenfunda) << c.distancia;
        EXPECT_EQ(v->shooting->shots_fired > 0, c.dispara) << c.distancia;
    }
}

TEST_F(Objetivo, BodyStaysInsideTheArmConeAndTurnsOutsideIt) {
    auto* j = add<apuntar_objetivo>();
    const double a20 = m::deg_to_rad(20.0);
    // Forward is -Z and positive yaw turns towards -X, so this places the target 20 degrees to the
    // positive side at a distance of 6.
    auto* d = poner_diana(*this, Vector3(-std::sin(a20), 0, -std::cos(a20)) * 6.0, "A");
    step_physics(1);
    EXPECT_FALSE(j->body_turning);
    EXPECT_DOUBLE_EQ(j->yaw(), 0.0);
    // After one step the arm has only covered its own rate, 5.2 radians per second times the step,
    // and is still far from the target.
    EXPECT_NEAR(j->arm_yaw, 5.2 * juego_test::kStep, 1e-9);
    step_physics(60);
    EXPECT_DOUBLE_EQ(j->yaw(), 0.0);
    // The gun sits 0.145 to the side, so the arm must aim slightly less than the target's angle:
    // asin(0.145 / 6) is about 1.4 degrees, leaving some 18.6 of the 20.
    const double bore = a20 - std::asin(0.145 / 6.0);
    EXPECT_NEAR(j->arm_yaw, bore, 1e-9);

    const double a40 = m::deg_to_rad(40.0);
    // 40 degrees is outside the arm cone, so the body has to turn.
    d->set_position(Vector3(-std::sin(a40), 0, -std::cos(a40)) * 6.0);
    step_physics(1);
    EXPECT_TRUE(j->body_turning);
    double maximo = 0.0;
    // The cap of 240 steps makes a turn that never ends fail the check after the loop instead of
    // hanging the test.
    for (int i = 0; i < 240 && j->body_turning; ++i) {
        const double antes = j->yaw();
        step_physics(1);
        maximo = std::max(maximo, std::fabs(m::angle_difference(antes, j->yaw())) / juego_test::kStep);
    }
    EXPECT_FALSE(j->body_turning);
    // The body stops once it is within 8 degrees of the target and leaves the rest to the arm.
    EXPECT_LE(std::fabs(m::angle_difference(j->yaw(), a40)), m::deg_to_rad(8.0) + 1e-9);
    EXPECT_LE(maximo, j->turn_speed + 1e-9);
    EXPECT_EQ(j->velocidad_cuerpo, 0.0);
}

TEST_F(Objetivo, TargetOnTheAxisNeedsNoTurnNorAlignment) {
    auto* j = add<apuntar_objetivo>();
    // About 7 millimetres from the player's axis, too close to give a direction. The target still
    // counts as detected, but neither body nor arm moves.
    poner_diana(*this, Vector3(0.005, 0, 0.005), "A");
    step_physics(3);
    EXPECT_TRUE(j->target_detected);
    EXPECT_FALSE(j->body_turning);
    EXPECT_EQ(j->arm_yaw, 0.0);
}

TEST_F(Objetivo, BoreYawOfOneGunAndOfTwo) {
    auto* j = add<apuntar_objetivo>();
    poner_diana(*this, Vector3(0, 0, -1.0), "A");
    j->arm_cone_degrees = 60;
    step_physics(60);
    EXPECT_NEAR(j->arm_yaw, -std::asin(0.145), 1e-9);  // about 8.3 degrees
    // With two guns the side offsets cancel out and the arm points straight at the target.
    j->shooting->dual = true;
    step_physics(60);
    EXPECT_NEAR(j->arm_yaw, 0.0, 1e-9);
}

TEST_F(Objetivo, BoreOffsetIsCappedClose) {
    auto* j = add<apuntar_objetivo>();
    // Uncapped, the ratio would be 0.145 / 0.15, about 0.97, and the arm would swing some 75
    // degrees. It is held at 0.8, about 53 degrees, which fits in the 60 degree cone set below.
    poner_diana(*this, Vector3(0, 0, -0.15), "A");
    j->arm_cone_degrees = 60;
    step_physics(60);
    EXPECT_NEAR(j->arm_yaw, -std::asin(0.8), 1e-9);
}

// ---- damage intake

class Dano : public EntornoVaquero {
protected:
    apuntar_objetivo* j = nullptr;
    std::vector<std::string> sonidos;
    // Read by the hook in SetUp at each query, so a test can change them between hits.
    double defensa = 0.0, esquiva = 0.0;
    void SetUp() override {
        j = add<apuntar_objetivo>();
        ServiciosJugador::sonido = [this](engine::Node*, const std::string& id, const Vector3&, double, double) {
            sonidos.push_back(id);
        };
        // Recovery is fixed at 4 per second, the rate behind the healing test; any other id gives
        // 0.
        ServiciosJugador::caracteristica = [this](const std::string& id) {
            return id == "defensa" ? defensa : id == "esquiva" ? esquiva : id == "recuperacion" ? 4.0 : 0.0;
        };
    }
    int anillos() { return tree().get_node_count_in_group("impactos_jugador"); }
};

TEST_F(Dano, IntakeTable) {
    struct Caso { double vida, defensa, golpe, vida_despues; int anillos; bool mortal; double perdida; };
    // Damage is the hit minus the defence, never below 0, and the reported loss never exceeds the
    // life left: 50 against a defence of 10 is 40, which empties a life of 40.
    const Caso casos[] = {
        {300, 0, 50, 250, 1, false, 50},
        {300, 60, 50, 300, 0, false, 0},   // absorbed: sound, signal 0, no ring
        {300, 0, 0, 300, 0, false, 0},     // a hit of 0
        {40, 10, 50, 0, 1, true, 40},      // fatal, loses what was left
        {50, 0, 50, 0, 1, true, 50},       // exactly the remaining life
    };
    for (const Caso& c : casos) {
        // A new tree per case, so the ring count starts from zero.
        juego_test::SceneHarness h;
        auto* p = h.add<apuntar_objetivo>();
        p->health = c.vida;
        defensa = c.defensa;
        sonidos.clear();
        auto perdidas = juego_test::watch(p->dano_recibido);
        auto mortales = juego_test::watch(p->golpe_mortal);
        p->receive_contact_damage(c.golpe);
        EXPECT_DOUBLE_EQ(p->health, c.vida_despues);
        EXPECT_EQ(h.tree().get_node_count_in_group("impactos_jugador"), c.anillos);
        EXPECT_EQ(sonidos, std::vector<std::string>{"golpe"});
        EXPECT_EQ(mortales.count(), c.mortal ? 1u : 0u);
        ASSERT_EQ(perdidas.count(), 1u);
        EXPECT_DOUBLE_EQ(perdidas.last_arg(), c.perdida);
        // Dead: a second hit is ignored, no sound, no signal.
        p->receive_contact_damage(10);
        // Only a living player emits the second signal, hence two for survivors and one for the
        // dead.
        EXPECT_EQ(perdidas.count(), c.mortal ? 1u : 2u);
    }
}

TEST_F(Dano, DodgeShowsOnlyTheBanner) {
    esquiva = 0.9;  // capped at 0.5
    int banderas = 0;
    ServiciosJugador::mostrar_esquiva = [&](engine::Node*) { ++banderas; };
    // A fixed seed makes the 400 rolls, and so the measured share, the same on each run.
    j->rng_defensa.set_seed(7);
    auto perdidas = juego_test::watch(j->dano_recibido);
    int esquivados = 0;
    for (int i = 0; i < 400; ++i) {
        // Restoring the life each round keeps the player from dying, and makes an unchanged 300
        // the sign of a dodge.
        j->health = 300;
        j->receive_contact_damage(1.0);
        if (j->health == 300) ++esquivados;
    }
    EXPECT_EQ(esquivados, banderas);
    // A hit ends in either the signal or the banner, never both and never neither.
    EXPECT_EQ(perdidas.count() + banderas, 400u);
    EXPECT_NEAR(banderas / 400.0, 0.5, 0.08);
    banderas = 0;
    j->receive_contact_damage(0.0);  // no roll for a hit of 0
    EXPECT_EQ(banderas, 0);
}

TEST_F(Dano, FatalRecordFallsBackToTheOriginWhenTheAttackerIsGone) {
    auto mortales = juego_test::watch(j->golpe_mortal);
    j->health = 5;
    // No attacker node, only its id and the origin of the hit: the record has to be built from
    // those.
    j->receive_contact_damage(10, nullptr, "Plasma", 77, Vector3(3, 1, 2));
    EXPECT_EQ(j->id_ultimo_atacante, 77u);
    EXPECT_EQ(std::get<1>(mortales.last()), Vector3(3, 1, 2));
    EXPECT_EQ(std::get<2>(mortales.last()), "Plasma");

    auto* atacante = poner_diana(*this, Vector3(1, 0, 1), "Atacante");
    auto* otro = add<apuntar_objetivo>();
    auto mortales2 = juego_test::watch(otro->golpe_mortal);
    otro->health = 1;
    otro->receive_contact_damage(10, atacante, "Contacto", 5);
    // With a live attacker its own instance id replaces the 5 passed in, and the position is the
    // node's.
    EXPECT_EQ(otro->id_ultimo_atacante, atacante->get_instance_id());
    EXPECT_EQ(std::get<1>(mortales2.last()), Vector3(1, 0, 1));
}

TEST_F(Dano, HitRingsAreCappedAndPlasmaIsBlue) {
    // Only the first hit is plasma. As it is still at the front after twelve hits, the cap works
    // by not adding new rings, not by removing old ones.
    for (int i = 0; i < 12; ++i) j->receive_contact_damage(1.0, nullptr, i == 0 ? "RAYO_PLASMA" : "Contacto");
    EXPECT_EQ(anillos(), 8);
    auto rings = tree().get_nodes_in_group("impactos_jugador");
    auto* primero = dynamic_cast<impacto_jugador*>(rings.front());
    ASSERT_NE(primero, nullptr);
    EXPECT_TRUE(primero->plasma);
    // The mobile profile halves the cap from 8 to 4.
    ServiciosJugador::perfil_movil = [] { return true; };
    juego_test::SceneHarness h;
    auto* p = h.add<apuntar_objetivo>();
    for (int i = 0; i < 6; ++i) p->receive_contact_damage(1.0);
    EXPECT_EQ(h.tree().get_node_count_in_group("impactos_jugador"), 4);
    EXPECT_DOUBLE_EQ(p->health, 294.0);  // the rest of the hit still applies
}

TEST_F(Dano, ContactPointFromAboveAndFromTheAxis) {
    // From a source higher up, the point lies 0.3 from the centre at height 1.4 and above it.
    const Vector3 alto = j->punto_contacto_desde(Vector3(2, 3, 0));
    const Vector3 eje(0, 1.4, 0);
    EXPECT_NEAR(alto.distance_to(eje), 0.3, 1e-12);
    EXPECT_GT(alto.y, 1.4);
    // A source on the vertical axis has no horizontal direction, so the point falls back to +Z at
    // height 1.0. A missing origin gives the same point.
    const Vector3 detras = j->punto_contacto_desde(Vector3(0, 1.0, 0));
    EXPECT_LT(detras.distance_to(Vector3(0, 1.0, 0.3)), 1e-12);
    const Vector3 sin_origen = j->punto_contacto_desde(apuntar_objetivo::PUNTO_AUSENTE);
    EXPECT_LT(sin_origen.distance_to(Vector3(0, 1.0, 0.3)), 1e-12);
}

TEST_F(Dano, HealingOnlyInCombatAndNotPaused) {
    j->health = 299;
    // Half a second at 4 per second would heal 2, but only 1 was missing; the result is what was
    // really gained.
    EXPECT_DOUBLE_EQ(j->regenerar_vida(0.5), 1.0);
    EXPECT_DOUBLE_EQ(j->health, 300.0);
    j->health = 200;
    EstadoPartida::combate_activo = false;
    EXPECT_EQ(j->regenerar_vida(0.5), 0.0);
    EstadoPartida::combate_activo = true;
    tree().set_paused(true);
    EXPECT_EQ(j->regenerar_vida(0.5), 0.0);
    tree().set_paused(false);
    EXPECT_EQ(j->regenerar_vida(0.0), 0.0);
    // Healing does not bring a dead player back.
    j->health = 0;
    EXPECT_EQ(j->regenerar_vida(0.5), 0.0);
}

TEST_F(Dano, DeadNodeOnlyAdvancesTheDeathCompanion) {
    poner_diana(*this, Vector3(0, 0, -3), "A");
    // A target is acquired first, so that losing it after death means something.
    step_physics(1);
    EXPECT_TRUE(j->target_detected);
    j->receive_contact_damage(1000);
    // Set after the fatal hit: a running weapon would have counted it down during the next step.
    j->shooting->cooldown = 1.0;
    step_physics(1);
    EXPECT_FALSE(j->target_detected);
    EXPECT_EQ(j->target.get(), nullptr);
    EXPECT_EQ(j->shooting->cooldown, 1.0);  // the weapon no longer runs
}

}  // namespace
