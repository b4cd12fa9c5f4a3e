// The per-phase balance log and the save between phases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "tests/juego/estado_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;

using Balance = EstadoFixture;

// The summary derives the retries as attempts minus one and never goes below zero: 1 attempt gives
// 0, 3 give 2, and a phase without attempts also gives 0. Writing through datos_balance_fase
// changes the stored record, so the next summary sees it.
TEST_F(Balance, RetriesCountFromTheSecondAttempt) {
    E::datos_balance_fase(1).set("intentos", int64_t{1});
    EXPECT_EQ(E::resumen_estadisticas_fase(1).get("reintentos"), Variant(int64_t{0}));
    E::datos_balance_fase(1).set("intentos", int64_t{3});
    EXPECT_EQ(E::resumen_estadisticas_fase(1).get("reintentos"), Variant(int64_t{2}));
    // A phase never played: a record of zeros.
    EXPECT_EQ(E::resumen_estadisticas_fase(5),
              (Dictionary{{"reintentos", int64_t{0}}, {"oleada_maxima", int64_t{0}}, {"vida_segundos", int64_t{0}},
                          {"total_segundos", int64_t{0}}}));
    // Asking for the summary was enough to create the record, keyed by the phase number as text.
    // This check has to come before the next line, because datos_balance_fase creates a record on
    // demand too.
    EXPECT_TRUE(E::registro_balance.has("5"));
    EXPECT_EQ(E::datos_balance_fase(5).size(), 8u);
}

TEST_F(Balance, TimeAndHighestWave) {
    const double inf = std::numeric_limits<double>::infinity();
    // The second argument picks the field by adding "_segundos" to it, so each activity has its
    // own total.
    E::registrar_tiempo_balance(1.5, "combate", 3);
    E::registrar_tiempo_balance(2.0, "tiendas", 3);
    E::registrar_tiempo_balance(0.25, "elecciones", 3);
    // Zero, negative, infinite and NaN times are all dropped. A single NaN or infinity added to
    // the total would stay in it for good, so combate_segundos must still read 1.5 below.
    for (double delta : {0.0, -1.0, inf, std::nan("")}) E::registrar_tiempo_balance(delta, "combate", 3);
    // An unknown activity neither creates a field nor counts towards the total.
    E::registrar_tiempo_balance(5.0, "menu", 3);
    const Dictionary& registro = E::datos_balance_fase(3);
    EXPECT_EQ(registro.get("combate_segundos"), Variant(1.5));
    EXPECT_EQ(registro.get("tiendas_segundos"), Variant(2.0));
    EXPECT_EQ(registro.get("elecciones_segundos"), Variant(0.25));
    EXPECT_FALSE(registro.has("menu_segundos"));
    // 1.5 + 2.0 + 0.25 = 3.75 is cut to 3 whole seconds; rounding would give 4.
    EXPECT_EQ(E::resumen_estadisticas_fase(3).get("total_segundos"), Variant(int64_t{3}));

    // Only a higher wave replaces the stored one, so the later 2 leaves the 6.
    E::registrar_oleada_maxima(3, 6);
    E::registrar_oleada_maxima(3, 2);
    EXPECT_EQ(E::datos_balance_fase(3).get_int("oleada_maxima"), 6);
}

TEST_F(Balance, BetweenPhasesSaveOnlyOutsideAGameWithAContinuation) {
    // Without a continuation there is nothing to save, even outside a game.
    E::guardar_balance_en_preparacion();
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion));

    E::continuacion = Dictionary{{"fase", int64_t{3}}, {"oleada", int64_t{4}}};
    E::inicio_fase = Dictionary{{"bonos_gratuitos", Dictionary{{"vida", int64_t{1}}}}};
    // The continuation now exists, so en_partida alone holds the save back here.
    E::en_partida = true;
    E::guardar_balance_en_preparacion();
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion));

    E::en_partida = false;
    // This time is recorded after the continuation was set, so finding it in the file shows that
    // the save takes the current balance log.
    E::registrar_tiempo_balance(4.0, "tiendas", 3);
    E::guardar_balance_en_preparacion();
    const std::optional<Dictionary> escrito = leer_guardado(E::ruta_continuacion);
    ASSERT_TRUE(escrito);
    EXPECT_EQ(escrito->get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(escrito->get("oleada"), Variant(int64_t{4}));
    // The free bonus set above is written out as an empty dictionary, while the phase and wave are
    // kept as they were.
    EXPECT_EQ(escrito->get_dictionary("inicio_fase").get("bonos_gratuitos"), Variant(Dictionary()));
    EXPECT_EQ(escrito->get_dictionary("registro_balance").get_dictionary("3").get("tiendas_segundos"), Variant(4.0));
}

}  // namespace
}  // namespace juego_test
