// The bonus node: the damage card for each character, availability and caps,
// the rarity roll, drawing offers, taking a card with the luck multiplier,
// free redraws and the pending count.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/ui/label.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/ui/efecto_suerte.h"
#include "tests/juego/bonos/bonos_fixture.h"
#include "tests/support/signal_watcher.h"

namespace juego_test {
namespace {

using E = EstadoPartida;

// --- the damage card

struct CasoDano {
    // Suffix of the generated test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* nombre;
    // Read only for rows without pellets; the others get their character from armar_pirata, which
    // sets "pirata" by itself.
    const char* personaje;
    // Weapon damage and the character's contact damage before the card; both feed the total that
    // the card shows.
    double w, c;
    int64_t perdigones;  // below 0: a weapon without pellets
    int64_t rareza;
    // Total damage before and after the card, then the weapon damage that has to be stored to
    // reach the new total.
    double antes, despues, arma_despues;
    const char* unidad;
    double perdigon_antes, perdigon_despues;  // pirate only
};

// Each row plays one card from preview to choice, so the numbers shown and the numbers applied are
// checked against the same expectations.
class CartaDanoPersonaje : public BonosFixture, public ::testing::WithParamInterface<CasoDano> {};

// The percentage applies to the total but only the weapon can change, so the whole gain lands on
// it. Cowboy at 10 + 5 with 2 %: the total rises from 15 to 15.3 and the weapon from 10 to 10.3,
// which is 3 % for the weapon alone.
TEST_P(CartaDanoPersonaje, ShowsTotalsAndTakingItSetsTheWeapon) {
    const CasoDano& caso = GetParam();
    if (caso.perdigones >= 0)
        armar_pirata(caso.perdigones);
    else
        E::configurar_personaje(caso.personaje);
    // Set after the branch above because armar_pirata puts a new weapon in the player's hands; a
    // value written earlier would stay on the old one.
    arma().weapon_damage = caso.w;
    jugador->contact_damage = caso.c;

    // The offer is a snapshot of the current numbers, so weapon and contact damage must be in
    // place before this call.
    const engine::Dictionary oferta = bonos->previsualizar(tarjeta("dano"), caso.rareza);
    EXPECT_EQ(oferta.get_string("nombre"), "Daño");
    EXPECT_EQ(oferta.get_string("unidad"), caso.unidad);
    EXPECT_NEAR(oferta.get_real("antes"), caso.antes, 1e-9);
    EXPECT_NEAR(oferta.get_real("despues"), caso.despues, 1e-9);
    EXPECT_NEAR(oferta.get_real("arma_antes"), caso.w, 1e-12);
    EXPECT_NEAR(oferta.get_real("arma_despues"), caso.arma_despues, 1e-9);
    EXPECT_NEAR(oferta.get_real("porcentaje_total"), tarjeta("dano").valores[caso.rareza], 1e-12);
    EXPECT_EQ(oferta.get_int("rareza"), caso.rareza);
    if (caso.perdigones >= 0) {
        // Zero pellets count as one here too, which keeps the division two lines below from
        // dividing by zero.
        const int64_t p = std::max<int64_t>(1, caso.perdigones);
        EXPECT_EQ(oferta.get_int("perdigones"), p);
        // The contact damage is shared out among the pellets: 8 over 8 pellets adds 1 to each, so
        // a pellet of 2 deals 3.
        EXPECT_NEAR(oferta.get_real("aporte_personaje"), caso.c / static_cast<double>(p), 1e-12);
        EXPECT_NEAR(oferta.get_real("dano_perdigon_antes"), caso.perdigon_antes, 1e-9);
        EXPECT_NEAR(oferta.get_real("dano_perdigon_despues"), caso.perdigon_despues, 1e-9);
    } else {
        EXPECT_NEAR(oferta.get_real("aporte_personaje"), caso.c, 1e-12);
        // Without pellets the keys are absent, not zero, so code that reads an offer can test for
        // them with has().
        EXPECT_FALSE(oferta.has("perdigones"));
        EXPECT_FALSE(oferta.has("dano_perdigon_antes"));
    }

    // The watcher has to be connected before elegir, since it counts only what is emitted from
    // then on.
    auto elegido = watch(bonos->bono_elegido);
    bonos->ofertas = {oferta};
    bonos->pendientes = 1;
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(arma().weapon_damage, caso.arma_despues, 1e-9);
    // Every character reports total damage.
    ASSERT_EQ(elegido.count(), 1u);
    // The signal carries the id, the totals before and after, the rarity and how many times this
    // card has been taken, which is 1 the first time.
    const auto& [id, antes, despues, rareza, eleccion] = elegido.last();
    EXPECT_EQ(id, "dano");
    EXPECT_NEAR(antes, caso.antes, 1e-9);
    EXPECT_NEAR(despues, caso.despues, 1e-9);
    EXPECT_EQ(rareza, caso.rareza);
    EXPECT_EQ(eleccion, 1);
}

// In the pirate rows the gain is divided by the pellets before it reaches the weapon: 2 × 8 + 8 =
// 24, 2 % of that is 0.48, and 0.48 / 8 = 0.06 takes the weapon from 2 to 2.06. With no contact
// damage, as in the 20 + 0 row, weapon and total stay equal at 20 × 1.072 = 21.44.
INSTANTIATE_TEST_SUITE_P(
    Personajes, CartaDanoPersonaje,
    ::testing::Values(
        CasoDano{"VaqueroComun", "vaquero", 10, 5, -1, 0, 15.0, 15.3, 10.3, "daño total · +2.00 %", 0, 0},
        CasoDano{"VaqueroLegendario", "vaquero", 10, 5, -1, 4, 15.0, 16.5, 11.5, "daño total · +10.00 %", 0, 0},
        CasoDano{"VaqueroEpicoSinFuerza", "vaquero", 20, 0, -1, 3, 20.0, 21.44, 21.44, "daño total · +7.20 %", 0, 0},
        CasoDano{"GansterRaro", "ganster", 10, 5, -1, 2, 15.0, 15.72, 10.72, "daño total · +4.80 %", 0, 0},
        CasoDano{"PirataComun", "pirata", 2, 8, 8, 0, 24.0, 24.48, 2.06, "daño total de 8 perdigones · +2.00 %", 3.0,
                 3.06},
        CasoDano{"PirataPocoComun", "pirata", 2, 8, 8, 1, 24.0, 24.768, 2.096,
                 "daño total de 8 perdigones · +3.20 %", 3.0, 3.096},
        // No pellets counts as one: the whole charge is one shot.
        CasoDano{"PirataSinPerdigones", "pirata", 2, 8, 0, 0, 10.0, 10.2, 2.2, "daño total de 1 perdigones · +2.00 %",
                 10.0, 10.2}),
    [](const ::testing::TestParamInfo<CasoDano>& info) { return std::string(info.param.nombre); });

// Calls the calculation without a node or a player. Leaving out the fourth argument means a weapon
// without pellets and gives 0 in `perdigones`, while a pirate gets the real count and a different
// unit text.
TEST(CartaDano, PureNumbersMatchTheOffer) {
    const CartaDano vaquero = CartaDano::calcular(10, 5, 0.02);
    EXPECT_DOUBLE_EQ(vaquero.antes, 15.0);
    EXPECT_NEAR(vaquero.despues, 15.3, 1e-12);
    EXPECT_EQ(vaquero.perdigones, 0);
    const CartaDano pirata = CartaDano::calcular(2, 8, 0.02, 8);
    EXPECT_DOUBLE_EQ(pirata.antes, 24.0);
    EXPECT_NEAR(pirata.despues, 24.48, 1e-12);
    EXPECT_NEAR(pirata.arma_despues, 2.06, 1e-12);
    EXPECT_EQ(pirata.unidad, "daño total de 8 perdigones · +2.00 %");
}

// --- availability and caps

struct CasoDisponible {
    const char* nombre;
    // Receives the weapon held before the row runs. Rows that call armar_pirata replace that
    // weapon, so they ignore the second argument and must not write through it.
    std::function<void(BonosFixture&, disparo_prueba&)> preparar;
    const char* id;
    // Whether the card must be in disponibles() once `preparar` has run.
    bool ofrecida;
};

// The fixture is rebuilt for every row, so a cap reached in one row does not carry over to the
// next.
class Disponibilidad : public BonosFixture, public ::testing::WithParamInterface<CasoDisponible> {};

// Checks the list of available cards and then the draw, because the two could disagree. Drawing is
// random, hence twenty rounds; for rows where the card is offered the loop asserts nothing, as a
// card on the list may still not come up.
TEST_P(Disponibilidad, CardsAtTheirCapOrWithoutUseStayOut) {
    const CasoDisponible& caso = GetParam();
    caso.preparar(*this, arma());
    EXPECT_EQ(disponible(caso.id), caso.ofrecida);
    // A card left out is never drawn either.
    for (int i = 0; i < 20; ++i)
        for (const engine::Dictionary& o : bonos->generar_ofertas())
            if (!caso.ofrecida) EXPECT_NE(o.get_string("id"), caso.id);
}

// Only the fixture members are touched: every row starts from the cowboy.
INSTANTIATE_TEST_SUITE_P(
    Topes, Disponibilidad,
    ::testing::Values(
        CasoDisponible{"AlcanceEnDiez", [](BonosFixture&, disparo_prueba& a) { a.max_range = 10.0; }, "alcance", false},
        CasoDisponible{"AlcanceCasiDiez", [](BonosFixture&, disparo_prueba& a) { a.max_range = 9.98; }, "alcance", true},
        CasoDisponible{"AlcancePasadoDelTope", [](BonosFixture&, disparo_prueba& a) { a.max_range = 12.0; }, "alcance",
                       false},
        CasoDisponible{"RecargaMinima", [](BonosFixture&, disparo_prueba& a) { a.reload_seconds = 0.5; }, "recarga",
                       false},
        CasoDisponible{"RecargaLarga", [](BonosFixture&, disparo_prueba& a) { a.reload_seconds = 2.0; }, "recarga", true},
        CasoDisponible{"VelocidadMaxima", [](BonosFixture&, disparo_prueba& a) { a.projectile_speed = 90.0; },
                       "velocidad", false},
        CasoDisponible{"VelocidadBase", [](BonosFixture&, disparo_prueba& a) { a.projectile_speed = 45.0; }, "velocidad",
                       true},
        CasoDisponible{"CadenciaEnElTope",
                       [](BonosFixture&, disparo_prueba& a) {
                           // The cap is read from the weapon configuration instead of being
                           // written as a number, so the row keeps its meaning when that
                           // configuration is tuned.
                           a.shots_per_second = E::CONFIG_ARMAS->limite_cadencia();
                       },
                       "cadencia", false},
        CasoDisponible{"CadenciaBajoElTope", [](BonosFixture&, disparo_prueba& a) { a.shots_per_second = 1.0; },
                       "cadencia", true},
        CasoDisponible{"PirataDeUnaCarga", [](BonosFixture& f, disparo_prueba&) { f.armar_pirata(10); }, "cadencia",
                       false},
        CasoDisponible{"PirataDeDosCargas",
                       [](BonosFixture& f, disparo_prueba&) {
                           // Arm first, then record the purchase. The same pirate without the
                           // purchase is the row above, where the card stays out, so `cargas` is
                           // the only difference between the two results.
                           f.armar_pirata(10);
                           E::compras_arma.set("cargas", int64_t{1});
                       },
                       "cadencia", true},
        CasoDisponible{"SinRebotes", [](BonosFixture&, disparo_prueba&) {}, "dano_rebote", false},
        CasoDisponible{"SinRebotesAlcance", [](BonosFixture&, disparo_prueba&) {}, "alcance_rebote", false},
        CasoDisponible{"ConRebote",
                       [](BonosFixture&, disparo_prueba& a) {
                           // One element per bounce. Both lists are filled to the same length, as
                           // the weapon then has one bounce and the cards that require "rebote"
                           // can appear.
                           a.bounce_damage = {0.75};
                           a.bounce_range = {0.75};
                       },
                       "dano_rebote", true},
        CasoDisponible{"RebotesAlMaximo",
                       [](BonosFixture&, disparo_prueba& a) {
                           // Every factor is at 1.0, so no bounce has anything left to gain; a
                           // single factor below 1.0 would keep the card on offer, as in the row
                           // above.
                           a.bounce_damage = {1.0, 1.0};
                           a.bounce_range = {1.0, 1.0};
                       },
                       "dano_rebote", false},
        CasoDisponible{"AlcanceRebotesAlMaximo",
                       [](BonosFixture&, disparo_prueba& a) {
                           // The damage factor still has room at 0.5, yet the range card stays
                           // out: each bounce card looks at its own list.
                           a.bounce_damage = {0.5};
                           a.bounce_range = {1.0};
                       },
                       "alcance_rebote", false},
        CasoDisponible{"Experiencia", [](BonosFixture&, disparo_prueba&) {}, "experiencia", true},
        CasoDisponible{"MonedasSiempre", [](BonosFixture&, disparo_prueba&) {}, "valor_monedas", true}),
    [](const ::testing::TestParamInfo<CasoDisponible>& info) { return std::string(info.param.nombre); });

// Joins the three views of the cap: what the preview promises, what the weapon ends up with, and
// whether the card is still available afterwards.
TEST_F(BonosFixture, RangeJustBelowTheCapIsOfferedAndSetsExactlyTen) {
    arma().max_range = 9.98;
    ofrecer("alcance", 0);
    // A tolerance of 0.0 demands exactly 10.0. The cap decides availability, so a rounding
    // remainder must not survive in the value.
    EXPECT_NEAR(bonos->ofertas[0].get_real("despues"), 10.0, 0.0);
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_EQ(arma().max_range, 10.0);
    EXPECT_FALSE(disponible("alcance"));
}

TEST_F(BonosFixture, RateOfFireStepsPerCharacter) {
    arma().shots_per_second = 1.0;
    // Reads the steps through disponibles(), where the per-character factor is already applied. It
    // returns a copy, and an empty list when the card is not available.
    auto pasos = [&] {
        for (const BonoCatalogo& b : bonos->disponibles())
            if (b.id == "cadencia") return b.valores;
        return std::vector<double>{};
    };
    EXPECT_EQ(pasos(), (std::vector<double>{0.05, 0.07, 0.1, 0.15, 0.2}));
    E::configurar_personaje("ganster");
    const std::vector<double> ganster = pasos();
    // Must stop the test on failure, because the loop below indexes five elements.
    ASSERT_EQ(ganster.size(), 5u);
    const std::vector<double> esperado = {0.25, 0.35, 0.5, 0.75, 1.0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(ganster[i], esperado[i], 1e-12);
    // The multiplied step is the one shown and the one applied.
    bonos->ofertas.clear();
    // Builds the offer from the card in disponibles() and not through ofrecer, which takes the
    // catalog's card with its unmultiplied steps.
    for (const BonoCatalogo& b : bonos->disponibles())
        if (b.id == "cadencia") bonos->ofertas.push_back(bonos->previsualizar(b, 0));
    bonos->pendientes = 1;
    EXPECT_NEAR(bonos->ofertas.at(0).get_real("aumento"), 0.25, 1e-12);
    ASSERT_TRUE(bonos->elegir(0));
    // One step only: 1.0 + 0.25 = 1.25. If elegir applied the factor again the result would be
    // 2.25.
    EXPECT_NEAR(arma().shots_per_second, 1.25, 1e-12);
    // The shared catalog keeps its plain steps.
    EXPECT_EQ(tarjeta("cadencia").valores.front(), 0.05);
}

// --- rarity roll

struct CasoRareza {
    const char* nombre;
    // Added on top of the luck every run starts with; 0.0 leaves the run state untouched.
    double extra_suerte;
    // Expected share of each rarity from lowest to highest; the five add up to 1.
    std::vector<double> proporciones;
};

// Draws many rarities from a fixed seed and compares the frequencies with the exact probabilities.
class RarezaAleatoria : public BonosFixture, public ::testing::WithParamInterface<CasoRareza> {};

// With luck s, rarity k below the last has probability s^k × (1 − s), and the last one takes what
// remains, s^4. At 0.03 that gives 0.97, 0.0291, 0.000873 and so on; at 0.8 it gives 0.2, 0.16,
// 0.128, 0.1024 and 0.4096, so the top rarity becomes the likeliest.
TEST_P(RarezaAleatoria, FollowsTheLuckPowers) {
    const CasoRareza& caso = GetParam();
    if (caso.extra_suerte > 0.0)
        E::extras_suerte.set("personaje", engine::Dictionary{{"suerte", caso.extra_suerte}});
    bonos->rng.set_seed(1234);
    constexpr int N = 400000;
    std::vector<int> cuenta(5, 0);
    for (int i = 0; i < N; ++i) {
        const int64_t r = bonos->rareza_aleatoria();
        // Both bounds are fatal because the value is used as an index right after.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 4);
        ++cuenta[static_cast<std::size_t>(r)];
    }
    for (std::size_t k = 0; k < 5; ++k) {
        const double p = caso.proporciones[k];
        // Standard deviation of an observed share. For p = 0.2 it is about 0.00063, so the check
        // allows roughly 0.0032 either way. For the rarest case, 0.00000081, fewer than one hit is
        // expected in 400000 draws and up to three still pass.
        const double sigma = std::sqrt(std::max(p * (1 - p), 1e-7) / N);
        EXPECT_NEAR(cuenta[k] / static_cast<double>(N), p, 5 * sigma + 1e-6) << "rareza " << k;
    }
}

// The base row shows a starting luck of 0.03, and 0.03 + 0.77 gives the 0.8 of the second row.
INSTANTIATE_TEST_SUITE_P(
    Suerte, RarezaAleatoria,
    ::testing::Values(CasoRareza{"Base", 0.0, {0.97, 0.0291, 0.000873, 0.00002619, 0.00000081}},
                      CasoRareza{"AlTope", 0.77, {0.2, 0.16, 0.128, 0.1024, 0.4096}},
                      // Luck past the cap acts as 0.8.
                      CasoRareza{"PasadaDelTope", 5.0, {0.2, 0.16, 0.128, 0.1024, 0.4096}}),
    [](const ::testing::TestParamInfo<CasoRareza>& info) { return std::string(info.param.nombre); });

// --- drawing offers

TEST_F(BonosFixture, ThreeDistinctCardsEachWithItsRarityAndCount) {
    // High luck spreads the draws over the rarities; at the starting luck nearly every card would
    // be of the lowest one and the last check would fail.
    E::extras_suerte.set("personaje", engine::Dictionary{{"suerte", 0.77}});
    // A count from earlier choices, planted here so that `nivel_antes` has something other than 0
    // to report for one card.
    bonos->elecciones.set("valor_monedas", int64_t{2});
    std::set<int64_t> rarezas;
    bool vio_monedas = false;
    for (int i = 0; i < 50; ++i) {
        const std::vector<engine::Dictionary>& ofertas = bonos->generar_ofertas();
        ASSERT_EQ(ofertas.size(), 3u);
        std::set<std::string> ids;
        for (const engine::Dictionary& o : ofertas) {
            ids.insert(o.get_string("id"));
            const int64_t r = o.get_int("rareza");
            rarezas.insert(r);
            const std::size_t ri = static_cast<std::size_t>(r);
            EXPECT_EQ(o.get_string("categoria"), bonos->catalogo->rarezas.at(ri));
            EXPECT_EQ(o.get("color").as_color(), bonos->catalogo->colores.at(ri));
            // Exact equality holds because the cowboy gets the catalog's steps as they are; a
            // character with multiplied steps would differ for "cadencia".
            EXPECT_EQ(o.get_real("aumento"), tarjeta(o.get_string("id")).valores.at(ri));
            if (o.get_string("id") == "valor_monedas") {
                vio_monedas = true;
                EXPECT_EQ(o.get_int("nivel_antes"), 2);
                EXPECT_NEAR(o.get_real("despues") - o.get_real("antes"), o.get_real("aumento"), 1e-12);
            } else {
                EXPECT_EQ(o.get_int("nivel_antes"), 0);
            }
        }
        // The set drops duplicates, so three ids left means three different cards.
        EXPECT_EQ(ids.size(), 3u);
    }
    // Guards the branch above: without it the count and step checks could be skipped in every
    // round and the test would still pass.
    EXPECT_TRUE(vio_monedas);
    EXPECT_GT(rarezas.size(), 2u);
}

TEST_F(BonosFixture, SelectionShrinksToTheCardsAvailable) {
    auto catalogo = std::make_shared<CatalogoBonos>();
    // The cards are copied while the node still holds its first catalog, since tarjeta looks them
    // up there. The replacement must come afterwards.
    catalogo->bonos = {tarjeta("valor_monedas"), tarjeta("alcance"), tarjeta("experiencia")};
    bonos->catalogo = catalogo;
    arma().max_range = 10.0;  // "alcance" is at its cap
    for (int i = 0; i < 10; ++i) {
        const std::vector<engine::Dictionary>& ofertas = bonos->generar_ofertas();
        ASSERT_EQ(ofertas.size(), 2u);
        EXPECT_NE(ofertas[0].get_string("id"), ofertas[1].get_string("id"));
    }
    // The node shares this object, so the change reaches it without assigning the catalog again.
    // The only card left is the capped one, which leaves nothing to offer.
    catalogo->bonos = {tarjeta("alcance")};
    EXPECT_TRUE(bonos->generar_ofertas().empty());
    EXPECT_TRUE(bonos->iniciar_seleccion().empty());
}

// --- taking a card

struct CasoRechazo {
    const char* nombre;
    // Runs after the offers exist, so a row can make an offer go stale between showing it and
    // choosing it.
    std::function<void(BonosFixture&, BonosPartida&)> preparar;
    int64_t indice;
};

class EleccionRechazada : public BonosFixture, public ::testing::WithParamInterface<CasoRechazo> {};

// A refusal must leave no trace: the pending choice is not spent, the offers stay on screen, and
// neither count, weapon, coin value nor signal changes.
TEST_P(EleccionRechazada, ReturnsFalseAndChangesNothing) {
    const CasoRechazo& caso = GetParam();
    arma().max_range = 9.0;
    bonos->pendientes = 2;
    bonos->iniciar_seleccion();
    // With exactly three offers, index 3 in the table is the first one out of range.
    ASSERT_EQ(bonos->ofertas.size(), 3u);
    caso.preparar(*this, *bonos);
    // The copies are taken after `preparar`, which itself changes offers, pending count or weapon;
    // taken earlier they would blame elegir for those changes.
    const auto ofertas = bonos->ofertas;
    const int64_t pendientes = bonos->pendientes;
    const double dano = arma().weapon_damage, moneda = E::valor_moneda();
    auto elegido = watch(bonos->bono_elegido);

    EXPECT_FALSE(bonos->elegir(caso.indice));
    EXPECT_EQ(bonos->pendientes, pendientes);
    EXPECT_EQ(bonos->ofertas, ofertas);
    EXPECT_TRUE(bonos->elecciones.empty());
    EXPECT_EQ(arma().weapon_damage, dano);
    EXPECT_EQ(E::valor_moneda(), moneda);
    EXPECT_NOT_EMITTED(elegido);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EleccionRechazada,
    ::testing::Values(
        CasoRechazo{"SinPendientes", [](BonosFixture&, BonosPartida& b) { b.pendientes = 0; }, 0},
        CasoRechazo{"IndiceTres", [](BonosFixture&, BonosPartida&) {}, 3},
        CasoRechazo{"IndiceNegativo", [](BonosFixture&, BonosPartida&) {}, -1},
        CasoRechazo{"PersonajeMuerto", [](BonosFixture& f, BonosPartida&) { f.jugador->health = 0.0; }, 0},
        CasoRechazo{"AlcanceYaEnElTope",
                    [](BonosFixture& f, BonosPartida& b) {
                        // The offer is made at range 9.0, while it is still valid, and only then
                        // is the cap reached. So elegir has to test availability again instead of
                        // relying on the offer.
                        b.ofertas[1] = b.previsualizar(f.tarjeta("alcance"), 0);
                        f.arma().max_range = 10.0;
                    },
                    1},
        CasoRechazo{"CadenciaSinUtilidad",
                    [](BonosFixture& f, BonosPartida& b) {
                        // Previewed for the cowboy, then the weapon becomes a pirate's with a
                        // single charge, for whom this card has no use.
                        b.ofertas[2] = b.previsualizar(f.tarjeta("cadencia"), 0);
                        f.armar_pirata(10);
                    },
                    2},
        CasoRechazo{"IdDesconocido",
                    [](BonosFixture&, BonosPartida& b) {
                        // The offer keeps its other fields; only the lookup by id fails.
                        b.ofertas[0].set("id", "inventado");
                    },
                    0}),
    [](const ::testing::TestParamInfo<CasoRechazo>& info) { return std::string(info.param.nombre); });

// The common coin step is 0.05, and with a multiplication total of 2 a lucky choice applies it
// three times: 0.15. The signal must report the multiplied result, not the single step of the
// preview.
TEST_F(BonosFixture, LuckyCardTriplesTheStepAndShowsTheBanner) {
    suerte_maxima(2);
    fijar_suerte(true);
    ofrecer("valor_monedas", 0);
    const double antes = E::valor_moneda();
    auto elegido = watch(bonos->bono_elegido);
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(E::bono_valor_moneda, 0.15, 1e-12);
    EXPECT_NEAR(E::valor_moneda(), antes + 0.15, 1e-12);
    EXPECT_EQ(E::ultimo_multiplicador, 3);
    EXPECT_EQ(bonos->pendientes, 0);
    EXPECT_TRUE(bonos->ofertas.empty());
    EXPECT_EQ(bonos->elecciones.get_int("valor_monedas"), 1);
    ASSERT_EQ(elegido.count(), 1u);
    EXPECT_NEAR(std::get<1>(elegido.last()), antes, 1e-12);
    EXPECT_NEAR(std::get<2>(elegido.last()), antes + 0.15, 1e-12);

    // The banner is looked for under the root, not under the bonus node, and the pattern accepts
    // any ending of its name.
    auto* capa = dynamic_cast<engine::CanvasLayer*>(root()->find_child("AvisoSuerte*", false));
    ASSERT_NE(capa, nullptr);
    auto* texto = dynamic_cast<engine::Label*>(capa->find_child("Texto"));
    ASSERT_NE(texto, nullptr);
    EXPECT_NE(texto->get_text().find("×3 ✦"), std::string::npos);
}

// Same luck and purchases as the lucky case, with only the outcome of the roll changed, so the
// plain 0.05 comes from the roll alone.
TEST_F(BonosFixture, UnluckyCardKeepsTheStepAndShowsNoBanner) {
    suerte_maxima(2);
    fijar_suerte(false);
    ofrecer("valor_monedas", 0);
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(E::bono_valor_moneda, 0.05, 1e-12);
    EXPECT_EQ(root()->find_child("AvisoSuerte*", false), nullptr);
}

// Luck is forced to succeed and still has no effect. The common step is 0.01: 0.75 becomes 0.76,
// while 0.995 would pass 1 and stops there. The damage card leaves the range list alone.
TEST_F(BonosFixture, BounceCardsNeverMultiplyAndStopEachFactorAtOne) {
    suerte_maxima(2);
    fijar_suerte(true);
    arma().bounce_damage = {0.75, 0.995};
    arma().bounce_range = {0.6};
    ofrecer("dano_rebote", 0);
    // With several bounces the card shows the first factor as its starting value.
    EXPECT_EQ(bonos->ofertas[0].get_real("antes"), 0.75);
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(arma().bounce_damage[0], 0.76, 1e-12);
    EXPECT_EQ(arma().bounce_damage[1], 1.0);
    EXPECT_EQ(arma().bounce_range, std::vector<double>{0.6});
    EXPECT_EQ(E::ultimo_multiplicador, 1);
}

// The fraction of the reload still to go is kept: half of 2.0 s was left, so half of the new 1.9 s
// is left, 0.95 s.
TEST_F(BonosFixture, ReloadCardMidReloadShortensTheTimeLeftInProportion) {
    arma().reload_seconds = 2.0;
    arma().reload_remaining = 1.0;
    ofrecer("recarga", 2);  // Raro: 0.1 s
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(arma().reload_seconds, 1.9, 1e-12);
    EXPECT_NEAR(arma().reload_remaining, 0.95, 1e-12);
}

TEST_F(BonosFixture, CardsReachTheRunStateAndTheExperienceNode) {
    // Starting values are read first, so the checks below measure the gain and do not depend on
    // what the run begins with.
    const double monedas = E::frecuencia_botin("monedas");
    const double cristal = E::valor_cristal("cristales_personaje");
    ofrecer("frecuencia_monedas", 1);
    ASSERT_TRUE(bonos->elegir(0));
    ofrecer("valor_cristal_personaje", 0);
    ASSERT_TRUE(bonos->elegir(0));
    // The top experience step is 0.2, added to a multiplier of 1.
    ofrecer("experiencia", 4);
    ASSERT_TRUE(bonos->elegir(0));
    ofrecer("velocidad", 0);
    ASSERT_TRUE(bonos->elegir(0));
    EXPECT_NEAR(E::frecuencia_botin("monedas"), monedas + 0.02, 1e-12);
    EXPECT_NEAR(E::bonos_frecuencia_divisas.get_real("monedas"), 0.02, 1e-12);
    EXPECT_NEAR(E::valor_cristal("cristales_personaje"), cristal + 0.05, 1e-12);
    EXPECT_NEAR(progreso->multiplicador, 1.2, 1e-12);
    EXPECT_NEAR(arma().projectile_speed, 45.45, 1e-12);
    // Choices are counted by card id, so four different cards make four entries.
    EXPECT_EQ(bonos->elecciones.size(), 4u);
}

// --- redraws and pending choices

TEST_F(BonosFixture, FreeRedrawsCountDownAndRefillAtTheNextSelection) {
    // Bought before the selection starts, because iniciar_seleccion is what copies the allowance
    // into the node's counter.
    E::compras_juego.set("refresco_gratis", int64_t{2});
    bonos->pendientes = 1;
    bonos->iniciar_seleccion();
    EXPECT_EQ(bonos->refrescos_gratis_xp, 2);
    EXPECT_TRUE(bonos->refrescar_gratis());
    EXPECT_EQ(bonos->ofertas.size(), 3u);
    EXPECT_TRUE(bonos->refrescar_gratis());
    EXPECT_EQ(bonos->refrescos_gratis_xp, 0);
    // A copy, so that the refused redraw can be shown to have left the offers as they were.
    const auto ofertas = bonos->ofertas;
    EXPECT_FALSE(bonos->refrescar_gratis());
    EXPECT_EQ(bonos->ofertas, ofertas);
    // Starting a selection refills the allowance even though no card was taken in between.
    bonos->iniciar_seleccion();
    EXPECT_EQ(bonos->refrescos_gratis_xp, 2);
}

// Each obstacle is removed before the next is set up, so every refusal has one cause. None of them
// spends a redraw, and the counter ends at the 3 it started with.
TEST_F(BonosFixture, FreeRedrawRefusals) {
    E::compras_juego.set("refresco_gratis", int64_t{3});
    bonos->pendientes = 1;
    bonos->iniciar_seleccion();
    bonos->pendientes = 0;
    EXPECT_FALSE(bonos->refrescar_gratis());
    bonos->pendientes = 1;
    jugador->health = 0.0;
    EXPECT_FALSE(bonos->refrescar_gratis());
    jugador->health = 100.0;
    auto vacio = std::make_shared<CatalogoBonos>();
    // A default catalog already holds the built-in cards, so it has to be emptied by hand.
    vacio->bonos.clear();
    bonos->catalogo = vacio;
    EXPECT_FALSE(bonos->refrescar_gratis());
    EXPECT_EQ(bonos->refrescos_gratis_xp, 3);
}

// The signal is emitted by hand first, and then by the experience node itself.
TEST_F(BonosFixture, EveryLevelUpAddsOnePendingChoiceOnce) {
    progreso->subio_nivel.emit(2);
    progreso->subio_nivel.emit(3);
    EXPECT_EQ(bonos->pendientes, 2);
    // Configured again for the next match: still one per level.
    bonos->configurar(jugador.get(), progreso);
    // If the second configurar had connected the signal again, this one level would add two
    // choices and give 4.
    progreso->subio_nivel.emit(4);
    EXPECT_EQ(bonos->pendientes, 3);
    // A real grant that raises two levels.
    progreso->configurar(nullptr, nullptr);
    // With 10 needed for the next level, 25 points pay for two levels and not for a third, so the
    // count goes from 3 to 5.
    progreso->set_requisito(10);
    progreso->xp = 25.0;
    progreso->aplicar_reduccion(1.0);
    EXPECT_EQ(bonos->pendientes, 5);
}

// The node must notice that the player it was given no longer exists. Cards about the weapon
// disappear and read 0, while the coin card depends only on the run state and stays listed, though
// it still cannot be taken. From here on arma() must not be called.
TEST_F(BonosFixture, WithoutAPlayerNoCardIsTaken) {
    jugador.reset();
    ofrecer("valor_monedas", 0);
    EXPECT_FALSE(bonos->elegir(0));
    EXPECT_FALSE(bonos->refrescar_gratis());
    EXPECT_EQ(bonos->valor("dano"), 0.0);
    EXPECT_FALSE(disponible("dano"));
    EXPECT_TRUE(disponible("valor_monedas"));
}

}  // namespace
}  // namespace juego_test
