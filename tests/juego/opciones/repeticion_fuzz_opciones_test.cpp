// The options fuzz target's check over every options fixture, and over cut
// and flipped copies of them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "tests/support/temp_user_folder.h"

// Defined in fuzz_opciones.cpp and declared by hand, so both signatures must change together. It
// writes the options file, hence the temporary folder and the package set up before the first
// call.
bool probar_opciones(std::string_view bytes);

namespace {

TEST(RepeticionFuzzOpciones, EveryFixtureKeepsTheInvariants) {
    engine::Package::reset();  // the build's own package
    juego_test::TempUserFolder carpeta;
    const std::string fijos = std::string(JUEGO_SOURCE_DIR) + "/tests/fixtures/juego/opciones";
    const auto nombres = engine::file_system::list(fijos);
    ASSERT_TRUE(nombres);
    // Keeps a wrong or emptied folder from passing with hardly any input checked.
    ASSERT_GE(nombres->size(), 8u);
    for (const std::string& nombre : *nombres) {
        const std::string bytes = engine::file_system::read(fijos + "/" + nombre).value_or("");
        EXPECT_TRUE(probar_opciones(bytes)) << nombre;
        // For 100 bytes the cuts fall at 33, 50 and 99. An empty fixture uses 0, as size() - 1
        // would wrap around.
        for (std::size_t corte : {bytes.size() / 3, bytes.size() / 2, bytes.size() ? bytes.size() - 1 : 0})
            EXPECT_TRUE(probar_opciones(bytes.substr(0, corte))) << nombre << " cut " << corte;
        for (std::size_t i = 0; i < bytes.size(); i += 5) {
            std::string cambiado = bytes;
            // Each copy differs from the fixture in one byte; '=' for instance turns into ','.
            cambiado[i] = static_cast<char>(cambiado[i] ^ 0x11);
            EXPECT_TRUE(probar_opciones(cambiado)) << nombre << " byte " << i;
        }
    }
    engine::Package::reset();
}

}  // namespace
