/*
 * Checks the wave tables, the enemy catalogue and the progression, both as the package ships them
 * and as parsed from JSON written in the tests. The packaged table is loaded once per use, copied,
 * given a phase and then grown in place by `EscaladoFase::aplicar_oleadas`, which reads the phase
 * and so has to come last. `desde_datos` corrects bad values and reports them in a list, while
 * `problemas_catalogo` is a separate pass that compares the waves and the boss with the catalogue.
 * That second pass depends on which scenes are registered, so the tests register them before
 * calling it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/resources/package.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "scenes/enemies/registro_escenas_enemigos.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/game/config_progresion.h"
#include "scripts/game/escalado_fase.h"

namespace {

// The text must be valid JSON with an object at the top, because the parse result is dereferenced
// unchecked. The dictionary is returned by value, so it does not depend on the temporary parse
// result.
engine::Dictionary json(const char* texto) { return engine::parse_json(texto)->as_dictionary(); }

// The package is global state, so it is reset on both sides of each test and no test inherits
// another's.
class DatosOleadas : public ::testing::Test {
protected:
    void SetUp() override { engine::Package::reset(); }  // the build's own package
    void TearDown() override { engine::Package::reset(); }
};

TEST_F(DatosOleadas, LaPrimeraFaseDelVaqueroSePuedeJugarEntera) {
    registrar_escenas_enemigos();
    // The capture starts before the two loads, so that any message they log makes the test fail.
    engine::LogCapture log;
    auto config = ConfigOleadas::cargar(ConfigOleadas::RUTA_FASE1);
    auto catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    // The streamed text is evaluated only when the expectation fails, and then the list has at
    // least one line. On success `front()` is never called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    ASSERT_GE(config->cuantas(), 3);
    EXPECT_EQ(config->fase, 1);
    int64_t total = 0;
    for (const OleadaConfig& o : config->oleadas) {
        EXPECT_GE(o.max_vivos, 1);
        EXPECT_GT(o.total(), 0);
        total += o.total();
    }
    EXPECT_GE(total, 4);
    EXPECT_FALSE(config->jefe_id.empty());
    // An empty list means each enemy the waves ask for, and the boss, is in the catalogue with a
    // registered scene.
    EXPECT_TRUE(config->problemas_catalogo(catalogo.get()).empty());
    // Every kind, the titan included, now has its scene.
    EXPECT_TRUE(catalogo->reservados().empty());
    EXPECT_EQ(catalogo->por_id("titan_asedio")->nombre, "Titán de asedio");
    EXPECT_GT(catalogo->xp_base("centinela_plasma"), 0);
    // An id the catalogue does not hold gives null, so callers must test the pointer before using
    // it.
    EXPECT_EQ(catalogo->por_id("centinela_explorador"), nullptr);
}

// Phases 2 and 3 play tables of their own, each with a boss the catalogue can
// spawn; later phases keep growing the last one.
TEST_F(DatosOleadas, CadaFaseJuegaSuTablaConUnJefe) {
    registrar_escenas_enemigos();
    engine::LogCapture log;
    auto catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    // The loaded table is copied into a value that stays ungrown. Each phase has to start from it,
    // since a configuration that has grown once does not grow again.
    const ConfigOleadas primera = *ConfigOleadas::cargar(ConfigOleadas::RUTA_FASE1);
    int64_t anterior = 0;
    for (int64_t fase = 1; fase <= 4; ++fase) {
        ConfigOleadas config = primera;
        config.fase = fase;
        EscaladoFase::aplicar_oleadas(config);
        EXPECT_EQ(config.fase, fase);
        EXPECT_FALSE(config.jefe_id.empty()) << fase;
        EXPECT_TRUE(config.problemas_catalogo(catalogo.get()).empty()) << fase;
        // Each id is looked up even if its count is zero, which the catalogue check above may pass
        // over.
        for (const OleadaConfig& o : config.oleadas)
            for (const auto& [id, n] : o.cantidades)
                EXPECT_NE(catalogo->por_id(id), nullptr) << id;
        if (fase == 1) anterior = config.oleadas.front().total();
        if (fase == 4) {
            // Phase 4 never ends lighter than phase 3.
            ConfigOleadas tercera = primera;
            tercera.fase = 3;
            EscaladoFase::aplicar_oleadas(tercera);
            // Only the last wave is compared, by its total number of enemies, and equality is
            // allowed.
            EXPECT_GE(config.oleadas.back().total(), tercera.oleadas.back().total());
        }
    }
    EXPECT_GT(anterior, 0);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Every phase grows the one table of the scene: the same waves and boss, the
// counts, caps and intervals by the growth rule; every robot kind of the
// catalogue fights by phase 3 and the siege titan is the boss.
TEST_F(DatosOleadas, CadaFaseCreceLaTablaDeLaEscena) {
    auto catalogo = CatalogoEnemigos::cargar(CatalogoEnemigos::RUTA);
    const ConfigOleadas primera = *ConfigOleadas::cargar(ConfigOleadas::RUTA_FASE1);
    EXPECT_EQ(primera.jefe_id, "titan_asedio");
    // The phases include distant ones, so a rule that happened to fit only the first steps would
    // show.
    for (int64_t fase : {2, 3, 7, 10}) {
        ConfigOleadas config = primera;
        config.fase = fase;
        EscaladoFase::aplicar_oleadas(config);
        // This stops the test at once on a mismatch, because the loop below dereferences the same
        // wave number in both tables.
        ASSERT_EQ(config.cuantas(), primera.cuantas()) << fase;
        EXPECT_EQ(config.jefe_id, primera.jefe_id) << fase;
        // Growth counts from phase 1, so phase 3 applies each increment twice.
        const double k = static_cast<double>(fase - 1);
        // Waves are numbered from 1, so the loop runs up to and including `cuantas()`.
        for (int64_t n = 1; n <= config.cuantas(); ++n) {
            const OleadaConfig& base = *primera.oleada(n);
            const OleadaConfig& crecida = *config.oleada(n);
            ASSERT_EQ(crecida.cantidades.size(), base.cantidades.size());
            // Counts are rounded up after growing. With an increment of 0.2, four enemies become
            // 4.8 and so 5 in phase 2, and 5.6 and so 6 in phase 3. The entries are compared by
            // position, so growth must also keep their order.
            for (std::size_t i = 0; i < base.cantidades.size(); ++i)
                EXPECT_EQ(crecida.cantidades[i].second,
                          static_cast<int64_t>(std::ceil(static_cast<double>(base.cantidades[i].second) *
                                                         (1.0 + primera.incremento_cantidad * k))))
                    << "phase " << fase << " wave " << n;
            // The cap on living enemies grows by a whole step per phase, with no rounding: a cap
            // of 4 and an increment of 1 give 6 in phase 3.
            EXPECT_EQ(crecida.max_vivos, base.max_vivos + primera.incremento_simultaneos * (fase - 1));
        }
    }
    ConfigOleadas tercera = primera;
    tercera.fase = 3;
    EscaladoFase::aplicar_oleadas(tercera);
    std::set<std::string> tipos;
    for (const OleadaConfig& o : tercera.oleadas)
        for (const auto& [id, n] : o.cantidades)
            if (n > 0) tipos.insert(id);
    // The boss is named outside the wave counts, so it is added by hand. Without this line a kind
    // that fights only as the boss would be reported as missing.
    tipos.insert(tercera.jefe_id);
    // Empty slots are skipped. An entry added to the catalogue but to no wave makes this fail.
    for (const std::optional<EnemigoConfig>& e : catalogo->enemigos)
        if (e) EXPECT_EQ(tipos.count(e->id), 1u) << e->id;
}

// A boss forced on the table before it grows (the test matches force the
// titan) stays the boss in every phase.
TEST_F(DatosOleadas, UnJefeImpuestoSigueSiendoElJefeAlCrecer) {
    for (int64_t fase : {1, 2, 3, 4, 9}) {
        ConfigOleadas config = *ConfigOleadas::cargar(ConfigOleadas::RUTA_FASE1);
        config.fase = fase;
        // The boss is set before the growth, the order being tested: growing must not put the
        // table's own boss back. Phase 1 is in the list to cover the case where nothing grows.
        config.jefe_id = "robot_blindado";
        EscaladoFase::aplicar_oleadas(config);
        EXPECT_EQ(config.jefe_id, "robot_blindado") << fase;
    }
}

TEST_F(DatosOleadas, LaProgresionDelPaqueteEsLaPorDefecto) {
    const auto cargada = ConfigProgresion::cargar(ConfigProgresion::RUTA);
    const ConfigProgresion defecto;
    // The values are compared exactly, so the package file and the defaults in the code must be
    // changed together.
    EXPECT_EQ(cargada->requisito_inicial, defecto.requisito_inicial);
    EXPECT_EQ(cargada->factor_requisito, defecto.factor_requisito);
    EXPECT_EQ(cargada->factor_fase, defecto.factor_fase);
    EXPECT_EQ(cargada->factor_requisito_fase, defecto.factor_requisito_fase);
    EXPECT_EQ(cargada->multiplicador_inicial, defecto.multiplicador_inicial);
}

TEST(ConfigOleadasDatos, LosDatosQueAtascarianUnaPartidaSeCorrigenConSuError) {
    struct Caso {
        const char* datos;
        const char* error;
    };
    // Each case pairs a broken table with a fragment of the error it must raise. They cover values
    // that are out of range, of the wrong type or too large, a wave that is not an object, and a
    // list of waves that is empty or absent.
    const Caso casos[] = {
        {R"({"oleadas": [{"cantidades": {"a": 1}, "max_vivos": 0}]})", "max_vivos 0; debe ser al menos 1"},
        {R"({"oleadas": [{"cantidades": {"a": 1}, "max_vivos": -4}]})", "max_vivos -4; debe ser al menos 1"},
        {R"({"oleadas": [{"cantidades": {"a": -2}}]})", "cantidad no válida de \"a\""},
        {R"({"oleadas": [{"cantidades": {"a": "tres"}}]})", "cantidad no válida de \"a\""},
        {R"({"oleadas": [{"cantidades": {"a": 1e12}}]})", "pide 1000000000000 de \"a\""},
        {R"({"oleadas": [{"cantidades": {"a": 1}, "intervalo": 0}]})", "intervalo que no es un número positivo"},
        {R"({"oleadas": [7]})", "la oleada 1 no es un objeto"},
        {R"({"oleadas": []})", "no hay oleadas"},
        {R"({"fase": 2})", "no hay oleadas"},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> errores;
        const ConfigOleadas config = ConfigOleadas::desde_datos(json(c.datos), &errores);
        // The assertion guards the `front()` call below, and a failure stops the test there.
        ASSERT_FALSE(errores.empty()) << c.datos;
        // Only the first error is compared, and only as a substring, so the wording around it may
        // change.
        EXPECT_NE(errores.front().find(c.error), std::string::npos) << errores.front();
        // Reporting is not enough, what comes back must also be playable: a cap of -4 has to
        // return as at least 1, an interval of 0 as a positive one, and a count of 1e12 within the
        // maximum. Where no wave survives, the loop has nothing to check.
        for (const OleadaConfig& o : config.oleadas) {
            EXPECT_GE(o.max_vivos, 1) << c.datos;
            EXPECT_GT(o.intervalo, 0.0) << c.datos;
            for (const auto& [id, n] : o.cantidades) {
                EXPECT_GE(n, 0) << c.datos;
                EXPECT_LE(n, ConfigOleadas::MAX_CANTIDAD) << c.datos;
            }
        }
    }
}

TEST(ConfigOleadasDatos, LeeUnaFaseBienFormada) {
    std::vector<std::string> errores;
    const ConfigOleadas config = ConfigOleadas::desde_datos(
        json(R"({"fase": 2, "jefe_id": "titan_asedio", "incremento_cantidad": 0.5,
                 "oleadas": [{"numero": 7, "cantidades": {"b": 2, "a": 3}, "intervalo": 1.5, "max_vivos": 3}, {}]})"),
        &errores);
    // The second wave is an empty object and still raises no error, so omitted fields are legal
    // and take their defaults.
    EXPECT_TRUE(errores.empty());
    EXPECT_EQ(config.fase, 2);
    EXPECT_EQ(config.jefe_id, "titan_asedio");
    EXPECT_DOUBLE_EQ(config.incremento_cantidad, 0.5);
    ASSERT_EQ(config.cuantas(), 2);
    // The wave is found by its position, 1, and its own `numero` of 7 is kept as read. The two
    // need not agree.
    EXPECT_EQ(config.oleada(1)->numero, 7);
    // Counts keep the order in which they were written, b before a, and are not sorted by id.
    EXPECT_EQ(config.oleada(1)->cantidades, (std::vector<std::pair<std::string, int64_t>>{{"b", 2}, {"a", 3}}));
    EXPECT_EQ(config.oleada(1)->total(), 5);
    EXPECT_EQ(config.oleada(2)->total(), 0);
    // The default cap for a wave that names none is 4.
    EXPECT_EQ(config.oleada(2)->max_vivos, 4);
    // Positions run from 1 to `cuantas()`, and anything outside gives null instead of reading past
    // the list.
    EXPECT_EQ(config.oleada(0), nullptr);
    EXPECT_EQ(config.oleada(3), nullptr);
}

TEST(ConfigOleadasDatos, UnJefeOEnemigoSinEscenaSeNombra) {
    // One scene is registered so that a single entry is valid and must stay out of the report.
    engine::SceneRegistry::register_scene("pruebas/datos/hay", [] { return std::make_unique<engine::Node>(); });
    CatalogoEnemigos catalogo;
    EnemigoConfig con, sin, sin_registrar;
    con.id = "con";
    con.escena = "pruebas/datos/hay";
    sin.id = "sin";
    sin_registrar.id = "sin_registrar";
    sin_registrar.escena = "pruebas/datos/nadie";
    // The entries cover a registered scene, no scene at all, an empty slot and a scene path nobody
    // registered. The id "nadie" is absent altogether.
    catalogo.enemigos = {con, sin, std::nullopt, sin_registrar};
    const ConfigOleadas config = ConfigOleadas::desde_datos(
        json(R"({"jefe_id": "sin", "oleadas": [{"cantidades": {"con": 1, "sin_registrar": 1, "nadie": 1, "sin": 0}}]})"));
    // Waves are reported first, in the order written, and the boss last. In the wave "sin" has a
    // count of 0 and raises nothing, so its one line comes from being the boss. A missing scene
    // and an unregistered one share the same message.
    EXPECT_EQ(config.problemas_catalogo(&catalogo),
              (std::vector<std::string>{"la oleada 1 pide \"sin_registrar\", que no tiene escena en el catálogo",
                                        "la oleada 1 pide \"nadie\", que no está en el catálogo",
                                        "el jefe pide \"sin\", que no tiene escena en el catálogo"}));
}

}  // namespace
