// Currency intake, the HUD snapshot, new games from every context, the choice
// of game scene and the screen switches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/estado_fixture.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {
namespace {

using engine::Dictionary;
using engine::Variant;
using E = EstadoPartida;

using SumarDivisa = EstadoFixture;

// Each case seeds a balance, credits a whole amount and expects balance + amount × value, where
// the value is 1 plus whatever bonuses the case sets up. The first case gives 1.0 + 3 × 1.25 =
// 4.75.
TEST_F(SumarDivisa, CreditsTheAmountTimesTheCurrencyValue) {
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const char* divisa;
        int64_t cantidad;
        double saldo_inicial;
        double saldo_final;
    } casos[] = {
        {"coin value 1.25", [] { E::valor_moneda_conservado = 0.25; }, "monedas", 3, 1.0, 4.75},
        {"coin value from the upgrade and the bonus",
         [] {
             // The upgrade and the bonus add up and do not multiply each other: 1 + 0.2 + 0.3 =
             // 1.5, and 2 × 1.5 = 3.0.
             E::compras_permanentes.set("monedas", int64_t{1});  // +0.2
             E::bono_valor_moneda = 0.3;
         },
         "monedas", 2, 0.0, 3.0},
        {"weapon crystal value 1.2", [] { E::compras_arma.set("valor_cristal", int64_t{1}); }, "cristales", 5, 0.0,
         6.0},
        {"character crystal value 1.4", [] { E::compras_personaje.set("valor_cristal", int64_t{2}); },
         "cristales_personaje", 5, 0.5, 7.5},
        {"game crystal value with a free bonus",
         [] {
             E::compras_juego.set("valor_cristal", int64_t{1});  // +0.05
             E::bonos_valor_cristales.set("cristales_juego", 0.1);
         },
         "cristales_juego", 4, 0.0, 4.6},
        // Snapped to 0.00000001: 3 × (1 + 1/3 × 1e-9) adds no visible step.
        {"amount snapped to the step", [] { E::valor_moneda_conservado = 1.0 / 3.0 * 1e-9; }, "monedas", 3, 0.0,
         3.0},
        {"unknown currency counts whole", [] {}, "fichas", 2, 1.7, 3.0},
    };
    for (const Caso& caso : casos) {
        // The bonuses are static state, so without this reset the 0.25 of the first case would
        // still raise the coin value in the second. It has to come before the case's own setup and
        // the starting balance.
        E::reiniciar();
        caso.preparar();
        E::divisas.set(caso.divisa, caso.saldo_inicial);
        E::sumar_divisa(caso.divisa, caso.cantidad);
        // The comparison allows only a few units in the last place. In the snapping case an
        // unsnapped sum would be off by about 1e-9, which is far more than that, so the case
        // passes only if the result is really rounded to the step.
        EXPECT_DOUBLE_EQ(E::saldo(caso.divisa), caso.saldo_final) << caso.nombre;
        // The two plain fields have to agree with the stored balances after every credit,
        // including credits to some other currency.
        EXPECT_EQ(E::monedas, E::saldo("monedas")) << caso.nombre;
        EXPECT_EQ(E::cristales, E::saldo("cristales")) << caso.nombre;
    }
    // The last case leaves this entry behind, as no reset follows it. 1.7 plus 2 ends as 3: the
    // fraction is dropped and the stored value is an integer, unlike the fractional balances of
    // the known currencies.
    EXPECT_TRUE(E::divisas.get("fichas").is_int());
}

// A zero or negative amount is ignored, so this call cannot be used to spend. The game, phase and
// wave are set first because a real credit would then write the save; the missing file shows that
// the call stopped before that step.
TEST_F(SumarDivisa, NothingOrLessChangesNothing) {
    E::en_partida = true;
    E::fase = 1;
    E::oleada = 2;
    // Taken after the three fields are set, so the later comparison covers only what the two calls
    // do.
    const Dictionary antes = E::capturar_campos();
    E::sumar_divisa("monedas", 0);
    E::sumar_divisa("cristales", -4);
    EXPECT_EQ(E::capturar_campos(), antes);
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion));
}

// The first three cases each lack one of the conditions for saving, and only the last, with all
// three met, may write the file. The old file is removed before each case so that a leftover
// cannot pass for a new one.
TEST_F(SumarDivisa, RewritesTheSaveOnlyDuringAGameWithPhaseAndWave) {
    struct Caso {
        bool en_partida;
        std::optional<int64_t> fase;
        std::optional<int64_t> oleada;
        bool guarda;
    } casos[] = {
        {false, 2, 5, false},
        {true, std::nullopt, 5, false},
        {true, 2, std::nullopt, false},
        {true, 2, 5, true},
    };
    for (const Caso& caso : casos) {
        (void)engine::UserData::remove(E::ruta_continuacion);
        E::en_partida = caso.en_partida;
        E::fase = caso.fase;
        E::oleada = caso.oleada;
        E::sumar_divisa("monedas", 2);
        const std::optional<Dictionary> guardado = leer_guardado(E::ruta_continuacion);
        // Stops the test on a mismatch. The cases that rightly have no file skip the content
        // checks below.
        ASSERT_EQ(guardado.has_value(), caso.guarda) << caso.en_partida;
        if (!guardado) continue;
        EXPECT_EQ(guardado->get_int("oleada"), 5);
        EXPECT_EQ(guardado->get_int("fase"), 2);
        // Compared with the live balance and not a fixed number, because the credits of all the
        // cases pile up with no reset between them. It also shows that the save is written after
        // the credit is applied.
        EXPECT_EQ(guardado->get_dictionary("divisas").get_real("monedas"), E::saldo("monedas"));
    }
}

using DatosMeta = EstadoFixture;

// The snapshot is taken three times: with nothing set, with every field filled, and after the
// match is cleared, when the match fields must read as they did at first.
TEST_F(DatosMeta, BeforeDuringAndAfterAMatch) {
    const Dictionary vacio = E::datos_meta();
    for (const char* clave : {"fase", "oleada", "oleadas", "monedas", "cristales", "nivel", "experiencia",
                              "experiencia_maxima", "jefe_vida", "jefe_vida_maxima"})
        EXPECT_TRUE(vacio.get(clave).is_nil()) << clave;
    EXPECT_EQ(vacio.get("estadisticas_fase"), Variant(Dictionary()));
    EXPECT_EQ(vacio.get("prueba"), Variant(true));
    EXPECT_EQ(vacio.get("jefe_nombre"), Variant(""));
    // These two currencies read as 0.0 when there is no match, while coins and weapon crystals
    // read as nil.
    EXPECT_EQ(vacio.get("cristales_personaje"), Variant(0.0));
    EXPECT_EQ(vacio.get("cristales_juego"), Variant(0.0));
    // The ten nil keys and the five checked just above make fifteen, so a nil value belongs to a
    // key that is present and not to one left out.
    EXPECT_EQ(vacio.size(), 15u);

    E::fase = 3;
    E::oleada = 4;
    E::oleadas_totales = 10;
    E::monedas = 12.5;
    E::cristales = 2.0;
    E::nivel = 5;
    E::experiencia = 7.0;
    E::experiencia_maxima = 90.0;
    E::jefe_nombre = "TITÁN";
    E::jefe_vida = 400.0;
    E::jefe_vida_maxima = 1000.0;
    E::divisas.set("cristales_juego", 6.25);
    // A currency with no entry at all must still be reported as 0.0.
    E::divisas.erase("cristales_personaje");
    E::tiempo_intento = 61.9;
    // This is a reference into the balance record, so the edits below reach the snapshot. The
    // number has to match the phase set above, because the statistics are those of the current
    // phase.
    Dictionary& registro = E::datos_balance_fase(3);
    registro.set("intentos", int64_t{3});
    registro.set("oleada_maxima", int64_t{8});
    registro.set("combate_segundos", 100.5);
    registro.set("tiendas_segundos", 20.0);

    const Dictionary meta = E::datos_meta();
    EXPECT_EQ(meta.get("fase"), Variant(int64_t{3}));
    EXPECT_EQ(meta.get("oleada"), Variant(int64_t{4}));
    EXPECT_EQ(meta.get("oleadas"), Variant(int64_t{10}));
    EXPECT_EQ(meta.get("monedas"), Variant(12.5));
    EXPECT_EQ(meta.get("cristales"), Variant(2.0));
    EXPECT_EQ(meta.get("nivel"), Variant(int64_t{5}));
    EXPECT_EQ(meta.get("experiencia_maxima"), Variant(90.0));
    EXPECT_EQ(meta.get("cristales_personaje"), Variant(0.0));
    EXPECT_EQ(meta.get("cristales_juego"), Variant(6.25));
    EXPECT_EQ(meta.get("jefe_nombre"), Variant("TITÁN"));
    EXPECT_EQ(meta.get("jefe_vida"), Variant(400.0));
    EXPECT_EQ(meta.get("prueba"), Variant(true));
    // Retries are attempts minus the first one, 3 - 1 = 2. Times are cut to whole seconds: 61.9
    // becomes 61, and combat plus shops, 100.5 + 20.0 = 120.5, becomes 120.
    EXPECT_EQ(meta.get("estadisticas_fase"), Variant(Dictionary{{"reintentos", int64_t{2}},
                                                                {"oleada_maxima", int64_t{8}},
                                                                {"vida_segundos", int64_t{61}},
                                                                {"total_segundos", int64_t{120}}}));

    // Clearing the match removes the phase, so the statistics are empty again even though a record
    // for phase 3 was filled in above.
    E::limpiar_partida();
    const Dictionary despues = E::datos_meta();
    for (const char* clave : {"fase", "oleada", "oleadas", "monedas", "cristales", "nivel", "experiencia",
                              "experiencia_maxima", "jefe_vida", "jefe_vida_maxima"})
        EXPECT_TRUE(despues.get(clave).is_nil()) << clave;
    EXPECT_EQ(despues.get("jefe_nombre"), Variant(""));
    EXPECT_EQ(despues.get("estadisticas_fase"), Variant(Dictionary()));
    EXPECT_EQ(E::estado_partida, "menu");
    EXPECT_TRUE(E::combate_activo);
}

using Contextos = EstadoFixture;

// The rules rank as follows: the manga mode wins for any character, then the gangster and the
// pirate get their own scene whatever the other modes say, and only for the cowboy does the double
// mode come before the test mode.
TEST_F(Contextos, GameSceneFollowsTheFirstRuleThatHolds) {
    struct Caso {
        const char* personaje;
        bool prueba;
        bool doble;
        bool manga;
        const char* escena;
    } casos[] = {
        {"vaquero", false, false, false, "scenes/game/partida_fase1"},
        {"vaquero", true, false, false, "scenes/game/partida_prueba"},
        {"vaquero", true, true, false, "scenes/game/prueba_dos_pistolas"},
        {"vaquero", false, true, false, "scenes/game/prueba_dos_pistolas"},
        {"vaquero", true, true, true, "scenes/game/prueba_vaquero_manga"},
        {"ganster", true, false, false, "scenes/game/partida_ganster"},
        {"ganster", true, true, false, "scenes/game/partida_ganster"},
        {"pirata", true, true, false, "scenes/game/partida_pirata"},
        {"pirata", false, false, true, "scenes/game/prueba_vaquero_manga"},
        {"ganster", false, false, true, "scenes/game/prueba_vaquero_manga"},
    };
    for (const Caso& caso : casos) {
        // All four inputs are written in every case, so the order of the table does not matter.
        E::personaje_actual = caso.personaje;
        E::modo_prueba = caso.prueba;
        E::modo_doble = caso.doble;
        E::modo_vaquero_manga = caso.manga;
        EXPECT_EQ(E::ruta_juego_activa(), caso.escena)
            << caso.personaje << " prueba " << caso.prueba << " doble " << caso.doble << " manga " << caso.manga;
    }
}

// An id that is unknown or empty falls back to the cowboy with his catalogs and save. The pirate
// has his own weapon catalog and save but shares the other two catalogs with the cowboy.
TEST_F(Contextos, CharacterChoiceLoadsItsCatalogsAndMainSave) {
    struct Caso {
        const char* id;
        const char* personaje;
        const char* armas;
        const char* mejoras_personaje;
        const char* permanentes;
        const char* guardado;
    } casos[] = {
        {"ganster", "ganster", "assets/data/mejoras_thompson", "assets/data/mejoras_ganster",
         "assets/data/mejoras_permanentes_ganster", "partida_principal_ganster_v1.json"},
        {"pirata", "pirata", "assets/data/mejoras_trabuco", "assets/data/mejoras_personaje",
         "assets/data/mejoras_permanentes", "partida_principal_pirata_v1.json"},
        {"robot", "vaquero", "assets/data/mejoras_armas", "assets/data/mejoras_personaje",
         "assets/data/mejoras_permanentes", "partida_principal_balance_v3.json"},
        {"", "vaquero", "assets/data/mejoras_armas", "assets/data/mejoras_personaje",
         "assets/data/mejoras_permanentes", "partida_principal_balance_v3.json"},
    };
    for (const Caso& caso : casos) {
        // Every mode and pending request is switched on first, so the checks below prove that
        // choosing a character clears them and does not merely find them off.
        E::modo_prueba = E::modo_doble = E::modo_vaquero_manga = true;
        E::continuacion = guardado_valido();
        E::solicitud_continuar = E::fase_pendiente = true;
        E::divisas.set("monedas", 9.0);
        E::configurar_personaje(caso.id);
        EXPECT_EQ(E::personaje_actual, caso.personaje) << caso.id;
        // The handle's path and the path held by the catalog it points to are checked separately,
        // so a handle that names a new path while still giving the old catalog would fail.
        EXPECT_EQ(E::CONFIG_ARMAS.ruta(), caso.armas) << caso.id;
        EXPECT_EQ(E::CONFIG_ARMAS->ruta, caso.armas) << caso.id;
        EXPECT_EQ(E::CONFIG_PERSONAJE->ruta, caso.mejoras_personaje) << caso.id;
        EXPECT_EQ(E::CONFIG_PERMANENTES->ruta, caso.permanentes) << caso.id;
        EXPECT_EQ(E::ruta_continuacion, caso.guardado) << caso.id;
        // The active path and the normal one must both move to the new character, since leaving a
        // test context goes back to the normal one.
        EXPECT_EQ(E::ruta_continuacion_normal, caso.guardado) << caso.id;
        EXPECT_FALSE(E::modo_prueba || E::modo_doble || E::modo_vaquero_manga) << caso.id;
        EXPECT_TRUE(E::continuacion.empty()) << caso.id;
        EXPECT_FALSE(E::solicitud_continuar || E::fase_pendiente) << caso.id;
        // Balances wait for the next load or new game.
        EXPECT_EQ(E::saldo("monedas"), 9.0) << caso.id;
    }
}

// The contexts are entered one after another without a reset, so each step also shows what the
// change of context drops from the one before.
TEST_F(Contextos, TestAndMangaContextsPickTheirFiles) {
    E::configurar_personaje("ganster");
    E::preparar_contexto_prueba();
    EXPECT_TRUE(E::modo_prueba);
    EXPECT_EQ(E::ruta_continuacion, "prueba_fase10_reintentos_v2.json");
    // The test context changes the save file but not the gangster's scene.
    EXPECT_EQ(E::ruta_juego_activa(), "scenes/game/partida_ganster");

    E::configurar_prueba_vaquero_manga();
    EXPECT_EQ(E::personaje_actual, "vaquero");
    EXPECT_TRUE(E::modo_vaquero_manga);
    EXPECT_FALSE(E::modo_prueba);
    EXPECT_EQ(E::ruta_continuacion, "prueba_vaquero_manga_v1.json");
    // The manga context replaces the normal path too. Returning to the normal path from here would
    // therefore stay on the manga save, and only the main context below brings the cowboy's file
    // back.
    EXPECT_EQ(E::ruta_continuacion_normal, "prueba_vaquero_manga_v1.json");

    // Leftovers of a running match, which entering the main context has to wipe.
    E::en_partida = true;
    E::bono_valor_moneda = 0.5;
    E::preparar_contexto_principal();
    EXPECT_FALSE(E::modo_vaquero_manga);
    EXPECT_FALSE(E::en_partida);
    EXPECT_EQ(E::bono_valor_moneda, 0.0);
    EXPECT_EQ(E::ruta_continuacion, "partida_principal_balance_v3.json");
}

// The first entry copies the test save into the double save with its changes, and later entries
// use the double save as it stands. The test save itself must keep its exact bytes both times.
TEST_F(Contextos, DoubleContextSeedsItsSaveFromTheTestSaveOnce) {
    Dictionary prueba = guardado_valido();
    prueba.set("prueba", true);
    // A value of the wrong type, to show that seeding replaces it with a dictionary holding the
    // double purchase and does not fail on it.
    prueba.set("compras_arma", "no es un objeto");
    escribir_guardado(E::ruta_continuacion_prueba, prueba);
    const std::string bytes_prueba = *engine::UserData::read(E::ruta_continuacion_prueba);

    E::preparar_contexto_doble();
    EXPECT_TRUE(E::modo_prueba && E::modo_doble);
    EXPECT_EQ(E::ruta_continuacion, E::ruta_continuacion_doble);
    const std::optional<Dictionary> doble = leer_guardado(E::ruta_continuacion_doble);
    ASSERT_TRUE(doble);
    EXPECT_EQ(doble->get_string("variante"), "dos_pistolas");
    EXPECT_EQ(doble->get_dictionary("compras_arma"), (Dictionary{{"doble", int64_t{1}}}));
    // A continue is requested because the seeded save exists; the next test, with no saves,
    // expects none.
    EXPECT_TRUE(E::solicitud_continuar);
    EXPECT_EQ(E::compras_de(E::compras_arma, "doble"), 1);
    EXPECT_EQ(*engine::UserData::read(E::ruta_continuacion_prueba), bytes_prueba);

    // With the double file in place the test file is neither copied nor changed.
    prueba.set("fase", int64_t{9});
    escribir_guardado(E::ruta_continuacion_prueba, prueba);
    const std::string bytes_nuevos = *engine::UserData::read(E::ruta_continuacion_prueba);
    E::preparar_contexto_doble();
    // Phase 2 comes from the first copy. A 9 here would mean the double save had been seeded again
    // and its progress lost.
    EXPECT_EQ(leer_guardado(E::ruta_continuacion_doble)->get_int("fase"), 2);
    EXPECT_EQ(*engine::UserData::read(E::ruta_continuacion_prueba), bytes_nuevos);
}

// Purchases, balances, offers and the phase start are all filled beforehand, because with no save
// to load the context has to reset them itself. Only the double purchase is then set to 1, and no
// file is created yet.
TEST_F(Contextos, DoubleContextWithoutSavesStartsFromTheResetValues) {
    for (const std::string& id : E::IDS_COMPRAS_ARMA) E::compras_arma.set(id, int64_t{4});
    E::compras_personaje.set("vida", int64_t{3});
    E::compras_permanentes.set("fuerza", int64_t{2});
    E::divisas.set("cristales", 30.0);
    E::ofertas_arma = {"dano"};
    E::inicio_fase = Dictionary{{"nivel", int64_t{3}}};
    E::preparar_contexto_doble();
    EXPECT_FALSE(E::solicitud_continuar);
    for (const std::string& id : E::IDS_COMPRAS_ARMA)
        EXPECT_EQ(E::compras_de(E::compras_arma, id), id == "doble" ? 1 : 0) << id;
    EXPECT_EQ(E::compras_de(E::compras_personaje, "vida"), 0);
    EXPECT_EQ(E::compras_de(E::compras_permanentes, "fuerza"), 0);
    EXPECT_EQ(E::saldo("cristales"), 0.0);
    EXPECT_TRUE(E::ofertas_arma.empty());
    EXPECT_TRUE(E::inicio_fase.empty());
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion_doble));
}

TEST_F(Contextos, FailedSeedingCopyIsLogged) {
    Dictionary prueba = guardado_valido();
    prueba.set("prueba", true);
    escribir_guardado(E::ruta_continuacion_prueba, prueba);
    // A double file under a plain file cannot be created.
    ASSERT_TRUE(engine::UserData::write("bloqueo", "x"));
    // The first part of this path is the plain file written above, so it cannot serve as a
    // directory and the write fails.
    E::ruta_continuacion_doble = "bloqueo/doble.json";
    engine::LogCapture registro;
    E::preparar_contexto_doble();
    EXPECT_TRUE(registro.contains("No se pudo copiar la prueba anterior para dos pistolas"));
    EXPECT_FALSE(E::solicitud_continuar);
    // A failed copy costs only the saved progress: the context is still entered with the double
    // purchase in place, but with nothing to continue.
    EXPECT_EQ(E::compras_de(E::compras_arma, "doble"), 1);
}

// Each run state fixture with a running scene graph whose registry knows the
// given paths; the scene built for a path is named after its last part.
class ConArbol : public EstadoFixture, public SceneHarness {
protected:
    // The path is captured by value because the builder runs later, when the caller's string may
    // be gone. For a path without a slash, rfind returns npos, and adding 1 wraps to 0, so the
    // whole path becomes the name.
    void registrar(const std::string& ruta) {
        engine::SceneRegistry::register_scene(ruta, [ruta] {
            auto nodo = std::make_unique<engine::Node>();
            nodo->set_name(ruta.substr(ruta.rfind('/') + 1));
            return nodo;
        });
    }
    // The registry is static, so paths left in it would still be known to later tests, including
    // those that count on a missing scene.
    void TearDown() override {
        engine::SceneRegistry::clear();
        EstadoFixture::TearDown();
    }
    std::string escena_actual() { return tree().get_current_scene_path(); }
};

using NuevaPartida = ConArbol;

// Each context is filled with leftovers of an old match, and the new game must clear them all,
// delete exactly the save it replaces and open the right scene. Only the manga context survives a
// new game.
TEST_F(NuevaPartida, FromEveryContext) {
    struct Caso {
        const char* nombre;
        std::function<void()> contexto;
        const char* borrado;   // the save the new game deletes
        const char* conserva;  // a save it leaves alone
        const char* escena;
        bool manga;
    } casos[] = {
        {"main cowboy", [] { E::configurar_personaje("vaquero"); }, "partida_principal_balance_v3.json",
         "prueba_fase10_reintentos_v2.json", "scenes/game/partida_fase1", false},
        {"main gangster", [] { E::configurar_personaje("ganster"); }, "partida_principal_ganster_v1.json",
         "partida_principal_balance_v3.json", "scenes/game/partida_ganster", false},
        // Leaving the test context first, the new game replaces the main save.
        {"test", 
         [] {
             E::configurar_personaje("vaquero");
             E::preparar_contexto_prueba();
         },
         "partida_principal_balance_v3.json", "prueba_fase10_reintentos_v2.json", "scenes/game/partida_fase1", false},
        {"double pistol",
         [] {
             E::configurar_personaje("vaquero");
             E::modo_doble = true;
             E::preparar_contexto_prueba();
         },
         "partida_principal_balance_v3.json", "prueba_doble_archivada_v2.json", "scenes/game/partida_fase1", false},
        {"manga", [] { E::configurar_prueba_vaquero_manga(); }, "prueba_vaquero_manga_v1.json",
         "partida_principal_balance_v3.json", "scenes/game/prueba_vaquero_manga", true},
    };
    // The scenes that must not open are registered as well, so a wrong choice shows up as a wrong
    // path and not as a missing scene.
    for (const char* ruta : {"scenes/game/partida_fase1", "scenes/game/partida_ganster", "scenes/game/partida_prueba",
                             "scenes/game/prueba_dos_pistolas", "scenes/game/prueba_vaquero_manga"})
        registrar(ruta);

    for (const Caso& caso : casos) {
        for (const char* nombre : {caso.borrado, caso.conserva}) escribir_guardado(nombre, guardado_valido());
        caso.contexto();
        // Set after the context is entered, because choosing a character clears the continuation
        // and both requests and would leave nothing for the new game to clear.
        E::continuacion = guardado_valido();
        E::solicitud_continuar = E::fase_pendiente = true;
        for (const std::string& divisa : E::DIVISAS) E::divisas.set(divisa, 5.0);
        E::compras_arma.set("dano", int64_t{3});
        E::compras_personaje.set("vida", int64_t{2});
        E::compras_juego.set("multiplicacion", int64_t{1});
        E::compras_permanentes.set("vida", int64_t{1});
        E::valor_moneda_conservado = E::frecuencia_moneda_conservada = 0.4;
        E::ofertas_arma = E::ofertas_personaje = E::ofertas_juego = {"dano"};
        E::tiendas_visitadas.set("arma", true);
        E::inicio_fase = Dictionary{{"nivel", int64_t{2}}};
        E::fase = 4;
        E::estado_partida = "muerta";
        tree().set_paused(true);

        E::nueva_partida();
        // The new scene is read only after a step, which lets the requested switch take place.
        step();

        EXPECT_FALSE(engine::UserData::exists(caso.borrado)) << caso.nombre;
        EXPECT_TRUE(engine::UserData::exists(caso.conserva)) << caso.nombre;
        EXPECT_EQ(escena_actual(), caso.escena) << caso.nombre;
        EXPECT_FALSE(E::modo_prueba || E::modo_doble) << caso.nombre;
        EXPECT_EQ(E::modo_vaquero_manga, caso.manga) << caso.nombre;
        // The path in use afterwards is that of the deleted save, so the new match will save where
        // the old one was.
        EXPECT_EQ(E::ruta_continuacion, caso.borrado) << caso.nombre;
        EXPECT_TRUE(E::en_partida) << caso.nombre;
        EXPECT_FALSE(tree().is_paused()) << caso.nombre;
        EXPECT_TRUE(E::continuacion.empty()) << caso.nombre;
        EXPECT_FALSE(E::solicitud_continuar || E::fase_pendiente) << caso.nombre;
        for (const std::string& divisa : E::DIVISAS) EXPECT_EQ(E::saldo(divisa), 0.0) << caso.nombre << divisa;
        // Every count still listed must be zero; a dictionary emptied of its keys would pass as
        // well.
        for (const Dictionary* compras : {&E::compras_arma, &E::compras_personaje, &E::compras_juego,
                                          &E::compras_permanentes})
            for (const auto& [id, cuenta] : *compras) EXPECT_EQ(cuenta, Variant(int64_t{0})) << caso.nombre << id;
        EXPECT_EQ(E::valor_moneda_conservado, 0.0) << caso.nombre;
        EXPECT_EQ(E::frecuencia_moneda_conservada, 0.0) << caso.nombre;
        EXPECT_TRUE(E::ofertas_arma.empty() && E::ofertas_personaje.empty() && E::ofertas_juego.empty())
            << caso.nombre;
        EXPECT_FALSE(E::tiendas_visitadas.get_bool("arma")) << caso.nombre;
        EXPECT_TRUE(E::inicio_fase.empty()) << caso.nombre;
        EXPECT_FALSE(E::fase.has_value()) << caso.nombre;
        EXPECT_EQ(E::estado_partida, "menu") << caso.nombre;
    }
}

// The new game must give up before touching anything when the broken save can be neither read nor
// set aside, so that neither the file nor the progress in memory is lost.
TEST_F(NuevaPartida, AnUnreadableSaveThatCannotBeMovedAsideChangesNothing) {
    registrar("scenes/game/partida_fase1");
    E::configurar_personaje("vaquero");
    const std::string ruta = E::ruta_continuacion;
    ASSERT_TRUE(static_cast<bool>(engine::UserData::write(ruta, "{roto")));
    // Every name the unreadable file could be moved to is taken.
    for (int n = 1; n <= 100; ++n) {
        // The first name has the bare suffix, the second adds .2, and so on up to .100.
        const std::string destino = ruta + E::SUFIJO_ILEGIBLE + (n > 1 ? "." + std::to_string(n) : "");
        ASSERT_TRUE(static_cast<bool>(engine::UserData::write(destino, "ocupado")));
    }
    E::divisas.set("monedas", 12.5);
    E::compras_arma.set("dano", int64_t{3});
    E::compras_permanentes.set("vida", int64_t{1});
    E::registro_balance = Dictionary{{"intentos", int64_t{4}}};
    const Dictionary antes = E::capturar_campos();

    engine::LogCapture registro;
    E::nueva_partida();
    step();

    EXPECT_TRUE(registro.contains("No se pudo apartar la partida guardada ilegible"));
    EXPECT_EQ(engine::UserData::read(ruta), std::string("{roto"));
    EXPECT_NE(escena_actual(), "scenes/game/partida_fase1");
    EXPECT_EQ(E::saldo("monedas"), 12.5);
    EXPECT_EQ(E::compras_arma.get_int("dano"), 3);
    EXPECT_EQ(E::compras_permanentes.get_int("vida"), 1);
    EXPECT_EQ(E::registro_balance.get_int("intentos"), 4);
    Dictionary despues = E::capturar_campos();
    // The save error is the one field allowed to differ, so it is levelled out before the full
    // comparison.
    despues.set("error_guardado", antes.get("error_guardado"));
    EXPECT_EQ(despues, antes);
}

TEST_F(NuevaPartida, RestartsTheClockAndTheWeather) {
    AmbienteJuego::segundos_simulados = 300.0;
    AmbienteJuego::resultado_meteorologico.set("episodio", true);
    engine::LogCapture registro;  // the game scene is not registered here
    // The clock and the weather are checked without a step, so they must restart within the call
    // itself and not when the new scene arrives.
    E::nueva_partida();
    EXPECT_EQ(AmbienteJuego::segundos_simulados, 0.0);
    // The coordinator's fresh result: no episode, nothing left of the old one.
    EXPECT_FALSE(AmbienteJuego::resultado_meteorologico.has("episodio"));
    EXPECT_TRUE(AmbienteJuego::resultado_meteorologico.get_bool("inactivo"));
}

using Cambios = ConArbol;

TEST_F(Cambios, SwitchesClearThePauseAndAMissingSceneIsReported) {
    registrar(E::RUTA_PREPARACION);
    tree().set_paused(true);
    E::abrir_preparacion();
    // Checked before the step: the pause ends in the call, ahead of the change of scene.
    EXPECT_FALSE(tree().is_paused());
    step();
    EXPECT_EQ(escena_actual(), E::RUTA_PREPARACION);

    // The coin-upgrade screen does not exist: the registry says so and the
    // current scene stays.
    tree().set_paused(true);
    engine::LogCapture registro;
    E::abrir_mejoras_monedas();
    step();
    // The pause is lifted even when the switch fails, so the player is not left in a frozen scene.
    EXPECT_FALSE(tree().is_paused());
    EXPECT_EQ(escena_actual(), E::RUTA_PREPARACION);
    EXPECT_TRUE(registro.contains(E::RUTA_MEJORAS));
}

// Going back to the menu drops the test mode, the pending continuation and the match, and returns
// to the normal save path.
TEST_F(Cambios, MenuLeavesTheTestContext) {
    registrar(E::RUTA_MENU);
    E::preparar_contexto_prueba();
    E::continuacion = guardado_valido();
    E::fase_pendiente = E::solicitud_continuar = true;
    E::en_partida = true;
    E::fase = 2;
    E::salir_al_menu();
    step();
    EXPECT_FALSE(E::modo_prueba || E::modo_doble);
    EXPECT_EQ(E::ruta_continuacion, E::ruta_continuacion_normal);
    EXPECT_TRUE(E::continuacion.empty());
    EXPECT_FALSE(E::fase_pendiente || E::solicitud_continuar || E::en_partida);
    EXPECT_FALSE(E::fase.has_value());
    EXPECT_EQ(escena_actual(), E::RUTA_MENU);
    // In a game the save of the first step is the match manager's.
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion_prueba));
}

TEST_F(Cambios, PauseDebugPanelAndQuit) {
    E::pausar();
    EXPECT_TRUE(tree().is_paused());
    EXPECT_TRUE(E::pausado);
    E::pausar(false);
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(E::pausado);
    // Every screen switch ends the pause, the flag with it.
    registrar(E::RUTA_PREPARACION);
    E::pausar();
    E::abrir_preparacion();
    // Read without a step, so the flag and the tree must both be cleared by the call itself.
    EXPECT_FALSE(E::pausado || tree().is_paused());
    E::mostrar_depuracion(true);
    EXPECT_TRUE(E::panel_depuracion);
    E::salir();
    // Quitting is a request recorded on the tree, which is why the test can go on and read the
    // exit code.
    EXPECT_TRUE(tree().is_quit_requested());
    EXPECT_EQ(tree().get_exit_code(), 0);
    EXPECT_FALSE(engine::UserData::exists(E::ruta_continuacion));
}

TEST_F(SumarDivisa, FullscreenFlagIsKeptWithoutADisplay) {
    // The flag is set to false first, so that the second call is a real change whatever the
    // starting value was.
    E::aplicar_pantalla_completa(false);
    EXPECT_FALSE(E::pantalla_completa);
    E::aplicar_pantalla_completa(true);
    EXPECT_TRUE(E::pantalla_completa);
}

TEST_F(SumarDivisa, CharacterSheetOfTheCurrentCharacter) {
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        E::personaje_actual = id;
        ASSERT_TRUE(E::personaje_ui()) << id;
        EXPECT_EQ(E::personaje_ui()->id, id);
    }
    // The sheet lookup has no fallback: an unknown id gives null here, while choosing a character
    // with the same id gives the cowboy. Callers have to check the pointer.
    E::personaje_actual = "robot";
    EXPECT_EQ(E::personaje_ui(), nullptr);
}

}  // namespace
}  // namespace juego_test
