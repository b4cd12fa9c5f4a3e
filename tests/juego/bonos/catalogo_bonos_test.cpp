// The level-up bonus catalog: the shipped file and the checks on bad data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "scripts/game/catalogo_bonos.h"

namespace juego_test {
namespace {

// A failed check does not stop the test, as a function that returns a value cannot use the fatal
// form. Text that does not parse yields an empty dictionary instead.
engine::Dictionary leer(const std::string& json) {
    std::optional<engine::Variant> datos = engine::parse_json(json);
    EXPECT_TRUE(datos && datos->is_dictionary()) << json;
    return datos ? datos->as_dictionary() : engine::Dictionary();
}

// Matches part of a message, so the tests fix the telling words and not the whole sentence.
bool algun_error_contiene(const std::vector<std::string>& errores, const std::string& texto) {
    for (const std::string& e : errores)
        if (e.find(texto) != std::string::npos) return true;
    return false;
}

// The built-in defaults and the shipped file are two copies of the same data. This test fails when
// one is edited without the other, and it fixes names, colours and the order of the cards.
TEST(CatalogoBonos, ShippedFileHoldsTheDefaultsAndLoadsCleanly) {
    engine::Package::reset();  // the build's own package
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(CatalogoBonos::RUTA);
    ASSERT_TRUE(datos && datos->is_dictionary());
    std::vector<std::string> errores;
    const CatalogoBonos leido = CatalogoBonos::desde_datos(datos->as_dictionary(), &errores);
    // The streamed text is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(errores.empty()) << errores.front();

    // Default construction gives the built-in catalog, the same one that fills in for lists
    // missing from a file.
    const CatalogoBonos base;
    EXPECT_EQ(leido.rarezas, (std::vector<std::string>{"Común", "Poco común", "Raro", "Épico", "Legendario"}));
    EXPECT_EQ(leido.rarezas, base.rarezas);
    ASSERT_EQ(leido.colores.size(), 5u);
    const std::vector<std::string> hex = {"#b9b9b9", "#62bf73", "#62a5ef", "#b482e6", "#f6b54e"};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        EXPECT_EQ(leido.colores[i].to_html(false), hex[i]);
        EXPECT_EQ(base.colores[i], leido.colores[i]);
    }
    // Both sizes are fatal checks, since the loop indexes the two lists together.
    ASSERT_EQ(leido.bonos.size(), 16u);
    ASSERT_EQ(base.bonos.size(), 16u);
    for (std::size_t i = 0; i < base.bonos.size(); ++i) {
        SCOPED_TRACE(base.bonos[i].id);
        EXPECT_EQ(leido.bonos[i].id, base.bonos[i].id);
        EXPECT_EQ(leido.bonos[i].nombre, base.bonos[i].nombre);
        EXPECT_EQ(leido.bonos[i].unidad, base.bonos[i].unidad);
        EXPECT_EQ(leido.bonos[i].requiere, base.bonos[i].requiere);
        EXPECT_EQ(leido.bonos[i].valores, base.bonos[i].valores);
    }
    EXPECT_EQ(leido.bonos.front().id, "frecuencia_cristal_juego");
    ASSERT_NE(leido.por_id("dano"), nullptr);
    EXPECT_EQ(leido.por_id("dano")->valores, (std::vector<double>{0.02, 0.032, 0.048, 0.072, 0.1}));
    EXPECT_EQ(leido.por_id("dano_rebote")->requiere, "rebote");
    EXPECT_EQ(leido.por_id("no_existe"), nullptr);
    // Leaves the package as the other tests expect to find it.
    engine::Package::reset();
}

// One faulty document with the message it must cause and what must survive of it.
struct CasoMalo {
    const char* nombre;
    const char* json;
    const char* error;         // part of the expected message
    std::size_t tarjetas;      // cards left
    std::size_t rarezas;       // rarities (and colours) left
};

class CatalogoMalo : public ::testing::TestWithParam<CasoMalo> {};

// A faulty entry is reported and left out, and reading goes on with the rest. What must hold in
// the end is that colours and steps match the number of rarities, because a rolled rarity is used
// directly as an index into them.
TEST_P(CatalogoMalo, IsReportedAndNeverLeavesAShortList) {
    const CasoMalo& caso = GetParam();
    std::vector<std::string> errores;
    const CatalogoBonos catalogo = CatalogoBonos::desde_datos(leer(caso.json), &errores);
    EXPECT_TRUE(algun_error_contiene(errores, caso.error)) << (errores.empty() ? "sin errores" : errores.front());
    EXPECT_EQ(catalogo.bonos.size(), caso.tarjetas);
    EXPECT_EQ(catalogo.rarezas.size(), caso.rarezas);
    // Every list the rarity roll indexes has one element per rarity.
    EXPECT_EQ(catalogo.colores.size(), catalogo.rarezas.size());
    for (const BonoCatalogo& bono : catalogo.bonos) EXPECT_EQ(bono.valores.size(), catalogo.rarezas.size()) << bono.id;
}

// Two kinds of fallback show in the counts. A list that is missing or rejected as a whole, such as
// the colours or the rarities, is replaced by its default, so documents without "bonos" keep 16
// cards. A "bonos" that is present but wrong is not replaced and leaves 0. Positions in messages
// count from 1: the first card is "la tarjeta 1" and the second colour "el color 2".
INSTANTIATE_TEST_SUITE_P(
    Datos, CatalogoMalo,
    ::testing::Values(
        CasoMalo{"ValoresCortos",
                 R"({"bonos": [{"id": "dano", "valores": [0.1, 0.2, 0.3, 0.4]},
                               {"id": "alcance", "valores": [0.1, 0.2, 0.3, 0.4, 0.5]}]})",
                 "\"dano\" tiene 4 valores para 5 rarezas", 1, 5},
        CasoMalo{"ValoresLargos", R"({"bonos": [{"id": "dano", "valores": [1, 2, 3, 4, 5, 6]}]})",
                 "\"dano\" tiene 6 valores para 5 rarezas", 0, 5},
        CasoMalo{"SinValores", R"({"bonos": [{"id": "dano"}]})", "\"dano\" tiene 0 valores", 0, 5},
        CasoMalo{"ValorNoNumerico", R"({"bonos": [{"id": "dano", "valores": [1, 2, "tres", 4, 5]}]})",
                 "no es un número finito", 0, 5},
        CasoMalo{"PasoNegativo", R"({"bonos": [{"id": "dano", "valores": [0.1, -0.2, 0.3, 0.4, 0.5]}]})",
                 "paso negativo", 0, 5},
        CasoMalo{"SinId", R"({"bonos": [{"nombre": "X", "valores": [1, 2, 3, 4, 5]}]})", "no tiene \"id\"", 0, 5},
        CasoMalo{"IdRepetido",
                 R"({"bonos": [{"id": "dano", "valores": [1, 2, 3, 4, 5]}, {"id": "dano", "valores": [1, 2, 3, 4, 5]}]})",
                 "repetida", 1, 5},
        CasoMalo{"TarjetaNoObjeto", R"({"bonos": [3, {"id": "dano", "valores": [1, 2, 3, 4, 5]}]})",
                 "la tarjeta 1 no es un objeto", 1, 5},
        CasoMalo{"BonosNoLista", R"({"bonos": {"id": "dano"}})", "\"bonos\" debe ser una lista", 0, 5},
        CasoMalo{"ColoresCortos", R"({"colores": ["ffffff", "000000", "ff0000", "00ff00"]})",
                 "\"colores\" tiene 4 colores para 5 rarezas", 16, 5},
        CasoMalo{"ColorIlegible", R"({"colores": ["ffffff", "verde", "ff0000", "00ff00", "0000ff"]})",
                 "el color 2 no es un color", 16, 5},
        CasoMalo{"RarezasVacias", R"({"rarezas": []})", "\"rarezas\" debe ser una lista de textos no vacía", 16, 5},
        CasoMalo{"RarezasNoTexto", R"({"rarezas": ["Común", 2, "Raro"]})", "\"rarezas\" debe ser", 16, 5},
        // Three rarities with the five-step default cards: every card is out of step.
        CasoMalo{"TresRarezasSinColores", R"({"rarezas": ["A", "B", "C"]})", "tiene 5 valores para 3 rarezas", 0, 3}),
    [](const ::testing::TestParamInfo<CasoMalo>& info) { return std::string(info.param.nombre); });

// The number of rarities comes from the data and is not fixed at five, provided that every list
// agrees on it.
TEST(CatalogoBonos, ThreeConsistentRaritiesAreAccepted) {
    std::vector<std::string> errores;
    const CatalogoBonos catalogo = CatalogoBonos::desde_datos(
        leer(R"({"rarezas": ["A", "B", "C"], "colores": ["#ff0000", "00ff00", "0000ff"],
                 "bonos": [{"id": "alcance", "nombre": "Alcance", "unidad": "m", "valores": [0.1, 0.2, 0.3]}]})"),
        &errores);
    EXPECT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(catalogo.cuantas_rarezas(), 3);
    // Colours are accepted with or without the leading "#"; this one is written without it.
    EXPECT_EQ(catalogo.colores[1], engine::Color(0, 1, 0));
    ASSERT_EQ(catalogo.bonos.size(), 1u);
    EXPECT_EQ(catalogo.bonos[0].nombre, "Alcance");
}

// Builds a small package in the temporary folder, so the bad file is found through the normal
// resource path.
TEST(CatalogoBonos, LoadingABadResourceLogsItsProblemsWithThePath) {
    const std::string carpeta = ::testing::TempDir() + "/catalogo_bonos_malo";
    std::filesystem::create_directories(carpeta + "/assets/data");
    {
        // The inner block closes the stream, which writes the file out before anything tries to
        // load it.
        std::ofstream f(carpeta + "/assets/data/bonos_prueba_malos.json");
        f << R"({"bonos": [{"id": "dano", "valores": [0.1]}]})";
    }
    // The cache is emptied after the root changes, so nothing loaded from the earlier package can
    // answer for the new one.
    engine::Package::set_root(carpeta);
    engine::ResourceLoader::clear_cache();
    engine::LogCapture captura;
    // The path goes without its .json extension, and the same text must appear in the log. Bad
    // data still gives a catalog object, here with no cards, and not a null pointer.
    auto catalogo = CatalogoBonos::cargar("assets/data/bonos_prueba_malos");
    EXPECT_TRUE(catalogo->bonos.empty());
    EXPECT_TRUE(captura.contains("Catálogo de bonos no válido (assets/data/bonos_prueba_malos)"));
    EXPECT_TRUE(captura.contains("\"dano\" tiene 1 valores para 5 rarezas"));
    // Shared: a second load neither rereads nor logs again.
    captura.clear();
    // Compares the pointers, so it must be the very same object. The log was cleared just before,
    // so any line found afterwards would come from this second call.
    EXPECT_EQ(CatalogoBonos::cargar("assets/data/bonos_prueba_malos"), catalogo);
    EXPECT_TRUE(captura.lines().empty());
    // Drops the bad catalog's data from the cache before going back to the build's package, so
    // later tests do not meet it.
    engine::ResourceLoader::clear_cache();
    engine::Package::reset();
}

}  // namespace
}  // namespace juego_test
