// The continuation load over hand-written save files: rejections, files it
// does not take, sanitised values and the migrations. The load never changes
// a file, whatever it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/random.h"
#include "engine/io/file_system.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/game/perfil_balance.h"
#include "tests/juego/estado_fixture.h"

namespace juego_test {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;

// A file that cannot be read marks the test as failed but still returns an empty string, so the
// caller goes on.
std::string fixture(const std::string& nombre) {
    std::optional<std::string> texto =
        engine::file_system::read(std::string(JUEGO_SOURCE_DIR) + "/tests/fixtures/juego/guardado/" + nombre);
    EXPECT_TRUE(texto) << nombre;
    return texto.value_or("");
}

// Adds one helper to the state fixture: each test names a saved file, loads it through the real
// path and then inspects the static run state.
class Carga : public EstadoFixture {
protected:
    // Puts a fixture at the current save path and loads it; the file must
    // come out byte for byte as it went in.
    void cargar(const std::string& nombre) {
        const std::string bytes = fixture(nombre);
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(engine::UserData::write(E::ruta_continuacion, bytes));
        E::cargar_continuacion();
        EXPECT_EQ(engine::UserData::read(E::ruta_continuacion).value_or(""), bytes) << nombre;
    }
};

// A continuation already in memory, to tell "rejected" (emptied) from "not
// accepted" (kept).
const Dictionary ANTERIOR{{"version", int64_t{1}}, {"fase", int64_t{9}}, {"marca", "anterior"}};

// A rejected file is one that belongs to another character, profile or context. The load then
// drops the continuation in memory as well, so nothing of the previous run can be resumed.
TEST_F(Carga, RejectedFilesEmptyTheContinuationAndStayOnDisk) {
    struct Caso {
        const char* archivo;
        // Sets the context after the reset and before the load; the last case needs it, since its
        // file is a main save that the load takes in the main context.
        std::function<void()> contexto;
    } casos[] = {
        {"otro_personaje.json", [] {}},
        {"prueba_en_principal.json", [] {}},
        {"otro_perfil.json", [] {}},
        // A main save in the test context.
        {"fase_3_oleada_7.json", [] { E::preparar_contexto_prueba(); }},
    };
    for (const Caso& caso : casos) {
        E::reiniciar();
        caso.contexto();
        // The state is filled with values that differ from the defaults, so the checks can tell
        // what was cleared from what was left alone.
        E::continuacion = ANTERIOR;
        E::fase_pendiente = true;
        E::divisas.set("monedas", 33.0);
        E::bono_valor_moneda = 0.5;
        cargar(caso.archivo);
        EXPECT_TRUE(E::continuacion.empty()) << caso.archivo;
        EXPECT_FALSE(E::fase_pendiente) << caso.archivo;
        // Only the free bonuses are cleared; the rest waits for the next load.
        EXPECT_EQ(E::saldo("monedas"), 33.0) << caso.archivo;
        EXPECT_EQ(E::bono_valor_moneda, 0.0) << caso.archivo;
    }
}

// Unlike a rejected file, one that is damaged, incomplete or of another version counts as no
// answer: memory stays as it was, purchases included.
TEST_F(Carga, FilesNotAcceptedLeaveThePreviousContinuation) {
    for (const char* archivo : {"version_2.json", "sin_divisas.json", "oleada_cero.json", "tipos_erroneos.json",
                                "cortado.json", "no_json.json", "no_objeto.json"}) {
        E::reiniciar();
        E::continuacion = ANTERIOR;
        E::fase_pendiente = true;
        // A nonzero purchase shows whether a load that fails partway has already touched the
        // counters.
        E::compras_arma.set("dano", int64_t{3});
        cargar(archivo);
        EXPECT_EQ(E::continuacion, ANTERIOR) << archivo;
        EXPECT_TRUE(E::fase_pendiente) << archivo;
        EXPECT_EQ(E::compras_de(E::compras_arma, "dano"), 3) << archivo;
    }
}

// The same file is rejected in the main context above, so the context alone decides whether it is
// taken.
TEST_F(Carga, TestSaveIsTakenInTheTestContext) {
    E::preparar_contexto_prueba();
    cargar("prueba_en_principal.json");
    EXPECT_FALSE(E::continuacion.empty());
    EXPECT_EQ(E::saldo("monedas"), 50.0);
}

// No file is written here. A missing save empties the old continuation, where an unreadable one
// would leave it in place.
TEST_F(Carga, MissingFileMeansNoContinuation) {
    E::continuacion = ANTERIOR;
    E::fase_pendiente = true;
    E::cargar_continuacion();
    EXPECT_TRUE(E::continuacion.empty());
    EXPECT_FALSE(E::fase_pendiente);
}

// One file holds many bad values side by side, and the load still accepts it: each field is
// repaired or dropped on its own, without rejecting the rest.
TEST_F(Carga, WrongTypesAreMissingAndNumbersAreClamped) {
    cargar("saneado.json");
    ASSERT_FALSE(E::continuacion.empty());
    // The phase ends at its upper limit of a million, which is also the key used for the phase's
    // log further down.
    EXPECT_EQ(E::continuacion.get("fase"), Variant(int64_t{1000000}));
    EXPECT_EQ(E::continuacion.get("oleada"), Variant(int64_t{1}));

    EXPECT_EQ(E::divisas, (Dictionary{{"monedas", 0.0},
                                      {"cristales_personaje", 2.5},
                                      {"cristales_juego", 1e300},
                                      {"fichas", int64_t{3}},
                                      {"deuda", int64_t{0}}}));
    EXPECT_EQ(E::saldo("cristales"), 0.0);
    // The limits differ by table: fuerza stops at 1000 here, while the weapon's alcance below
    // reaches 1000000.
    EXPECT_EQ(E::compras_permanentes, (Dictionary{{"fuerza", int64_t{1000}},
                                                  {"vida", int64_t{0}},
                                                  {"monedas", int64_t{2}},
                                                  {"frecuencia_monedas", int64_t{0}}}));
    // The table comes out with its full set of 21 known ids, and an id outside the catalog, such
    // as "inventada", is dropped.
    EXPECT_EQ(E::compras_arma.size(), 21u);
    EXPECT_EQ(E::compras_de(E::compras_arma, "dano"), 0);
    EXPECT_EQ(E::compras_de(E::compras_arma, "alcance"), 1000000);
    // An upgrade can have a limit of its own: doble ends at 1.
    EXPECT_EQ(E::compras_de(E::compras_arma, "doble"), 1);
    EXPECT_FALSE(E::compras_arma.has("inventada"));
    EXPECT_EQ(E::compras_de(E::compras_personaje, "vida"), 2);
    EXPECT_EQ(E::compras_de(E::compras_personaje, "suerte"), 0);
    EXPECT_EQ(E::compras_de(E::compras_juego, "multiplicacion"), 0);
    EXPECT_EQ(E::compras_de(E::compras_juego, "refresco_gratis"), 1);

    // The offer lists keep only usable ids, and a list with none comes out empty.
    EXPECT_EQ(E::ofertas_arma, (std::vector<std::string>{"dano", "alcance"}));
    EXPECT_EQ(E::ofertas_personaje, (std::vector<std::string>{"vida", "dano"}));
    EXPECT_TRUE(E::ofertas_juego.empty());
    EXPECT_EQ(E::adquiridas_arma, (std::vector<std::string>{"dano"}));
    EXPECT_EQ(E::refrescos_arma, 0);
    EXPECT_EQ(E::refrescos_personaje, 3);
    EXPECT_EQ(E::refrescos_juego, 1000000);
    // "personaje": "si" is no flag: missing, so it follows its (non-empty) offers.
    EXPECT_EQ(E::tiendas_visitadas, (Dictionary{{"arma", true}, {"personaje", true}, {"juego", false}}));
    EXPECT_EQ(E::extras_suerte, (Dictionary{{"arma", Dictionary{{"dano", 2.4}}}}));
    EXPECT_EQ(E::usos_refresco_gratis, (Dictionary{{"arma", int64_t{2}}, {"personaje", int64_t{0}}}));
    EXPECT_FALSE(E::refrescos_reinicio_pendiente);
    EXPECT_EQ(E::valor_moneda_conservado, 0.0);
    EXPECT_EQ(E::frecuencia_moneda_conservada, 0.25);
    EXPECT_TRUE(E::fase_pendiente);
    EXPECT_EQ(E::origen_balance_sha256, "");
    ASSERT_TRUE(E::registro_balance.get("1").is_dictionary());
    // Attempts are capped too, at 10 to the 15th, while the bad combat time beside them falls back
    // to 0.
    EXPECT_EQ(E::registro_balance.get_dictionary("1").get("intentos"), Variant(int64_t{1000000000000000}));
    EXPECT_EQ(E::registro_balance.get_dictionary("1").get("combate_segundos"), Variant(0.0));
    // An unusable entry is left out of the log, not stored with default values.
    EXPECT_FALSE(E::registro_balance.has("2"));
    // The saved wave reached the phase's log.
    EXPECT_EQ(E::datos_balance_fase(1000000).get_int("oleada_maxima"), 2);
    EXPECT_EQ(E::inicio_fase, (Dictionary{{"nivel", int64_t{4}}, {"xp", 12.5}}));

    // The next write stores only sane values.
    ASSERT_TRUE(E::guardar_continuacion(1, 1));
    // Read back from disk and not from memory, so the check covers what was really written.
    const std::optional<Dictionary> escrito = leer_guardado(E::ruta_continuacion);
    ASSERT_TRUE(escrito);
    EXPECT_EQ(escrito->get_dictionary("compras_permanentes").get_int("fuerza"), 1000);
}

// Offers in the older format cannot be carried over. Purchased marks and visits go with them, so
// the shops start fresh.
TEST_F(Carga, OlderOfferFormatLosesOffersAndVisits) {
    cargar("ofertas_antiguas.json");
    EXPECT_TRUE(E::ofertas_arma.empty() && E::ofertas_personaje.empty() && E::ofertas_juego.empty());
    EXPECT_TRUE(E::adquiridas_arma.empty() && E::adquiridas_personaje.empty() && E::adquiridas_juego.empty());
    // The three shops keep their keys with false, so code that reads a visit finds a flag and not
    // a gap.
    EXPECT_EQ(E::tiendas_visitadas, (Dictionary{{"arma", false}, {"personaje", false}, {"juego", false}}));
}

TEST_F(Carga, VisitsWithoutFlagsFollowTheStoredOffers) {
    cargar("visitas_por_ofertas.json");
    EXPECT_EQ(E::ofertas_arma.size(), 3u);
    // Only the weapon shop has stored offers, three of them, so only it counts as visited.
    EXPECT_EQ(E::tiendas_visitadas, (Dictionary{{"arma", true}, {"personaje", false}, {"juego", false}}));
}

// A phase is resumed from its start: the continuation says wave 1, and the 7 that was reached
// lives on only in the balance log.
TEST_F(Carga, WaveSevenOfPhaseThreeLoadsAtWaveOne) {
    // Left over from an earlier run; an accepted load must clear it, as the check below confirms.
    E::bonos_valor_cristales.set("cristales", 0.4);
    cargar("fase_3_oleada_7.json");
    EXPECT_EQ(E::continuacion.get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(E::continuacion.get("oleada"), Variant(int64_t{1}));
    EXPECT_EQ(E::datos_balance_fase(3).get_int("oleada_maxima"), 7);
    EXPECT_EQ(E::datos_balance_fase(3).get_int("intentos"), 2);
    EXPECT_EQ(E::saldo("monedas"), 10.5);
    EXPECT_EQ(E::saldo("cristales"), 4.0);
    EXPECT_TRUE(E::bonos_valor_cristales.empty());
    EXPECT_FALSE(E::fase_pendiente);
}

TEST_F(Carga, DefenceExtrasFollowTheCatalogStep) {
    // An old file measured defence as a fraction (step 0.005); today it is 2.5 points.
    cargar("defensa_antigua.json");
    // The extra keeps its worth in steps: 0.02 was four steps of 0.005, and four steps of 2.5 make
    // 10 points.
    EXPECT_DOUBLE_EQ(E::extra_suerte("personaje", "defensa"), 0.02 * 2.5 / 0.005);
    // Only defence is converted; the other extras of the same shop keep their stored value.
    EXPECT_EQ(E::extra_suerte("personaje", "vida"), 30.0);
    E::reiniciar();
    cargar("defensa_plana.json");
    // This file used flat points with a step of 5, so 4 points are 0.8 of a step and become 2.
    EXPECT_DOUBLE_EQ(E::extra_suerte("personaje", "defensa"), 4.0 * 2.5 / 5.0);
    // A file written now keeps its extra.
    E::guardar_continuacion(1, 1);
    // A second load must not convert again; halving once more would give 1.
    E::cargar_continuacion();
    EXPECT_DOUBLE_EQ(E::extra_suerte("personaje", "defensa"), 2.0);
}

// Covers two ages of save: one whose starting attributes are rebuilt, and an older one whose luck
// extras must also be rescaled.
TEST_F(Carga, GangsterDamageMigrations) {
    E::configurar_personaje("ganster");
    cargar("ganster_v3.json");
    EXPECT_EQ(E::continuacion.get("balance_dano_ganster"), Variant(int64_t{4}));
    // The snapshot is rebuilt from the purchases, keeping level and experience.
    const double contacto = 5.0 + E::CONFIG_PERSONAJE->acumulado("dano", 2);
    EXPECT_DOUBLE_EQ(E::inicio_fase.get_real("contacto"), contacto);
    EXPECT_DOUBLE_EQ(E::inicio_fase.get_real("dano"), 5.0 + E::CONFIG_ARMAS->acumulado("dano", 1));
    EXPECT_EQ(E::inicio_fase.get("nivel"), Variant(int64_t{5}));
    EXPECT_EQ(E::inicio_fase.get("requisito_base"), Variant(int64_t{80}));

    // The reset also clears the chosen character, so the gangster has to be selected again before
    // his file is loaded.
    E::reiniciar();
    E::configurar_personaje("ganster");
    cargar("ganster_v0.json");
    // Each row holds a stored extra with the accumulated bonus under the old and the current
    // scale. The load multiplies the extra by new over old, so it keeps its proportion to the
    // purchases.
    const struct {
        const char* tienda;
        const char* id;
        double extra;
        double antiguo;
        double nuevo;
    } filas[] = {
        {"arma", "dano", 1.0, PerfilBalance::acumulado(0.25, 2, 1.2), E::CONFIG_ARMAS->acumulado("dano", 2)},
        {"personaje", "dano", 4.0, PerfilBalance::acumulado(2.0, 1, 1.2), E::CONFIG_PERSONAJE->acumulado("dano", 1)},
        {"monedas", "fuerza", 2.0, PerfilBalance::acumulado(2.0, 1, 1.2),
         E::CONFIG_PERMANENTES->acumulado("fuerza", 1)},
    };
    for (const auto& fila : filas)
        EXPECT_DOUBLE_EQ(E::extra_suerte(fila.tienda, fila.id), fila.extra * fila.nuevo / fila.antiguo) << fila.tienda;
    // The continuation dictionary must hold the rescaled extras as well, or it would disagree with
    // the live state.
    EXPECT_EQ(E::continuacion.get("extras_suerte"), Variant(E::extras_suerte));
    // Another character's file with the same key is left alone.
    E::reiniciar();
    Dictionary vaquero = guardado_valido();
    vaquero.set("balance_dano_ganster", int64_t{0});
    vaquero.set("extras_suerte", Dictionary{{"arma", Dictionary{{"dano", 1.0}}}});
    // Purchases are present, so the gangster's conversion would have something to work on if it
    // were applied to this file by mistake.
    vaquero.set("compras_arma", Dictionary{{"dano", int64_t{2}}});
    escribir_guardado(E::ruta_continuacion, vaquero);
    E::cargar_continuacion();
    EXPECT_EQ(E::extra_suerte("arma", "dano"), 1.0);
}

// The starting attributes are rebuilt from a base plus the purchases, and the mark 2 records that
// it was done, so later loads can tell.
TEST_F(Carga, LegacyPirateDamageIsRebuiltOnce) {
    E::configurar_personaje("pirata");
    cargar("pirata_antiguo.json");
    const double contacto = 22.5 + E::total_personaje("dano") + E::total_permanente("fuerza");
    EXPECT_DOUBLE_EQ(E::inicio_fase.get_real("contacto"), contacto);
    EXPECT_DOUBLE_EQ(E::inicio_fase.get_real("dano"), 13.5 + E::total_arma("dano"));
    EXPECT_EQ(E::continuacion.get("balance_dano_pirata"), Variant(int64_t{2}));

    // The effective values count each purchase once, also after buying more.
    const Dictionary antes = E::atributos_recuperados();
    EXPECT_DOUBLE_EQ(antes.get_real("contacto"), contacto);
    EXPECT_DOUBLE_EQ(antes.get_real("dano"), 13.5 + E::total_arma("dano"));
    // The file holds one purchase of fuerza. Raising it to two must add just the second one's
    // step, which has index 1 because steps count from 0.
    E::compras_permanentes.set("fuerza", int64_t{2});
    const double paso = E::CONFIG_PERMANENTES->mejora("fuerza", 1);
    EXPECT_DOUBLE_EQ(E::atributos_recuperados().get_real("contacto"), contacto + paso);

    ASSERT_TRUE(E::guardar_continuacion(1, 2));
    // The mark has to reach the disk, or the next load would take the file for an old one.
    EXPECT_EQ(leer_guardado(E::ruta_continuacion)->get_int("balance_dano_pirata"), 2);
}

}  // namespace
}  // namespace juego_test
