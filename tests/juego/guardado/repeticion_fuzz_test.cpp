// The fuzz target's check over every fixture, for every character and
// context, and over cut and flipped copies of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/file_system.h"
#include "tests/juego/estado_fixture.h"

bool probar_guardado(std::string_view bytes, uint8_t eleccion);

namespace juego_test {
namespace {

using RepeticionFuzz = EstadoFixture;

TEST_F(RepeticionFuzz, EveryFixtureKeepsTheInvariants) {
    const std::string carpeta = std::string(JUEGO_SOURCE_DIR) + "/tests/fixtures/juego/guardado";
    const auto nombres = engine::file_system::list(carpeta);
    ASSERT_TRUE(nombres);
    ASSERT_GE(nombres->size(), 20u);
    for (const std::string& nombre : *nombres) {
        const std::string bytes = engine::file_system::read(carpeta + "/" + nombre).value_or("");
        for (uint8_t eleccion = 0; eleccion < 32; ++eleccion)
            EXPECT_TRUE(probar_guardado(bytes, eleccion)) << nombre << " " << int(eleccion);
        // Cut at a few points and with one byte changed.
        for (std::size_t corte : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
            EXPECT_TRUE(probar_guardado(bytes.substr(0, corte), 0)) << nombre << " cut " << corte;
        for (std::size_t i = 0; i < bytes.size(); i += 7) {
            std::string cambiado = bytes;
            cambiado[i] = static_cast<char>(cambiado[i] ^ 0x11);
            EXPECT_TRUE(probar_guardado(cambiado, static_cast<uint8_t>(i))) << nombre << " byte " << i;
        }
    }
}

}  // namespace
}  // namespace juego_test
