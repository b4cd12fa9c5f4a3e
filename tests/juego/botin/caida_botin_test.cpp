// The drop of a kill: coin rolls per kind, the draw order, batches split into
// rows of pickups, and where a pickup lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "scripts/game/botin_partida.h"
#include "scripts/game/reglas_botin.h"
#include "tests/juego/botin/botin_fixture.h"

namespace botin_test {
namespace {

using engine::Vector3;
using E = EstadoPartida;
namespace B = botin_partida;

// Rules where only coins drop, at `moneda` per roll.
ReglasBotin solo_monedas(double moneda) {
    // Besides the rules it returns, this function changes the shared bonus table in EstadoPartida,
    // so its effect reaches later drops that use other rules too.
    ReglasBotin r;
    r.probabilidad_moneda = moneda;
    // A rate's whole part is granted without a draw and only its fraction is drawn for. At zero,
    // these crystals neither drop nor consume random numbers, which leaves the generator's
    // sequence to the coins.
    r.probabilidad_cristal_arma = 0.0;
    r.probabilidad_cristal_personaje = 0.0;
    // The game-crystal base is fixed at 0.01: a free bonus of -0.01 cancels it.
    E::bonos_frecuencia_divisas.set("cristales_juego", -0.01);
    return r;
}

using CaidaBotin = BotinFixture;

// Runs each kind at a rate of exactly 1, so every roll yields one coin and the total equals the
// number of rolls: 10 for "titan_asedio". A kind that is not known gets a single roll.
TEST_F(CaidaBotin, EachKindRollsItsCoins) {
    const struct {
        const char* tipo;
        int64_t tiradas;
    } casos[] = {{"robot_asalto", 1},     {"dron_interceptor", 1}, {"robot_blindado", 2},
                 {"centinela_plasma", 3}, {"titan_asedio", 10},    {"robot_desconocido", 1}};
    const ReglasBotin reglas = solo_monedas(1.0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(B::tiradas_moneda(c.tipo), c.tiradas);
        engine::RandomNumberGenerator rng(5);
        const uint64_t antes = rng.state();
        B::soltar_botin(partida, jugador, &reglas, rng, c.tipo, Vector3(1, 0, 2));
        EXPECT_EQ(rng.state(), antes) << "whole rates spend no draw";
        EXPECT_EQ(total(recogibles("monedas")), c.tiradas);
        // If every pickup is a coin pickup, no crystal slipped into the drop.
        EXPECT_EQ(recogibles().size(), recogibles("monedas").size());
        // Clears the drop before the next case, whose totals would otherwise include it. The list
        // is a separate vector, so freeing while walking it is fine.
        for (auto* r : recogibles()) r->free_now();
    }
}

// At 2.5 each of the ten rolls gives 2 coins for certain and a third when its draw is below 0.5,
// which bounds the total between 20 and 30.
TEST_F(CaidaBotin, ATitanAtTwoAndAHalfDropsTwentyPlusOnePerLuckyRoll) {
    const ReglasBotin reglas = solo_monedas(2.5);
    for (uint64_t semilla : {1u, 2u, 3u, 99u}) {
        engine::RandomNumberGenerator rng(semilla);
        // Reads ahead on a copy of the generator, so the drop below consumes these same ten
        // numbers. If four of them are below 0.5, the expected total is 24.
        const std::vector<double> tiradas = siguientes(rng, 10);
        const int64_t esperado = 20 + std::count_if(tiradas.begin(), tiradas.end(), [](double t) { return t < 0.5; });
        B::soltar_botin(partida, jugador, &reglas, rng, "titan_asedio", Vector3());
        const auto monedas = recogibles("monedas");
        EXPECT_EQ(total(monedas), esperado) << semilla;
        EXPECT_GE(total(monedas), 20);
        EXPECT_LE(total(monedas), 30);
        // A batch never has more than 12 pickups. With at least 20 coins the limit is always
        // reached and the pickups carry more than one coin each.
        EXPECT_EQ(monedas.size(), 12u);
        for (auto* r : recogibles()) r->free_now();
    }
}

// Coins, weapon, character and game crystals draw in that order; the crystal
// amounts of weapon and character are multiplied by `cristales_por_caida`.
TEST_F(CaidaBotin, DrawOrderAndCrystalsPerDrop) {
    // All four rates are strictly between 0 and 1, so each currency spends exactly one draw. A
    // whole rate here would skip its draw and shift the ones after it.
    ReglasBotin reglas;
    reglas.probabilidad_moneda = 0.5;
    reglas.probabilidad_cristal_arma = 0.4;
    reglas.probabilidad_cristal_personaje = 0.6;
    reglas.cristales_por_caida = 3;
    E::bonos_frecuencia_divisas.set("cristales_juego", 0.29);  // 0.01 + 0.29
    const Vector3 muerte(2.0, 0.0, -1.0);
    for (uint64_t semilla = 1; semilla <= 24; ++semilla) {
        SCOPED_TRACE(semilla);
        engine::RandomNumberGenerator rng(semilla);
        // Each position belongs to one currency: t[0] coins, t[1] weapon, t[2] character, t[3]
        // game crystals. Reordering the draws in the drop would compare numbers with the wrong
        // rates and fail for some seeds.
        const std::vector<double> t = siguientes(rng, 4);
        B::soltar_botin(partida, jugador, &reglas, rng, "robot_asalto", muerte);

        const struct {
            const char* divisa;
            int64_t esperado;
            Vector3 centro;
        } filas[] = {{"monedas", t[0] < 0.5 ? 1 : 0, muerte},
                     {"cristales", t[1] < 0.4 ? 3 : 0, muerte + B::DESPLAZAMIENTO_CRISTAL_ARMA},
                     {"cristales_personaje", t[2] < 0.6 ? 3 : 0, muerte + B::DESPLAZAMIENTO_CRISTAL_PERSONAJE},
                     {"cristales_juego", t[3] < 0.3 ? 1 : 0, muerte + B::DESPLAZAMIENTO_CRISTAL_JUEGO}};
        for (const auto& f : filas) {
            const auto lote = recogibles(f.divisa);
            EXPECT_EQ(total(lote), f.esperado) << f.divisa;
            // These amounts are at most 3, below the 12-pickup limit, so each pickup is worth one
            // and the count equals the total.
            EXPECT_EQ(static_cast<int64_t>(lote.size()), f.esperado) << f.divisa;
            // An empty batch has no first pickup, and lote[0] is read below.
            if (lote.empty()) continue;
            // A batch is centred on its point.
            double x = 0.0;
            for (auto* r : lote) x += r->get_global_position().x / static_cast<double>(lote.size());
            EXPECT_NEAR(x, f.centro.x, 1e-9) << f.divisa;
            EXPECT_NEAR(lote[0]->get_global_position().z, f.centro.z, 1e-9) << f.divisa;
        }
        for (auto* r : recogibles()) r->free_now();
    }
}

// Up to 12 units give one pickup each. Beyond that the amount is shared among 12 and the remainder
// goes one by one to the first ones: 30 is 12 times 2 plus 6, so six pickups hold 3 and six hold
// 2. Zero and negative amounts create nothing.
TEST_F(CaidaBotin, ABatchIsARowThatCreditsExactlyItsAmount) {
    const struct {
        int64_t cantidad;
        std::vector<int64_t> valores;
    } casos[] = {
        {0, {}},
        {-4, {}},
        {1, {1}},
        {5, {1, 1, 1, 1, 1}},
        {12, std::vector<int64_t>(12, 1)},
        {13, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {30, {3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2}},
    };
    const Vector3 punto(0.5, 1.0, -3.0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cantidad);
        // The return value counts the pickups created, not the currency in them: 30 coins return
        // 12.
        const int64_t hechas = B::crear_lote_botin(partida, jugador, B::ESCENA_MONEDA, punto, c.cantidad);
        const auto lote = recogibles();
        // These two must stop the case on a mismatch, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(hechas, static_cast<int64_t>(c.valores.size()));
        ASSERT_EQ(lote.size(), c.valores.size());
        const double v = static_cast<double>(lote.size());
        for (std::size_t i = 0; i < lote.size(); ++i) {
            EXPECT_EQ(lote[i]->cantidad, c.valores[i]) << i;
            const Vector3 p = lote[i]->get_global_position();
            // Pickups stand 0.18 apart and centred on the point: five of them lie at -0.36, -0.18,
            // 0, 0.18 and 0.36 from punto.x.
            EXPECT_NEAR(p.x, punto.x + (static_cast<double>(i) - (v - 1.0) * 0.5) * 0.18, 1e-9) << i;
            // There is no ground in this test, so the height is simply the drop point plus 0.35.
            EXPECT_NEAR(p.y, punto.y + 0.35, 1e-9) << i;
            EXPECT_NEAR(p.z, punto.z, 1e-9) << i;
        }
        for (auto* r : lote) r->free_now();
    }
}

TEST_F(CaidaBotin, APickupRestsOnTheGroundBelowItsDropPoint) {
    // With ground in reach a pickup rests 0.35 above it, otherwise 0.35 above the drop point. The
    // search must begin above the drop point, since a drop at 0.5 still finds ground at 2.0 and
    // ends at 2.35. It also has a limit downwards: from 6.0 the ground at 0 is not found.
    const struct {
        const char* caso;
        bool con_suelo;
        double altura_suelo;
        double altura_caida;
        double esperado;
    } casos[] = {
        {"sin_suelo", false, 0.0, 1.0, 1.35},
        {"sobre_el_suelo", true, 0.0, 1.2, 0.35},
        {"bajo_el_suelo", true, 0.0, -0.5, 0.35},
        {"suelo_alto", true, 2.0, 0.5, 2.35},
        {"suelo_fuera_de_alcance", true, 0.0, 6.0, 6.35},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.con_suelo) suelo(c.altura_suelo);
        moneda_recogible* botin = B::crear_botin(partida, jugador, B::ESCENA_CRISTAL_JUEGO, Vector3(1, c.altura_caida, 1));
        ASSERT_NE(botin, nullptr);
        EXPECT_NEAR(botin->get_global_position().y, c.esperado, 1e-6);
        EXPECT_NEAR(botin->get_global_position().x, 1.0, 1e-9);
        EXPECT_EQ(botin->get_parent(), partida);
        EXPECT_EQ(botin->jugador.get(), jugador);
        EXPECT_EQ(botin->divisa, "cristales_juego");
        EXPECT_TRUE(botin->is_in_group(moneda_recogible::GRUPO));
        botin->free_now();
        // Takes this case's ground away, so it cannot hold up the pickup of the next one.
        if (auto* s = partida->get_node_or_null("SueloFisico")) s->free_now();
    }
}

// Covers two failures: a path with no registered scene, and a scene that exists but whose root is
// not a pickup. Both must log an error and leave nothing behind in the tree.
TEST_F(CaidaBotin, AMissingOrWrongSceneIsAnErrorAndDropsNothing) {
    engine::SceneRegistry::register_scene("scenes/pruebas/no_recogible",
                                          [] { return std::make_unique<engine::Node3D>("NoRecogible"); });
    const struct {
        const char* escena;
        const char* error;
    } casos[] = {{"scenes/game/no_existe", "scenes/game/no_existe"},
                 {"scenes/pruebas/no_recogible", "no es un objeto recogible"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escena);
        // Created anew for each case, so an error logged by the previous one cannot satisfy the
        // check.
        engine::LogCapture registro;
        EXPECT_EQ(B::crear_botin(partida, jugador, c.escena, Vector3()), nullptr);
        // Thirty units would normally make 12 pickups. The count covers only those really created,
        // so it is 0 here.
        EXPECT_EQ(B::crear_lote_botin(partida, jugador, c.escena, Vector3(), 30), 0);
        EXPECT_TRUE(registro.contains(c.error));
        EXPECT_TRUE(recogibles().empty());
        EXPECT_EQ(B::botin_pendiente(partida), 0);
    }
    EXPECT_EQ(B::crear_botin(nullptr, jugador, B::ESCENA_MONEDA, Vector3()), nullptr);
}

TEST_F(CaidaBotin, PendingCountsEveryUncollectedMemberOfTheGroup) {
    EXPECT_EQ(B::botin_pendiente(partida), 0);
    B::crear_lote_botin(partida, jugador, B::ESCENA_MONEDA, Vector3(), 3);
    EXPECT_EQ(B::botin_pendiente(partida), 3);
    // A collected pickup stops counting at once, even while its node is still in the group.
    recogibles()[0]->recogida = true;
    EXPECT_EQ(B::botin_pendiente(partida), 2);
    // Something else in the group has no `recogida`: it counts.
    partida->add_child<engine::Node3D>("Otro")->add_to_group(moneda_recogible::GRUPO);
    EXPECT_EQ(B::botin_pendiente(partida), 3);
    // Freed pickups leave the group.
    recogibles()[1]->queue_free();
    // queue_free only takes effect when a frame is processed. Of the three counted before, one
    // coin and "Otro" are left.
    step_frames(1);
    EXPECT_EQ(B::botin_pendiente(partida), 2);
    // Outside any tree there is no group to search, so the answer is 0, as it is for null.
    engine::Node3D suelto("Suelto");
    EXPECT_EQ(B::botin_pendiente(&suelto), 0);
    EXPECT_EQ(B::botin_pendiente(nullptr), 0);
}

TEST_F(CaidaBotin, EveryPickupOfAKillIsCreditedAndThenNothingIsPending) {
    ReglasBotin reglas;
    // Ten rolls at 1.7 give 10 certain coins plus up to 10 drawn ones. The crystal rates are
    // whole, so their amounts are fixed: 2.0 times 2 per drop is 4 weapon crystals, 1.0 times 2 is
    // 2 character crystals, and 0.01 + 0.99 is 1 game crystal.
    reglas.probabilidad_moneda = 1.7;
    reglas.probabilidad_cristal_arma = 2.0;
    reglas.probabilidad_cristal_personaje = 1.0;
    reglas.cristales_por_caida = 2;
    E::bonos_frecuencia_divisas.set("cristales_juego", 0.99);
    E::bono_valor_moneda = 0.5;  // coins are worth 1.5
    suelo();
    engine::RandomNumberGenerator rng(11);
    B::soltar_botin(partida, jugador, &reglas, rng, "titan_asedio", Vector3(2.0, 0.0, 3.0));
    const int64_t monedas = total(recogibles("monedas"));
    EXPECT_GE(monedas, 10);
    EXPECT_LE(monedas, 20);
    EXPECT_EQ(B::botin_pendiente(partida), static_cast<int64_t>(recogibles().size()));
    int pasos = 0;
    // The limit keeps a pickup that never arrives from hanging the run. The check after the loop
    // tells that case from a finished collection.
    while (B::botin_pendiente(partida) > 0 && pasos < 600) {
        step_physics(1);
        ++pasos;
    }
    EXPECT_LT(pasos, 600);
    step_frames(1);
    EXPECT_TRUE(recogibles().empty());
    // The value bonus applies to coins only. The crystals have no bonus of their own here and are
    // credited one for one.
    EXPECT_DOUBLE_EQ(E::saldo("monedas"), 1.5 * static_cast<double>(monedas));
    EXPECT_DOUBLE_EQ(E::saldo("cristales"), 4.0);
    EXPECT_DOUBLE_EQ(E::saldo("cristales_personaje"), 2.0);
    EXPECT_DOUBLE_EQ(E::saldo("cristales_juego"), 1.0);
}

TEST_F(CaidaBotin, CrystalDrawsForTools) {
    ReglasBotin reglas;
    reglas.probabilidad_cristal_arma = 1.0;
    reglas.probabilidad_cristal_personaje = 0.0;
    engine::RandomNumberGenerator rng(8);
    // Rates of 1 and 0 have no fraction, so both answers are certain whatever the seed.
    EXPECT_TRUE(B::sortear_cristal(&reglas, rng));
    EXPECT_FALSE(B::sortear_cristal_personaje(&reglas, rng));
    // A bought rate adds to the base, as in the drop.
    E::bonos_frecuencia_divisas.set("cristales_personaje", 1.0);
    EXPECT_TRUE(B::sortear_cristal_personaje(&reglas, rng));
    // Without rules: the shared ones decide; a missed draw still gives one
    // when their rate is 1 or more (its whole part is guaranteed).
    E::bonos_frecuencia_divisas = engine::Dictionary();
    const double tasa = E::CONFIG_BOTIN->probabilidad_cristal_arma;
    // Worked out from the shared rules, so the test follows their rate. At 0.3 a draw of 0.3 or
    // more gives no crystal; at 1.3 the fraction is also 0.3, but the whole part still grants one.
    const double fraccion = tasa - std::floor(tasa);
    // Needs a shared rate with a fractional part. For a whole rate the threshold is 0, no draw
    // lies below it, and con_tirada reports a failure.
    engine::RandomNumberGenerator acierta = con_tirada(true, fraccion);
    EXPECT_TRUE(B::sortear_cristal(nullptr, acierta));
    engine::RandomNumberGenerator falla = con_tirada(false, fraccion);
    EXPECT_EQ(B::sortear_cristal(nullptr, falla), tasa >= 1.0);
}

}  // namespace
}  // namespace botin_test
