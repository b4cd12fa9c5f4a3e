// The crystal shops and coin upgrades: draws, refreshes, free refreshes,
// entry and token, purchases, specials, the pirate's purchases and luck.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "tests/juego/estado_fixture.h"
#include "tests/juego/suerte_compras.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;
using juego_test::fijar_suerte;
using Ids = std::vector<std::string>;

// Two generators are pinned for each test: the base fixture seeds rng_compras with 7, and this
// class seeds the global one with 11. Random results therefore repeat from run to run, whichever
// tests ran before.
class Tiendas : public EstadoFixture {
protected:
    // The base goes first, so the state has its start values before the global seed is set.
    // TearDown undoes the two in the opposite order.
    void SetUp() override {
        EstadoFixture::SetUp();
        engine::GlobalRandom::seed(11);
    }
    void TearDown() override {
        engine::GlobalRandom::reset();
        EstadoFixture::TearDown();
    }
    // A continuation held in memory and on disk.
    static void con_continuacion() { ASSERT_TRUE(E::guardar_continuacion(1, 2)); }
    // The extra 0.77 on top of the starting luck of 0.03 gives 0.8, the cap. The purchase factor
    // is one more than niveles, so 2 levels give a factor of 3. The set replaces the whole
    // "personaje" dictionary, so extras put there earlier are lost.
    static void suerte_maxima_con_multiplicador(int64_t niveles) {
        E::extras_suerte.set("personaje", Dictionary{{"suerte", 0.77}});
        E::compras_juego.set("multiplicacion", niveles);
    }
};

bool contiene(const Ids& lista, const std::string& id) {
    return std::find(lista.begin(), lista.end(), id) != lista.end();
}

TEST_F(Tiendas, RefreshPricesRiseTenPercentRoundedUp) {
    // Each price is the previous rounded price times 1.1, rounded up again: 10 gives 11, 11 gives
    // 12.1 and so 13, 13 gives 14.3 and so 15. Rounding only once from 3 would drift away from
    // this table.
    const int64_t precios[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 24, 27};
    for (int64_t n = 0; n < 16; ++n) EXPECT_EQ(E::precio_refresco(n), precios[n]) << n;
    // Growth has to stop somewhere, or the integer would overflow. The ceiling of 9e15 is below
    // 2^53, so it is still exact when compared with a balance held as a double.
    EXPECT_EQ(E::precio_refresco(100000), 9000000000000000);
    // Each shop has its own counter. Ten weapon refreshes read index 10 of the table, 15, while
    // the character shop still asks for the first price, 3.
    E::refrescos_arma = 10;
    EXPECT_EQ(E::precio_refresco_arma(), 15);
    EXPECT_EQ(E::precio_refresco_personaje(), 3);
}

TEST_F(Tiendas, AvailableIdsFollowCharacterBouncesAndCaps) {
    // With no bounce bought, neither of the two bounce cards is in the list. The order is part of
    // the comparison here, so a change in catalog order fails as well.
    EXPECT_EQ(E::bonos_arma_disponibles(),
              (Ids{"alcance", "cadencia", "cargador", "dano", "recarga", "velocidad", "valor_cristal",
                   "frecuencia_cristal"}));
    // One bounce is enough to bring in both dano_rebote and alcance_rebote, because there is now a
    // bounce for them to improve.
    E::compras_arma.set("rebotes", int64_t{1});
    E::compras_arma.set("alcance", int64_t{20});  // range at 10.0: at its cap
    const Ids con_rebotes = E::bonos_arma_disponibles();
    EXPECT_TRUE(contiene(con_rebotes, "dano_rebote") && contiene(con_rebotes, "alcance_rebote"));
    EXPECT_FALSE(contiene(con_rebotes, "alcance"));
    // Only cards that can be drawn appear. The fixed upgrade defensa, which another test buys
    // without any offer, is absent from this list.
    EXPECT_EQ(E::bonos_personaje_disponibles(),
              (Ids{"valor_cristal", "frecuencia_cristal", "vida", "dano", "experiencia", "requisito"}));
    EXPECT_EQ(E::bonos_juego_disponibles(), (Ids{"frecuencia_cristal", "valor_cristal", "multiplicacion", "refresco_gratis"}));

    // The pirate with a single charge never gets fire-rate cards.
    E::configurar_personaje("pirata");
    // The cap reached above would keep alcance out of the pirate's list too, so its count goes
    // back to zero before the lists are compared.
    E::compras_arma.set("alcance", int64_t{0});
    EXPECT_FALSE(E::cadencia_tiene_utilidad());
    EXPECT_EQ(E::bonos_arma_disponibles(),
              (Ids{"alcance", "dano", "recarga", "velocidad", "valor_cristal", "frecuencia_cristal"}));
    // A draw is random, so one without cadencia proves little. Thirty draws with plenty of
    // crystals make a wrongly listed card very likely to show up.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(contiene(E::generar_ofertas_tienda(false, 1000.0, {}), "cadencia"));
    // One purchase of cargas gives the pirate a second charge, and that alone turns cadencia into
    // a useful card and puts it back in the list.
    E::compras_arma.set("cargas", int64_t{1});
    EXPECT_TRUE(E::cadencia_tiene_utilidad());
    EXPECT_TRUE(contiene(E::bonos_arma_disponibles(), "cadencia"));
}

TEST_F(Tiendas, DrawsHoldDistinctIdsAndAnAffordableOneWhenThereIs) {
    // Only "velocidad" (8) is affordable with 8 crystals.
    for (const std::string& id : E::bonos_arma_disponibles())
        if (id != "velocidad") E::compras_arma.set(id, int64_t{30});
    // Thirty purchases are also past the counts at which alcance, recarga, cargador and cadencia
    // leave the list. That leaves four ids for three places, so a plain draw would sometimes miss
    // velocidad, and the repeats would expose it.
    for (int i = 0; i < 60; ++i) {
        const Ids ofertas = E::generar_ofertas_tienda(false, 8.0, {});
        ASSERT_EQ(ofertas.size(), 3u);
        // A set drops repeats, so a size of 3 means that no id was offered twice.
        EXPECT_EQ(std::set<std::string>(ofertas.begin(), ofertas.end()).size(), 3u);
        EXPECT_TRUE(contiene(ofertas, "velocidad"));
    }
    // Game shop: the affordable id takes position 0 when it was left out.
    E::compras_juego.set("valor_cristal", int64_t{20});
    // One hit in sixty draws is enough. A draw that already holds the affordable id may have it at
    // any position, so position 0 cannot be demanded each time.
    bool en_cero = false;
    for (int i = 0; i < 60; ++i) {
        const Ids ofertas = E::generar_ofertas_juego(1.0, {});
        ASSERT_EQ(ofertas.size(), 3u);
        ASSERT_TRUE(contiene(ofertas, "frecuencia_cristal"));
        en_cero = en_cero || ofertas[0] == "frecuencia_cristal";
    }
    EXPECT_TRUE(en_cero);
    // Nothing affordable: the offers stand.
    EXPECT_EQ(E::generar_ofertas_juego(0.0, {}).size(), 3u);
}

TEST_F(Tiendas, RedrawAvoidsThePreviousCombinationWhenItCan) {
    // Range, reload, speed and magazine at their caps: four weapon ids left.
    const std::pair<const char*, int64_t> topes[] = {{"alcance", 20}, {"recarga", 25}, {"velocidad", 20}, {"cargador", 22}};
    // These counts are the ones at which each upgrade reaches its limit. The assertion that
    // follows stops the test if a catalog change moves a limit, since the reasoning below depends
    // on exactly four ids.
    for (const auto& [id, n] : topes) E::compras_arma.set(id, n);
    ASSERT_EQ(E::bonos_arma_disponibles(), (Ids{"cadencia", "dano", "valor_cristal", "frecuencia_cristal"}));
    // Four ids in groups of three make four combinations. Leaving out the previous one leaves
    // three, and each of those contains frecuencia_cristal, so its presence proves that the
    // combination changed.
    const Ids anteriores{"cadencia", "dano", "valor_cristal"};
    for (int i = 0; i < 40; ++i) {
        const Ids ofertas = E::generar_ofertas_tienda(false, 8.0, anteriores);
        ASSERT_EQ(ofertas.size(), 3u);
        EXPECT_TRUE(contiene(ofertas, "frecuencia_cristal"));
    }
    // Three left: the same three, in some order.
    E::compras_arma.set("cadencia", int64_t{20});
    const Ids tres{"dano", "valor_cristal", "frecuencia_cristal"};
    // With three ids only one combination exists, so the draw has to accept a repeat. What may
    // still vary is the order, and that is collected here.
    std::set<Ids> ordenes;
    for (int i = 0; i < 40; ++i) {
        Ids ofertas = E::generar_ofertas_tienda(false, 100.0, tres);
        // The offers are stored before the sort below, which would otherwise reduce every draw to
        // the same sequence and leave a single entry in the set.
        ordenes.insert(ofertas);
        std::sort(ofertas.begin(), ofertas.end());
        EXPECT_EQ(ofertas, (Ids{"dano", "frecuencia_cristal", "valor_cristal"}));
    }
    EXPECT_GT(ordenes.size(), 1u);
    // Game shop: three of four as the last offers, the new ones always differ.
    const Ids juego_anterior{"frecuencia_cristal", "valor_cristal", "multiplicacion"};
    // The game shop has four ids in all, so a draw that differs from these three must include
    // refresco_gratis.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(contiene(E::generar_ofertas_juego(1000.0, juego_anterior), "refresco_gratis"));
}

TEST_F(Tiendas, FirstDrawOfAVisitHappensOnce) {
    con_continuacion();
    E::divisas.set("cristales", 50.0);
    // A purchase left over from an earlier draw. The first draw has to clear it, or a new card
    // with the same id would count as bought.
    E::adquiridas_arma = {"dano"};
    E::preparar_ofertas_arma();
    EXPECT_TRUE(E::tiendas_visitadas.get_bool("arma"));
    EXPECT_EQ(E::ofertas_arma.size(), 3u);
    EXPECT_TRUE(E::adquiridas_arma.empty());
    const Ids primeras = E::ofertas_arma;
    // Marking one of the new offers as bought makes a second draw visible: it would either change
    // the offers or clear this list. The repeated call must do neither.
    E::adquiridas_arma = {primeras[0]};
    E::preparar_ofertas_arma();
    EXPECT_EQ(E::ofertas_arma, primeras);
    EXPECT_EQ(E::adquiridas_arma, Ids{primeras[0]});
    // The continuation was saved while the offers were still empty, so finding three on disk shows
    // that preparing the offers also writes the save.
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get("ofertas_arma").as_array().size(), 3u);
}

TEST_F(Tiendas, FreeRefreshesAreCountedPerShop) {
    con_continuacion();
    // One level gives one free refresh to each of the three shops, not one to share between them.
    E::compras_juego.set("refresco_gratis", int64_t{1});
    E::divisas = Dictionary{{"cristales", 20.0}, {"cristales_personaje", 20.0}, {"cristales_juego", 5.0}};
    for (const char* tienda : {"arma", "personaje", "juego"}) EXPECT_EQ(E::refrescos_gratis_disponibles(tienda), 1);

    // A free refresh takes no crystals and leaves refrescos_arma at 0, so the first paid one still
    // costs 3. It also marks the shop as visited, which keeps a later first draw from replacing
    // these offers.
    ASSERT_TRUE(E::refrescar_ofertas_arma());
    EXPECT_EQ(E::saldo("cristales"), 20.0);
    EXPECT_EQ(E::refrescos_arma, 0);
    EXPECT_EQ(E::refrescos_gratis_disponibles("arma"), 0);
    EXPECT_EQ(E::refrescos_gratis_disponibles("personaje"), 1);
    EXPECT_TRUE(E::tiendas_visitadas.get_bool("arma"));

    // Paid from now on: 3, then 4.
    ASSERT_TRUE(E::refrescar_ofertas_arma());
    EXPECT_EQ(E::saldo("cristales"), 17.0);
    EXPECT_EQ(E::refrescos_arma, 1);
    // The cristales field mirrors the balance in divisas, so paying has to update both.
    EXPECT_EQ(E::cristales, 17.0);
    // The game shop still has its own free refresh, although the weapon shop has used one. The
    // second call pays the first price of that shop: 5 − 3 = 2.
    ASSERT_TRUE(E::refrescar_ofertas_juego());
    EXPECT_EQ(E::saldo("cristales_juego"), 5.0);
    ASSERT_TRUE(E::refrescar_ofertas_juego());
    EXPECT_EQ(E::saldo("cristales_juego"), 2.0);
    EXPECT_EQ(E::refrescos_juego, 1);
    // Uses are stored per shop and only for shops that have spent one, so "personaje" has no
    // entry. The second, paid refreshes do not raise these counts.
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get("usos_refresco_gratis"),
              Variant(Dictionary{{"arma", int64_t{1}}, {"juego", int64_t{1}}}));
}

TEST_F(Tiendas, PaidRefreshNeedsAnAffordableCardAfterPaying) {
    con_continuacion();
    // 10 crystals, refresh at 4, cheapest card at 8: 10 − 4 < 8.
    E::refrescos_arma = 1;
    E::divisas.set("cristales", 10.0);
    EXPECT_FALSE(E::puede_refrescar_tienda(false));
    EXPECT_FALSE(E::refrescar_ofertas_arma());
    // A free refresh costs nothing, so all 10 crystals remain for a card at 8 and the same balance
    // now passes the check.
    E::compras_juego.set("refresco_gratis", int64_t{1});
    EXPECT_TRUE(E::puede_refrescar_tienda(false));
}

// Adds a scene tree to the shop state, so that opening a shop can be followed up to the scene that
// ends up current. The harness supplies tree() and step().
class Entrada : public Tiendas, public SceneHarness {
protected:
    void SetUp() override {
        Tiendas::SetUp();
        // Bare nodes stand in for the three shop screens. The entry tests need only the scene path
        // and the class-level state, not the screens' own behaviour.
        for (const char* ruta : {E::RUTA_TIENDAS, E::RUTA_TIENDA_PERSONAJE, E::RUTA_TIENDA_JUEGO})
            engine::SceneRegistry::register_scene(ruta, [] { return std::make_unique<engine::Node>(); });
    }
    void TearDown() override {
        // The registry is shared by the whole process, so these factories would still be
        // registered in later tests if they were not cleared here.
        engine::SceneRegistry::clear();
        Tiendas::TearDown();
    }
};

TEST_F(Entrada, TokenIsOneShotAndBlocksASecondShop) {
    con_continuacion();
    E::divisas = Dictionary{{"cristales", 50.0}, {"cristales_personaje", 50.0}, {"cristales_juego", 50.0}};
    EXPECT_TRUE(E::puede_entrar_tienda(false));
    // Opening puts the shop's name in the token at once, but the scene is checked only after
    // step(), which gives the tree its turn to change it.
    E::abrir_tiendas();
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_TIENDAS);
    EXPECT_EQ(E::acceso_tienda_pendiente, "arma");

    // While the weapon token is pending, both other shops are refused. Neither the scene nor the
    // token may change, or two openings in a row would let one shop take the other's entry.
    E::abrir_tienda_personaje();
    E::abrir_tienda_juego();
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_TIENDAS);
    EXPECT_EQ(E::acceso_tienda_pendiente, "arma");
    // The argument is true for the character shop and false for the weapon shop. A request for the
    // wrong one fails without using up the token, the right one takes it, and a repeat finds
    // nothing.
    EXPECT_FALSE(E::consumir_acceso_tienda(true));
    EXPECT_EQ(E::acceso_tienda_pendiente, "arma");
    EXPECT_TRUE(E::consumir_acceso_tienda(false));
    EXPECT_FALSE(E::consumir_acceso_tienda(false));

    // With the token consumed, the next shop can open. Opening also makes its first draw, so the
    // visited flag and the three offers are in place without a separate call.
    E::abrir_tienda_juego();
    step();
    EXPECT_EQ(tree().get_current_scene_path(), E::RUTA_TIENDA_JUEGO);
    EXPECT_EQ(E::acceso_tienda_pendiente, "juego");
    EXPECT_TRUE(E::tiendas_visitadas.get_bool("juego"));
    EXPECT_EQ(E::ofertas_juego.size(), 3u);
}

TEST_F(Entrada, EntryRules) {
    // With no continuation held, all entry is refused before balances matter.
    EXPECT_FALSE(E::puede_entrar_tienda(false));
    EXPECT_FALSE(E::puede_entrar_juego());
    con_continuacion();
    E::divisas = Dictionary();
    EXPECT_FALSE(E::puede_entrar_tienda(false));
    EXPECT_FALSE(E::puede_entrar_tienda(true));
    EXPECT_FALSE(E::puede_entrar_juego());
    // The opening call applies the same rule as the check above it. A refused opening must leave
    // no token, or it would block the shops afterwards.
    E::abrir_tiendas();
    EXPECT_TRUE(E::acceso_tienda_pendiente.empty());
    // A fixed upgrade opens the character shop.
    E::divisas.set("cristales_personaje", 100.0);
    EXPECT_TRUE(E::puede_entrar_tienda(true));
    // A special opens the weapon shop; after a visit only unbought offers count.
    E::divisas.set("cristales", 500.0);
    EXPECT_TRUE(E::puede_comprar_especial("rebotes"));
    EXPECT_TRUE(E::puede_entrar_tienda(false));
    // Eight crystals are too few for a special at 500 but enough for the card "dano". From here
    // on, only the state of the offers decides the answer.
    E::divisas.set("cristales", 8.0);
    E::tiendas_visitadas.set("arma", true);
    E::ofertas_arma = {"dano"};
    E::adquiridas_arma = {"dano"};
    EXPECT_FALSE(E::puede_entrar_tienda(false));
    E::adquiridas_arma.clear();
    EXPECT_TRUE(E::puede_entrar_tienda(false));
}

TEST_F(Tiendas, CardsAreBoughtOncePerDrawFixedOnesAgain) {
    con_continuacion();
    fijar_suerte(false);
    E::divisas = Dictionary{{"cristales", 100.0}, {"cristales_personaje", 500.0}, {"cristales_juego", 10.0}};
    E::ofertas_arma = {"dano", "alcance", "velocidad"};
    ASSERT_TRUE(E::comprar_mejora_arma("dano"));
    // The first "dano" card costs 8, so 100 becomes 92, and the mirrored cristales field has to
    // follow.
    EXPECT_EQ(E::saldo("cristales"), 92.0);
    EXPECT_EQ(E::cristales, 92.0);
    EXPECT_EQ(E::compras_de(E::compras_arma, "dano"), 1);
    EXPECT_EQ(E::adquiridas_arma, Ids{"dano"});
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get_dictionary("compras_arma").get_int("dano"), 1);
    // There is money left, so the refusal comes from the id being in adquiridas_arma. A card can
    // be bought once for each draw.
    EXPECT_FALSE(E::comprar_mejora_arma("dano"));

    // Defensa is fixed: it is bought with no character offers drawn, is not recorded as acquired,
    // and can be bought again at once. Its price goes from 100 to 120.
    ASSERT_TRUE(E::comprar_mejora_personaje("defensa"));
    ASSERT_TRUE(E::comprar_mejora_personaje("defensa"));
    EXPECT_EQ(E::saldo("cristales_personaje"), 500.0 - 100.0 - 120.0);
    EXPECT_TRUE(E::adquiridas_personaje.empty());
    EXPECT_DOUBLE_EQ(E::caracteristica_personaje("defensa"), 5.0);

    // Game cards do need to be on offer. The first valor_cristal costs 1 and raises the value of a
    // game crystal to 1.05.
    E::ofertas_juego = {"frecuencia_cristal", "valor_cristal", "multiplicacion"};
    ASSERT_TRUE(E::comprar_mejora_juego("valor_cristal"));
    EXPECT_EQ(E::saldo("cristales_juego"), 9.0);
    EXPECT_DOUBLE_EQ(E::valor_cristal("cristales_juego"), 1.05);
}

TEST_F(Tiendas, EveryRefusalLeavesStateAndSaveUntouched) {
    // Each case breaks one condition in preparar and then tries the purchase or refresh in operar.
    // The lambdas need no captures because the run state is static.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        std::function<bool()> operar;
    } casos[] = {
        {"no continuation", [] { E::continuacion.clear(); }, [] { return E::comprar_mejora_arma("dano"); }},
        {"not on offer", [] {}, [] { return E::comprar_mejora_arma("cargador"); }},
        {"already bought", [] { E::adquiridas_arma = {"dano"}; }, [] { return E::comprar_mejora_arma("dano"); }},
        {"range at its cap", [] { E::compras_arma.set("alcance", int64_t{20}); },
         [] { return E::comprar_mejora_arma("alcance"); }},
        {"reload at its floor", [] { E::compras_arma.set("recarga", int64_t{25}); },
         [] { return E::comprar_mejora_arma("recarga"); }},
        {"too few crystals", [] { E::divisas.set("cristales", 7.0); }, [] { return E::comprar_mejora_arma("dano"); }},
        {"not in the catalog", [] { E::ofertas_arma.push_back("inventada"); },
         [] { return E::comprar_mejora_arma("inventada"); }},
        {"character card not offered", [] {}, [] { return E::comprar_mejora_personaje("vida"); }},
        {"dodge at its cap", [] { E::extras_suerte.set("personaje", Dictionary{{"esquiva", 0.5}}); },
         [] { return E::comprar_mejora_personaje("esquiva"); }},
        {"game card not offered", [] {}, [] { return E::comprar_mejora_juego("multiplicacion"); }},
        {"fourth bounce", [] { E::compras_arma.set("rebotes", int64_t{3}); },
         [] { return E::comprar_especial("rebotes"); }},
        {"cowboy drum", [] {}, [] { return E::comprar_especial("cargador50"); }},
        {"second pair twice", [] { E::compras_arma.set("doble", int64_t{1}); },
         [] { return E::comprar_especial("doble"); }},
        {"gangster drum of 100 first", [] { E::configurar_personaje("ganster"), E::guardar_continuacion(1, 2); },
         [] { return E::comprar_especial("cargador100"); }},
        {"gangster bounce", [] { E::configurar_personaje("ganster"), E::guardar_continuacion(1, 2); },
         [] { return E::comprar_especial("rebotes"); }},
        {"cowboy pellet", [] {}, [] { return E::comprar_fijo_pirata("perdigones"); }},
        {"pirate special", [] { E::configurar_personaje("pirata"), E::guardar_continuacion(1, 2); },
         [] { return E::comprar_especial("doble"); }},
        {"pirate at 40 pellets", [] { E::configurar_personaje("pirata"), E::compras_arma.set("perdigones", int64_t{30}), E::guardar_continuacion(1, 2); },
         [] { return E::comprar_fijo_pirata("perdigones"); }},
        {"pirate spread at 10", [] { E::configurar_personaje("pirata"), E::compras_personaje.set("concentracion", int64_t{10}), E::guardar_continuacion(1, 2); },
         [] { return E::comprar_concentracion(); }},
        {"pirate cadencia with one charge",
         [] { E::configurar_personaje("pirata"), E::ofertas_arma = {"cadencia"}, E::guardar_continuacion(1, 2); },
         [] { return E::comprar_mejora_arma("cadencia"); }},
        {"coins below the price", [] { E::divisas.set("monedas", 19.0); }, [] { return E::comprar_permanente("fuerza"); }},
        {"unknown coin upgrade", [] {}, [] { return E::comprar_permanente("oro"); }},
        {"unaffordable refresh", [] { E::divisas.set("cristales", 2.0); }, [] { return E::refrescar_ofertas_arma(); }},
        {"game refresh without crystals", [] { E::divisas.set("cristales_juego", 0.0); },
         [] { return E::refrescar_ofertas_juego(); }},
    };
    for (const Caso& caso : casos) {
        // Starting each case from a reset keeps the character, counts and offers of one case from
        // causing the refusal in the next.
        E::reiniciar();
        E::rng_compras.set_seed(5);
        // Ample balances mean that a refusal comes from the condition the case sets up. The cases
        // about too little money lower the one balance they need.
        E::divisas = Dictionary{{"monedas", 1000.0}, {"cristales", 1000.0}, {"cristales_personaje", 1000.0},
                                {"cristales_juego", 1000.0}};
        E::ofertas_arma = {"dano", "alcance", "recarga"};
        E::ofertas_juego = {"frecuencia_cristal", "valor_cristal", "refresco_gratis"};
        // With multiplier levels bought, a purchase draws from rng_compras. The generator is one
        // of the captured fields, so a refusal that rolled before checking would show up as a
        // difference.
        E::compras_juego.set("multiplicacion", int64_t{2});
        E::guardar_continuacion(1, 2);
        caso.preparar();
        // The second save brings the disk in line with the prepared state, so a later difference
        // can come only from the operation. The case without a continuation skips it, since saving
        // would create one again.
        if (!E::continuacion.empty()) E::guardar_continuacion(1, 2);
        const std::string bytes = engine::UserData::read(E::ruta_continuacion).value_or("");
        // The capture is taken after the preparation and covers every named field, so a partial
        // change such as crystals paid for a refused card is caught. The file is compared byte by
        // byte as well.
        const Dictionary antes = E::capturar_campos();
        EXPECT_FALSE(caso.operar()) << caso.nombre;
        EXPECT_EQ(E::capturar_campos(), antes) << caso.nombre;
        EXPECT_EQ(engine::UserData::read(E::ruta_continuacion).value_or(""), bytes) << caso.nombre;
    }
}

TEST_F(Tiendas, SpecialsAndBounceFactors) {
    con_continuacion();
    E::divisas.set("cristales", 10000.0);
    EXPECT_TRUE(E::factores_rebote("dano_rebote").empty());
    // Only the first two prices are checked directly. The third, 2000, is covered by the final
    // balance further down.
    const int64_t precios[] = {500, 1000, 2000};
    for (int64_t i = 0; i < 2; ++i) {
        EXPECT_EQ(E::precio_especial("rebotes"), precios[i]);
        ASSERT_TRUE(E::comprar_especial("rebotes"));
        EXPECT_EQ(E::ultimo_multiplicador, 1);
    }
    // There is one factor for each bounce bought, and each bounce starts 0.25 below the one
    // before: 0.75, 0.5, then 0.25.
    EXPECT_EQ(E::factores_rebote("dano_rebote"), (std::vector<double>{0.75, 0.5}));
    E::ofertas_arma = {"dano_rebote"};
    ASSERT_TRUE(E::comprar_mejora_arma("dano_rebote"));
    // One card raises every bounce owned by 0.05, so 0.75 becomes 0.8 and 0.5 becomes 0.55. The
    // range factors have their own counts and stay as they were.
    const std::vector<double> subidos = E::factores_rebote("dano_rebote");
    EXPECT_DOUBLE_EQ(subidos[0], 0.8);
    EXPECT_DOUBLE_EQ(subidos[1], 0.55);
    EXPECT_EQ(E::factores_rebote("alcance_rebote"), (std::vector<double>{0.75, 0.5}));
    ASSERT_TRUE(E::comprar_especial("rebotes"));
    // The third bounce starts at 0.25, not 0.3: a card bought earlier improves only the bounces
    // that existed then. The counts are therefore kept per bounce, as in dano_rebote_0.
    EXPECT_DOUBLE_EQ(E::factores_rebote("dano_rebote")[2], 0.25);
    EXPECT_FALSE(E::puede_comprar_especial("rebotes"));
    EXPECT_EQ(E::saldo("cristales"), 10000.0 - 500 - 1000 - 50 - 2000);
    // Ten steps on the first bounce would give 0.75 + 0.5 = 1.25. The factor stops at 1, so a
    // bounced shot does not hit harder than a direct one.
    E::compras_arma.set("dano_rebote_0", int64_t{10});
    EXPECT_EQ(E::factores_rebote("dano_rebote")[0], 1.0);

    E::configurar_personaje("ganster");
    E::guardar_continuacion(1, 2);
    EXPECT_TRUE(E::factores_rebote("dano_rebote").empty());
    // The drums must be bought in order: 100 is refused until 50 is owned, and 50 cannot be bought
    // twice. Level 2 then gives a limit of 100.
    EXPECT_FALSE(E::comprar_especial("cargador100"));
    ASSERT_TRUE(E::comprar_especial("cargador50"));
    EXPECT_FALSE(E::comprar_especial("cargador50"));
    ASSERT_TRUE(E::comprar_especial("cargador100"));
    EXPECT_EQ(E::nivel_cargador(), 2);
    EXPECT_EQ(E::CONFIG_ARMAS->limite_cargador(E::nivel_cargador()), 100);
}

TEST_F(Tiendas, PiratePurchasesAndTheirPrices) {
    E::configurar_personaje("pirata");
    con_continuacion();
    // Each price is the previous rounded one times 1.2, rounded up: 208 gives 249.6 and so 250.
    // Rounding only once from 100 × 1.2^5 = 248.83 would give 249.
    const int64_t perdigones[] = {100, 120, 144, 173, 208, 250, 300, 360, 432, 519};
    for (int64_t n = 0; n < 10; ++n) {
        E::compras_arma.set("perdigones", n);
        EXPECT_EQ(E::precio_perdigones(), perdigones[n]) << n;
    }
    // The pirate starts with 10 pellets, so 35 purchases would make 45, but the total stops at 40.
    // The price stops rising at 30 purchases, where that total is reached, so 31 costs the same.
    E::compras_arma.set("perdigones", int64_t{35});
    EXPECT_EQ(E::perdigones_pirata(), 40);
    E::compras_arma.set("perdigones", int64_t{31});
    const int64_t tope = E::precio_perdigones();
    E::compras_arma.set("perdigones", int64_t{30});
    EXPECT_EQ(E::precio_perdigones(), tope);
    // Same rounding with a growth of 1.5: 375 gives 562.5 and so 563, which gives 844.5 and so
    // 845.
    const int64_t cargas[] = {250, 375, 563, 845};
    for (int64_t n = 0; n < 4; ++n) {
        E::compras_arma.set("cargas", n);
        EXPECT_EQ(E::precio_cargas(), cargas[n]) << n;
    }
    // The value falls by 1 per purchase from 20, so twelve purchases would reach 8, but it stops
    // at 10.
    E::compras_personaje.set("concentracion", int64_t{12});
    EXPECT_EQ(E::concentracion_pirata(), 10.0);

    // 38 pellets and a lucky factor of 3 reach 40, not 41.
    E::compras_arma.set("perdigones", int64_t{28});
    E::compras_arma.set("cargas", int64_t{0});
    E::compras_personaje.set("concentracion", int64_t{0});
    E::divisas = Dictionary{{"cristales", 100000.0}, {"cristales_personaje", 5000.0}};
    suerte_maxima_con_multiplicador(2);
    fijar_suerte(true);
    // Read before buying, because the purchase itself raises the price and the final balance needs
    // the amount that was actually paid.
    const int64_t precio_perdigon = E::precio_perdigones();
    ASSERT_TRUE(E::comprar_fijo_pirata("perdigones"));
    // The factor is reported as 3 although only two pellets still fitted under the limit.
    EXPECT_EQ(E::ultimo_multiplicador, 3);
    EXPECT_EQ(E::perdigones_pirata(), 40);
    EXPECT_FALSE(E::puede_comprar_fijo_pirata("perdigones"));

    // "doble" keeps a factor of 1 even with multiplier levels and luck at the cap, and it can be
    // bought only once.
    ASSERT_TRUE(E::comprar_fijo_pirata("doble"));
    EXPECT_EQ(E::ultimo_multiplicador, 1);
    EXPECT_FALSE(E::comprar_fijo_pirata("doble"));
    fijar_suerte(false);
    ASSERT_TRUE(E::comprar_fijo_pirata("cargas"));
    EXPECT_EQ(E::cargas_pirata(), 2);
    EXPECT_TRUE(E::cadencia_tiene_utilidad());
    // The outcome is fixed again before each purchase that can roll, since the one before may have
    // moved the generator on.
    fijar_suerte(false);
    ASSERT_TRUE(E::comprar_concentracion());
    EXPECT_EQ(E::concentracion_pirata(), 19.0);
    EXPECT_EQ(E::saldo("cristales_personaje"), 4900.0);
    // Each purchase is charged once whatever its factor, so the lucky one costs a single price.
    // The other two amounts are 1000 for "doble" and 250 for the first charge.
    EXPECT_EQ(E::saldo("cristales"), 100000.0 - static_cast<double>(precio_perdigon) - 1000 - 250);
}

TEST_F(Tiendas, LuckMultipliesOnePurchase) {
    con_continuacion();
    E::divisas.set("cristales", 100.0);
    E::ofertas_arma = {"dano"};
    // Without the multiplier the generator is never drawn.
    E::extras_suerte.set("personaje", Dictionary{{"suerte", 0.77}});
    // Luck alone is not enough to roll. Comparing the generator's state shows that a purchase
    // without multiplier levels leaves later draws unchanged, which an equal factor of 1 would not
    // prove.
    const uint64_t estado = E::rng_compras.state();
    E::compras_arma.set("dano", int64_t{1});
    ASSERT_TRUE(E::comprar_mejora_arma("dano"));
    EXPECT_EQ(E::rng_compras.state(), estado);
    EXPECT_EQ(E::ultimo_multiplicador, 1);

    // Two levels and luck 0.8: factor 3; the step of the second purchase
    // (the package's 6 grown twice by 1.45) is added twice more.
    E::adquiridas_arma.clear();
    E::compras_juego.set("multiplicacion", int64_t{2});
    EXPECT_EQ(E::multiplicador_compras(), 3);
    fijar_suerte(true);
    const double antes = E::total_arma("dano");
    ASSERT_TRUE(E::comprar_mejora_arma("dano"));
    EXPECT_EQ(E::ultimo_multiplicador, 3);
    const double paso = 6.0 * 1.45 * 1.45;
    // Two purchases have been counted already, so the step is 6 × 1.45 × 1.45 = 12.615. The count
    // adds one step and the extra holds the other two, 25.23, for a total gain of 37.845.
    EXPECT_DOUBLE_EQ(E::extra_suerte("arma", "dano"), paso * 2);
    EXPECT_DOUBLE_EQ(E::total_arma("dano") - antes, paso * 3);
    // The price follows the number of purchases, now 3, and not the number of steps gained. Extra
    // steps from luck do not make the next card dearer.
    EXPECT_EQ(E::coste_bono_tienda(false, "dano"), E::CONFIG_ARMAS->precio("dano", 3));

    // Over many rolls the factor is 3 about 80 % of the time, never anything between.
    E::rng_compras.set_seed(99);
    int multiplicadas = 0;
    for (int i = 0; i < 2000; ++i) {
        const int64_t f = E::sortear_multiplicador("vida");
        ASSERT_TRUE(f == 1 || f == 3);
        multiplicadas += f == 3;
    }
    // The standard deviation over 2000 rolls at 0.8 is about 0.009, so a margin of 0.04 is more
    // than four times that and still catches a wrong probability.
    EXPECT_NEAR(multiplicadas / 2000.0, 0.8, 0.04);
    // These ids are excluded from luck, so they give 1 even with the levels and the luck that gave
    // 3 above.
    for (const char* id : {"rebotes", "doble", "dano_rebote", "alcance_rebote"}) EXPECT_EQ(E::sortear_multiplicador(id), 1);
}

TEST_F(Tiendas, CoinUpgrades) {
    con_continuacion();
    fijar_suerte(false);
    // The first purchase costs 20, and three together cost exactly 70, so the balance ends at zero
    // and a fourth is refused.
    E::divisas.set("monedas", 70.0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(E::comprar_permanente("fuerza"));
    EXPECT_EQ(E::saldo("monedas"), 0.0);
    EXPECT_EQ(E::monedas, 0.0);
    // The steps grow by 1.2: 2 + 2.4 + 2.88 = 7.28.
    EXPECT_DOUBLE_EQ(E::total_permanente("fuerza"), 7.28);
    EXPECT_FALSE(E::comprar_permanente("fuerza"));
    E::divisas.set("monedas", 1000.0);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(E::comprar_permanente("frecuencia_monedas"));
    EXPECT_DOUBLE_EQ(E::frecuencia_botin("monedas"), 1.5);
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get_dictionary("compras_permanentes").get_int("frecuencia_monedas"),
              10);

    // A lucky life purchase at step 36 with factor 2 adds 72.
    E::compras_juego.set("multiplicacion", int64_t{1});
    E::extras_suerte.set("personaje", Dictionary{{"suerte", 0.77}});
    E::compras_permanentes.set("vida", int64_t{1});
    fijar_suerte(true);
    // Measured just before buying, so the difference below holds only this purchase and not the
    // life already gained from the first one.
    const double vida = E::atributos_recuperados().get_real("vida_maxima");
    ASSERT_TRUE(E::comprar_permanente("vida"));
    EXPECT_EQ(E::ultimo_multiplicador, 2);
    EXPECT_DOUBLE_EQ(E::atributos_recuperados().get_real("vida_maxima") - vida, 72.0);
    // The count went from 1 to 2 despite the factor of 2, so the next price is the one for two
    // purchases.
    EXPECT_EQ(E::CONFIG_PERMANENTES->precio("vida", E::compras_de(E::compras_permanentes, "vida")), 41);
}

TEST_F(Tiendas, DerivedValuesOfTheSnapshot) {
    const Dictionary defecto = E::atributos_recuperados();
    EXPECT_EQ(defecto.get("contacto"), Variant(10.0));
    EXPECT_EQ(defecto.get("vida_maxima"), Variant(300.0));
    EXPECT_EQ(defecto.get("dano"), Variant(10.0));
    EXPECT_EQ(defecto.get("cadencia"), Variant(1.0));
    EXPECT_EQ(defecto.get("cargador"), Variant(int64_t{8}));
    EXPECT_EQ(defecto.get("alcance"), Variant(5.0));
    EXPECT_EQ(defecto.get("requisito"), Variant(int64_t{50}));
    EXPECT_EQ(defecto.get("dano_rebote"), Variant(1.0));

    // A coin upgrade after the capture counts once; a normalisation folds it in.
    E::inicio_fase = E::normalizar_inicio_fase(Dictionary{{"nivel", int64_t{2}}});
    E::compras_permanentes.set("fuerza", int64_t{1});
    EXPECT_DOUBLE_EQ(E::atributos_recuperados().get_real("contacto"), 12.0);
    // A second normalisation stores the 12 in the snapshot. The recovered value must remain 12,
    // since adding the same upgrade again would give 14.
    E::inicio_fase = E::normalizar_inicio_fase(E::inicio_fase);
    EXPECT_DOUBLE_EQ(E::inicio_fase.get_real("contacto"), 12.0);
    EXPECT_DOUBLE_EQ(E::atributos_recuperados().get_real("contacto"), 12.0);

    EXPECT_EQ(E::caracteristica_personaje("suerte"), 0.03);
    // Extras far outside the range show the limits: luck stops at 0.8, dodge at 0.5, and defence
    // does not go below 0.
    E::extras_suerte.set("personaje", Dictionary{{"suerte", 5.0}, {"esquiva", 3.0}, {"defensa", -4.0}});
    EXPECT_EQ(E::caracteristica_personaje("suerte"), 0.8);
    EXPECT_EQ(E::caracteristica_personaje("esquiva"), 0.5);
    EXPECT_EQ(E::caracteristica_personaje("defensa"), 0.0);
    // An unknown currency gives a frequency of zero instead of a default rate, so it would not
    // drop.
    EXPECT_EQ(E::frecuencia_botin("oro"), 0.0);
    EXPECT_DOUBLE_EQ(E::frecuencia_botin("cristales_juego"), 0.01);

    // Only a coin bonus below 0.0000001 counts as no bonus at all.
    const Dictionary casi = Dictionary{{"bono_valor_moneda", 0.00000005}, {"nivel", int64_t{3}}};
    // The bonus of 0.00000005 is half the threshold, so it counts as none and the snapshot comes
    // back exactly as it was, without filled-in values.
    EXPECT_FALSE(E::instantanea_tiene_bonos_gratuitos(casi));
    EXPECT_EQ(E::normalizar_inicio_fase_si_necesario(casi), casi);
    EXPECT_TRUE(E::normalizar_inicio_fase(Dictionary()).empty());
    // Life stored above the maximum is cut down to it: 500 becomes 300. An empty snapshot stays
    // empty and is not filled with defaults.
    EXPECT_EQ(E::normalizar_inicio_fase(Dictionary{{"vida", 500.0}, {"nivel", int64_t{1}}}).get("vida"), Variant(300.0));
}

}  // namespace
}  // namespace juego_test
