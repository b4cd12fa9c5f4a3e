// The test event log: one JSON object per line, opened and closed by the
// test contexts, silent on every failure.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/variant.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "scripts/game/registro_prueba.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::Dictionary;
using engine::Variant;

// The log and the match state are static too, so both are reset around each test.
class RegistroPruebaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Package::reset();  // the build's own package
        EstadoPartida::reiniciar();
        RegistroPrueba::reiniciar();
    }
    void TearDown() override {
        // Some tests end with a log still open; this reset keeps it from carrying over into the
        // next one.
        RegistroPrueba::reiniciar();
        EstadoPartida::reiniciar();
        engine::Package::reset();
    }

    // Reads whichever file `ruta` names at the time of the call, so after a new open it returns
    // the new log. A missing file gives an empty list, and a line that doesn't parse adds an empty
    // dictionary, so the later lines keep their index.
    static std::vector<Dictionary> lineas() {
        std::vector<Dictionary> resultado;
        const std::string texto = engine::UserData::read(RegistroPrueba::ruta).value_or("");
        std::size_t inicio = 0;
        while (inicio < texto.size()) {
            const std::size_t fin = texto.find('\n', inicio);
            EXPECT_NE(fin, std::string::npos) << "every line ends with a line feed";
            // Needed to end the loop: npos + 1 wraps to 0 and would start reading again from the
            // top.
            if (fin == std::string::npos) break;
            const auto valor = engine::parse_json(texto.substr(inicio, fin - inicio));
            EXPECT_TRUE(valor && valor->is_dictionary());
            resultado.push_back(valor ? valor->as_dictionary() : Dictionary());
            inicio = fin + 1;
        }
        return resultado;
    }

    juego_test::TempUserFolder carpeta;
};

TEST_F(RegistroPruebaTest, NothingIsWrittenWithoutAnOpenLog) {
    // Neither an event nor a close may open a log by itself; even the folder must not appear.
    RegistroPrueba::evento("divisa", Dictionary{{"cantidad_base", int64_t{3}}});
    RegistroPrueba::cerrar_sesion();
    EXPECT_FALSE(engine::UserData::exists(RegistroPrueba::DIRECTORIO));
    EXPECT_EQ(RegistroPrueba::ruta_absoluta(), "");
    EXPECT_EQ(RegistroPrueba::eventos, 0);
}

TEST_F(RegistroPruebaTest, LogRunsFromItsOpeningLineToItsClosingLine) {
    // Set before the log opens, because the opening line records it as "guardado".
    EstadoPartida::ruta_continuacion = "partida_prueba_v1.json";
    RegistroPrueba::iniciar_sesion();
    ASSERT_TRUE(RegistroPrueba::activo);
    const std::string id = RegistroPrueba::sesion;
    // The id becomes part of the file name, so its shape fixes the name's shape as well.
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{8}_\d{6}_\d{4})"))) << id;
    EXPECT_EQ(RegistroPrueba::ruta, "registros/partida_prueba_" + id + ".jsonl");
    EXPECT_EQ(RegistroPrueba::ruta_absoluta(), carpeta.file(RegistroPrueba::ruta));

    // A second open keeps the log going.
    RegistroPrueba::iniciar_sesion();
    EXPECT_EQ(RegistroPrueba::sesion, id);

    RegistroPrueba::evento("oleada_iniciada", Dictionary{{"oleada", int64_t{2}}});
    // "evento" and "ms" clash on purpose with members that the log adds to its lines.
    RegistroPrueba::evento("compra_arma", Dictionary{{"id", "cadencia"}, {"evento", "otro"}, {"ms", int64_t{-5}}});
    RegistroPrueba::evento("muerte");
    RegistroPrueba::cerrar_sesion();
    EXPECT_FALSE(RegistroPrueba::activo);
    // The closed log's file is still named.
    EXPECT_EQ(RegistroPrueba::ruta_absoluta(), carpeta.file("registros/partida_prueba_" + id + ".jsonl"));

    const std::vector<Dictionary> leidas = lineas();
    // One opening line, three events and one closing line; the second open added none.
    ASSERT_EQ(leidas.size(), 5u);
    const Dictionary& primera = leidas.front();
    EXPECT_EQ(primera.get_string("evento"), "sesion_iniciada");
    EXPECT_EQ(primera.get_string("proyecto"), "Varnholt · partida temporal de prueba");
    EXPECT_EQ(primera.get_string("variante"), "general");
    EXPECT_EQ(primera.get_string("guardado"), "partida_prueba_v1.json");
    for (const Dictionary& linea : leidas) {
        EXPECT_EQ(linea.get_string("sesion"), id);
        // The type is checked, not just the number: the time has to come back from the JSON as a
        // real, while "ms" comes back as an integer.
        EXPECT_TRUE(linea.get("t").is_real());
        EXPECT_TRUE(std::regex_match(linea.get_string("iso"),
                                     std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    }
    EXPECT_EQ(leidas[1].get("oleada"), Variant(int64_t{2}));
    EXPECT_TRUE(leidas[1].get("ms").is_int());
    EXPECT_GE(leidas[1].get_int("ms"), 0);
    // Data members replace the common ones of the same name.
    EXPECT_EQ(leidas[2].get_string("evento"), "otro");
    // A negative value can't be mistaken for the log's own "ms", which is checked above to be zero
    // or more.
    EXPECT_EQ(leidas[2].get("ms"), Variant(int64_t{-5}));
    EXPECT_EQ(leidas[2].get_string("id"), "cadencia");

    const Dictionary& ultima = leidas.back();
    EXPECT_EQ(ultima.get_string("evento"), "sesion_cerrada");
    // Counts the lines written before the closing one: the opening line and three events make 4,
    // though the file holds 5 lines.
    EXPECT_EQ(ultima.get("eventos"), Variant(int64_t{4}));
    EXPECT_TRUE(ultima.get("duracion_s").is_real());
    EXPECT_GE(ultima.get_real("duracion_s"), 0.0);

    // Closed: further events are dropped; the next open starts a new file.
    RegistroPrueba::evento("tarde");
    // `ruta` still names the closed file, so this reads the same log again and would show a late
    // line.
    EXPECT_EQ(lineas().size(), 5u);
    RegistroPrueba::iniciar_sesion();
    // The names must differ even if both logs open within the same second.
    EXPECT_NE(RegistroPrueba::ruta, "registros/partida_prueba_" + id + ".jsonl");
    EXPECT_EQ(lineas().size(), 1u);
}

TEST_F(RegistroPruebaTest, DualPistolContextNamesItsVariant) {
    // Set before the open, since the variant goes into the opening line; with the flag off, the
    // test above gets "general".
    EstadoPartida::modo_doble = true;
    RegistroPrueba::iniciar_sesion();
    const std::vector<Dictionary> leidas = lineas();
    ASSERT_EQ(leidas.size(), 1u);
    EXPECT_EQ(leidas[0].get_string("proyecto"), "Varnholt · dos pistolas");
    EXPECT_EQ(leidas[0].get_string("variante"), "dos_pistolas");
}

TEST_F(RegistroPruebaTest, UnwritableFolderDropsEveryEventSilently) {
    // A file where the folder should be: neither folder nor log can be made.
    ASSERT_TRUE(engine::UserData::write(RegistroPrueba::DIRECTORIO, "no es una carpeta"));
    RegistroPrueba::iniciar_sesion();
    // The log counts as open although its file couldn't be made, so callers see no failure. Only
    // the event count, still 0 at the end, shows that nothing was written.
    EXPECT_TRUE(RegistroPrueba::activo);
    RegistroPrueba::evento("divisa", Dictionary{{"divisa", "monedas"}});
    RegistroPrueba::cerrar_sesion();
    EXPECT_EQ(RegistroPrueba::eventos, 0);
    EXPECT_FALSE(RegistroPrueba::activo);
    // The file in the way must be left as it was.
    EXPECT_EQ(engine::UserData::read(RegistroPrueba::DIRECTORIO).value_or(""), "no es una carpeta");
}

}  // namespace
