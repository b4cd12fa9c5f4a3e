/*
 * Pins the numbers of the upgrade catalogues: what a purchase costs, how big each step is, what a
 * count of purchases adds up to, and where applying a step stops. Most tests build a catalogue
 * from its built-in values, or from a dictionary through desde_datos, and need no asset. The
 * fixture tests load catalogues through cargar and hold them against those same defaults. One test
 * goes through the static EstadoPartida and so has to reset it. The last one covers the tolerance
 * of aproximadamente_igual.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/package.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "scripts/ui/estado_partida.h"

namespace {

// One row of a price table: index n of esperados is the price once n steps have been bought, so
// index 0 is the starting price.
struct Precios {
    const char* id;
    std::vector<double> esperados;
};

// Damage climbs by 1 from 8 to 21 and then by 2, so count 13 costs 21 and count 14 costs 23.
// Doubling the crystal row gives 15 to 21, then 23 and 25: the same climb, started at 15 and
// halved.
TEST(MejorasArmas, PricesFollowTheProfileAndHalveCrystalValue) {
    const MejorasArmas armas;
    const Precios filas[] = {
        {"dano", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 27, 29, 31}},
        {"valor_cristal", {7.5, 8, 8.5, 9, 9.5, 10, 10.5, 11.5, 12.5}},
    };
    for (const Precios& fila : filas)
        for (std::size_t n = 0; n < fila.esperados.size(); ++n)
            EXPECT_EQ(armas.precio(fila.id, static_cast<int64_t>(n)), fila.esperados[n]) << fila.id << " " << n;
}

TEST(MejorasArmas, DamageStepsGrowOthersStayPlain) {
    const MejorasArmas armas;
    EXPECT_DOUBLE_EQ(armas.mejora("dano", 2), 2.88);
    // Six growing steps sum to 2.0 × (1.2^6 − 1) / (1.2 − 1), about 19.86, which is where the 10.0
    // comes from. The power and the division both round, hence the tolerance.
    EXPECT_NEAR(armas.acumulado("dano", 6), 10.0 * (std::pow(1.2, 6) - 1.0), 1e-9);
    EXPECT_EQ(armas.mejora("alcance", 50), 0.25);
    EXPECT_EQ(armas.acumulado("alcance", 8), 2.0);
    EXPECT_EQ(armas.acumulado("alcance", -2), 0.0);
}

// Only the growth is given in the dictionary, so the first step must still be the default 2.0: at
// count 2 the result is 2.0 × 1.21 = 2.42 instead of 2.88.
TEST(MejorasArmas, CatalogDamageGrowthOverridesTheProfile) {
    const MejorasArmas propio = MejorasArmas::desde_datos(engine::Dictionary{{"crecimiento_dano", 1.1}});
    EXPECT_EQ(MejorasArmas().factor_dano(), 1.2);
    EXPECT_EQ(propio.factor_dano(), 1.1);
    EXPECT_DOUBLE_EQ(propio.mejora("dano", 2), 2.0 * 1.1 * 1.1);
}

TEST(MejorasArmas, AplicarKeepsEveryCap) {
    const MejorasArmas armas;
    struct Caso {
        const char* id;
        double valor;
        double aumento;
        double esperado;
    } casos[] = {
        {"alcance", 9.9, 0.25, 10.0},      {"alcance", 5.0, 0.25, 5.25},
        {"velocidad", 89.0, 2.25, 90.0},   {"dano_rebote", 0.98, 0.05, 1.0},
        {"alcance_rebote", 0.98, 0.05, 1.0}, {"cadencia", 2.95, 0.1, 3.0},
        {"cargador", 30.0, 1.0, 30.0},     {"recarga", 0.55, 0.1, 0.5},
        {"recarga", 3.0, 0.1, 2.9},        {"dano", 1e6, 2.0, 1e6 + 2.0},
        {"valor_cristal", 5.0, 0.2, 5.2},
    };
    for (const Caso& caso : casos)
        EXPECT_DOUBLE_EQ(armas.aplicar(caso.id, caso.valor, caso.aumento, 0), caso.esperado) << caso.id;
}

// Both lists are indexed by magazine tier, and a tier outside 0 to 2 takes the nearest end: −1
// reads the first entry and 7 the last. Without that clamp these rows would read outside the
// lists.
TEST(MejorasArmas, PerTierCapsClampTheTierToTheList) {
    const MejorasArmas armas = MejorasArmas::desde_datos(engine::Dictionary{
        {"capacidades_cargador", engine::Array{int64_t{30}, int64_t{50}, int64_t{100}}},
        {"cadencias_por_cargador", engine::Array{10.0, 12.0, 14.0}}});
    const struct {
        int64_t nivel;
        double cadencia;
        double cargador;
    } filas[] = {{-1, 10.0, 30.0}, {0, 10.0, 30.0}, {1, 12.0, 50.0}, {2, 14.0, 100.0}, {7, 14.0, 100.0}};
    for (const auto& fila : filas) {
        EXPECT_EQ(armas.limite_cadencia(fila.nivel), fila.cadencia) << fila.nivel;
        EXPECT_EQ(armas.aplicar("cadencia", 100.0, 1.0, fila.nivel), fila.cadencia) << fila.nivel;
        EXPECT_EQ(armas.aplicar("cargador", 500.0, 1.0, fila.nivel), fila.cargador) << fila.nivel;
    }
    // Empty lists: the fixed caps.
    EXPECT_EQ(MejorasArmas().limite_cadencia(2), 3.0);
    EXPECT_EQ(MejorasArmas().aplicar("cargador", 40.0, 1.0, 2), 30.0);
}

// When the caller gives no tier, it is taken from the count bought under "cargadores" in the run
// state. One purchase means tier 1, so the cap is 12.0 and 20 + 0.1 is lowered to it.
TEST(MejorasArmas, CapsWithoutATierReadTheRunStateMagazineTier) {
    const MejorasArmas armas = MejorasArmas::desde_datos(
        engine::Dictionary{{"cadencias_por_cargador", engine::Array{10.0, 12.0, 14.0}}});
    EstadoPartida::reiniciar();
    EstadoPartida::compras_arma.set("cargadores", int64_t{1});
    EXPECT_EQ(armas.limite_cadencia(), 12.0);
    EXPECT_EQ(armas.aplicar("cadencia", 20.0, 0.1), 12.0);
    // The state is static, so the purchase is cleared again for later tests in the same process.
    // EXPECT does not return on failure, so this runs even when a check above has failed.
    EstadoPartida::reiniciar();
}

// An id the catalogue does not know answers zero instead of raising an error. The counts are above
// zero, so the zero totals come from the missing id and not from having bought nothing.
TEST(MejorasArmas, AnUnlistedIdCostsAndAddsNothing) {
    const MejorasArmas armas;
    EXPECT_EQ(armas.precio("inexistente", 4), 0.0);
    EXPECT_EQ(armas.mejora("inexistente", 4), 0.0);
    EXPECT_EQ(armas.acumulado("inexistente", 4), 0.0);
    EXPECT_EQ(MejorasPersonaje().precio("inexistente", 2), 0.0);
    EXPECT_EQ(MejorasJuego().precio("inexistente", 2), 0.0);
    EXPECT_EQ(MejorasPermanentes().precio("inexistente", 2), 0);
    EXPECT_EQ(MejorasPermanentes().acumulado("inexistente", 2), 0.0);
}

// Each price is worked out from the previous rounded one, not from the base. Luck grows by 1.5:
// 337.5 becomes 338, then 507, then 760.5 becomes 761, while 100 × 1.5^5 straight from the base
// would be 759.375. Defence grows the same way by 1.2.
TEST(MejorasPersonaje, PricesUseTheGrowthOfEachId) {
    const MejorasPersonaje personaje;
    const Precios filas[] = {
        {"suerte", {100, 150, 225, 338, 507, 761}},
        {"defensa", {100, 120, 144, 173, 208, 250, 300}},
        {"esquiva", {100, 120, 144}},
        {"valor_cristal", {7.5, 8, 8.5, 9}},
        {"vida", {12, 13, 14, 15}},
    };
    for (const Precios& fila : filas)
        for (std::size_t n = 0; n < fila.esperados.size(); ++n)
            EXPECT_EQ(personaje.precio(fila.id, static_cast<int64_t>(n)), fila.esperados[n]) << fila.id << " " << n;
    const MejorasPersonaje con_punteria = MejorasPersonaje::desde_datos(engine::Dictionary{
        {"precios", engine::Dictionary{{"punteria", int64_t{10}}}}, {"aumentos", engine::Dictionary{{"punteria", 0.5}}}});
    EXPECT_EQ(con_punteria.precio("punteria", 2), 40.0);
}

// Two limits can apply to one id: acumulado caps the total bought and aplicar caps the resulting
// value. They need not be equal: luck stops at 0.77 as a total and at 0.8 as a value.
TEST(MejorasPersonaje, TotalsAndAplicarKeepTheirCaps) {
    const MejorasPersonaje personaje = MejorasPersonaje::desde_datos(engine::Dictionary{
        {"aumentos", engine::Dictionary{{"suerte", 0.01}, {"esquiva", 0.005}, {"requisito", 0.05}, {"punteria", 0.5},
                                        {"defensa", 2.5}}},
        {"reduccion_maxima", 0.4}});
    EXPECT_DOUBLE_EQ(personaje.acumulado("suerte", 76), 0.76);
    EXPECT_EQ(personaje.acumulado("suerte", 100), 0.77);
    EXPECT_EQ(personaje.aplicar("suerte", 0.79, 0.05), 0.8);
    EXPECT_EQ(personaje.acumulado("esquiva", 200), 0.5);
    EXPECT_EQ(personaje.aplicar("esquiva", 0.499, 0.005), 0.5);
    // This limit comes from the data: 20 × 0.05 = 1.0 is cut to the reduccion_maxima of 0.4 given
    // above.
    EXPECT_EQ(personaje.acumulado("requisito", 20), 0.4);
    EXPECT_EQ(personaje.aplicar("requisito", 0.39, 0.05), 0.4);
    EXPECT_EQ(personaje.acumulado("punteria", 100), 12.0);
    EXPECT_EQ(personaje.aplicar("punteria", 11.8, 0.5), 12.0);
    EXPECT_EQ(personaje.acumulado("defensa", 100), 250.0);
    EXPECT_EQ(personaje.aplicar("defensa", 1000.0, 2.5), 1002.5);
}

TEST(MejorasPersonaje, LifeAndDamageStepsGrow) {
    const MejorasPersonaje personaje;
    EXPECT_DOUBLE_EQ(personaje.mejora("vida", 2), 30.0 * 1.25 * 1.25);
    EXPECT_NEAR(personaje.acumulado("vida", 3), 120.0 * (std::pow(1.25, 3) - 1.0), 1e-9);
    EXPECT_DOUBLE_EQ(personaje.mejora("dano", 1), 2.4);
    EXPECT_EQ(personaje.mejora("experiencia", 9), 0.05);
    const MejorasPersonaje propio = MejorasPersonaje::desde_datos(engine::Dictionary{{"crecimiento_dano", 1.1}});
    EXPECT_DOUBLE_EQ(propio.mejora("dano", 1), 2.2);
    EXPECT_TRUE(personaje.es_fijo("recuperacion"));
    EXPECT_FALSE(personaje.es_fijo("vida"));
}

TEST(MejorasJuego, PricesGrowByTheirFactorRoundedUp) {
    const MejorasJuego juego;
    const Precios filas[] = {
        {"frecuencia_cristal", {1, 2, 3, 5, 8, 12, 18, 27, 41, 62, 93}},
        {"valor_cristal", {1, 2, 3, 5}},
        {"multiplicacion", {100, 200, 400, 800}},
        {"refresco_gratis", {100, 200, 400}},
    };
    for (const Precios& fila : filas)
        for (std::size_t n = 0; n < fila.esperados.size(); ++n)
            EXPECT_EQ(juego.precio(fila.id, static_cast<int64_t>(n)), fila.esperados[n]) << fila.id << " " << n;
    // 100 × 2^34 first passes 1e12; the next count is capped.
    EXPECT_EQ(juego.precio("multiplicacion", 34), 100.0 * std::ldexp(1.0, 34));
    // Once a price has passed 1e12, the next counts return the flat ceiling 9e15. It lies below
    // 2^53, so a double holds it exactly. Count 1000 must land there too, not on 100 × 2^1000.
    EXPECT_EQ(juego.precio("multiplicacion", 35), 9000000000000000.0);
    EXPECT_EQ(juego.precio("multiplicacion", 1000), 9000000000000000.0);
    EXPECT_EQ(juego.mejora("multiplicacion", 12), 1.0);
    EXPECT_DOUBLE_EQ(juego.acumulado("valor_cristal", 3), 0.15);
    EXPECT_EQ(juego.aplicar("refresco_gratis", 2.0, 1.0), 3.0);
}

TEST(MejorasPermanentes, CoinUpgradesGrowWithoutLimits) {
    const MejorasPermanentes permanentes;
    const int64_t fuerza[] = {20, 23, 27, 32, 37, 43, 50, 58, 67, 78, 90, 104};
    for (int n = 0; n < 12; ++n) EXPECT_EQ(permanentes.precio("fuerza", n), fuerza[n]) << n;
    EXPECT_DOUBLE_EQ(permanentes.mejora("fuerza", 3), 2.0 * std::pow(1.2, 3));
    // No exponent stop and no cap.
    EXPECT_DOUBLE_EQ(permanentes.mejora("fuerza", 250), 2.0 * std::pow(1.2, 250));
    EXPECT_GT(permanentes.mejora("fuerza", 250), 9000000000000000.0);
    EXPECT_DOUBLE_EQ(permanentes.acumulado("fuerza", 250), 2.0 * (std::pow(1.2, 250) - 1.0) / 0.2);
    for (int n : {0, 1, 30, 500}) EXPECT_EQ(permanentes.mejora("frecuencia_monedas", n), 0.05) << n;
    EXPECT_DOUBLE_EQ(permanentes.acumulado("frecuencia_monedas", 7), 0.35);
    EXPECT_EQ(permanentes.acumulado("vida", 0), 0.0);
    EXPECT_EQ(permanentes.acumulado("vida", -1), 0.0);
}

TEST(MejorasPermanentes, OwnGrowthPerIdAndGrowthOfOne) {
    const MejorasPermanentes permanentes =
        MejorasPermanentes::desde_datos(engine::Dictionary{{"crecimientos", engine::Dictionary{{"vida", 1.0}}}});
    EXPECT_EQ(permanentes.factor_mejora("vida"), 1.0);
    EXPECT_EQ(permanentes.factor_mejora("fuerza"), 1.2);
    EXPECT_EQ(permanentes.mejora("vida", 9), 30.0);
    // With a growth of 1 the usual sum formula would divide by 1 − 1 = 0, so the total has to be
    // the plain product 4 × 30 = 120.
    EXPECT_EQ(permanentes.acumulado("vida", 4), 120.0);
}

class CatalogosDelPaquete : public ::testing::Test {
protected:
    void SetUp() override { engine::Package::reset(); }  // the build's own package
    void TearDown() override { engine::Package::reset(); }
};

// The default resources state every default value explicitly, but for the
// damage and life steps, which the balance tunes.
TEST_F(CatalogosDelPaquete, DefaultResourcesMatchTheBuiltInDefaults) {
    const auto armas = MejorasArmas::cargar("assets/data/mejoras_armas");
    const MejorasArmas armas_defecto;
    EXPECT_EQ(armas->nombres, armas_defecto.nombres);
    EXPECT_EQ(armas->nombres.keys(), armas_defecto.nombres.keys());
    EXPECT_EQ(armas->precios, armas_defecto.precios);
    // The expected steps are the built-in ones with one entry replaced: damage is 6.0 in the asset
    // and 2.0 in the code. Retuning the asset means changing this number as well.
    auto aumentos_arma = armas_defecto.aumentos;
    aumentos_arma.set("dano", 6.0);
    EXPECT_EQ(armas->aumentos, aumentos_arma);
    EXPECT_EQ(armas->cadencia_maxima, 3.0);
    EXPECT_EQ(armas->recarga_minima, 0.5);
    EXPECT_EQ(armas->ruta, "assets/data/mejoras_armas");

    const auto personaje = MejorasPersonaje::cargar("assets/data/mejoras_personaje");
    const MejorasPersonaje personaje_defecto;
    EXPECT_EQ(personaje->nombres.keys(), personaje_defecto.nombres.keys());
    EXPECT_EQ(personaje->nombres, personaje_defecto.nombres);
    EXPECT_EQ(personaje->precios, personaje_defecto.precios);
    auto aumentos_personaje = personaje_defecto.aumentos;
    aumentos_personaje.set("dano", 6.0);
    aumentos_personaje.set("vida", 60.0);
    EXPECT_EQ(personaje->aumentos, aumentos_personaje);
    EXPECT_EQ(personaje->FIJOS, personaje_defecto.FIJOS);

    const auto juego = MejorasJuego::cargar("assets/data/mejoras_juego");
    EXPECT_EQ(juego->nombres, MejorasJuego().nombres);
    EXPECT_EQ(juego->precios, MejorasJuego().precios);
    EXPECT_EQ(juego->aumentos, MejorasJuego().aumentos);

    const auto permanentes = MejorasPermanentes::cargar("assets/data/mejoras_permanentes");
    const MejorasPermanentes permanentes_defecto;
    EXPECT_EQ(permanentes->nombres, permanentes_defecto.nombres);
    EXPECT_EQ(permanentes->precios_iniciales, permanentes_defecto.precios_iniciales);
    EXPECT_EQ(permanentes->mejoras_iniciales, permanentes_defecto.mejoras_iniciales);
    EXPECT_EQ(permanentes->crecimiento_mejora, 1.2);
}

// The Thompson fires 8 shots per second; a fire-rate card must never pull it
// below that, at any magazine tier.
TEST_F(CatalogosDelPaquete, ThompsonCatalogNeverThrottlesItsFireRate) {
    const auto thompson = MejorasArmas::cargar("assets/data/mejoras_thompson");
    ASSERT_EQ(thompson->capacidades_cargador, (std::vector<int64_t>{30, 50, 100}));
    // limite_cadencia clamps the tier, so a list that is too short would still answer with its
    // last entry. The size is therefore asserted before the loop.
    ASSERT_EQ(thompson->cadencias_por_cargador.size(), 3u);
    for (int64_t nivel = 0; nivel <= 2; ++nivel) {
        EXPECT_GE(thompson->limite_cadencia(nivel), 8.0) << nivel;
        // Stricter than the line before: a cap of exactly 8.0 would pass there, yet the card would
        // add nothing, because 8.0 plus its step would be cut back to 8.0.
        EXPECT_GT(thompson->aplicar("cadencia", 8.0, thompson->mejora("cadencia", 0), nivel), 8.0) << nivel;
    }
    EXPECT_EQ(thompson->aplicar("cargador", 45.0, 10.0, 1), 50.0);
    EXPECT_EQ(thompson->aplicar("cargador", 95.0, 10.0, 2), 100.0);
}

TEST_F(CatalogosDelPaquete, EveryCharacterResourceLoadsWithItsIds) {
    const auto trabuco = MejorasArmas::cargar("assets/data/mejoras_trabuco");
    EXPECT_EQ(trabuco->nombres.keys(), (std::vector<std::string>{"alcance", "cadencia", "dano", "recarga", "velocidad",
                                                                 "valor_cristal", "frecuencia_cristal"}));
    const auto ganster = MejorasPersonaje::cargar("assets/data/mejoras_ganster");
    EXPECT_TRUE(ganster->tiene("punteria"));
    EXPECT_EQ(ganster->porcentaje("punteria"), 200);
    EXPECT_EQ(ganster->FIJOS, MejorasPersonaje().FIJOS);
    const auto permanentes = MejorasPermanentes::cargar("assets/data/mejoras_permanentes_ganster");
    EXPECT_EQ(permanentes->nombres, MejorasPermanentes().nombres);
    EXPECT_GT(permanentes->mejora("fuerza", 0), 0.0);
    for (const auto* catalogo : {trabuco.get(), MejorasArmas::cargar("assets/data/mejoras_thompson").get()})
        for (const auto& [id, nombre] : catalogo->nombres) {
            EXPECT_TRUE(nombre.is_string()) << id;
            EXPECT_GT(catalogo->precio_base(id), 0) << id;
            EXPECT_GT(catalogo->aumento(id), 0.0) << id;
        }
}

// The tolerance is about 1e-5 of the size of the numbers: near 1 a gap of 0.000009 passes and
// 0.00002 fails, and near a million a gap of 9 passes and 11 fails.
TEST(Aproximacion, RelativeToleranceWithAFloor) {
    EXPECT_TRUE(aproximadamente_igual(1.0, 1.0));
    EXPECT_TRUE(aproximadamente_igual(1.0, 1.000009));
    EXPECT_FALSE(aproximadamente_igual(1.0, 1.00002));
    EXPECT_TRUE(aproximadamente_igual(1000000.0, 1000009.0));
    EXPECT_FALSE(aproximadamente_igual(1000000.0, 1000011.0));
    // A purely relative tolerance shrinks to almost nothing around zero, so only a fixed minimum
    // can accept this gap.
    EXPECT_TRUE(aproximadamente_igual(0.0, 0.000009));
}

}  // namespace
