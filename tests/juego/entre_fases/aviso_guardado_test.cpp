// A save that cannot be written shows on the hub's and the coin screen's
// status lines; a good save clears the note again.
#include <string>

#include "engine/io/file_system.h"
#include "scripts/ui/aviso_guardado.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

using entre_fases_test::EntreFasesFixture;
using E = EstadoPartida;

bool fallar_siempre(engine::file_system::AtomicWriteStep) { return true; }

class AvisoGuardadoTest : public EntreFasesFixture {
protected:
    void TearDown() override {
        engine::file_system::set_atomic_write_fault_for_tests(nullptr);
        EntreFasesFixture::TearDown();
    }
};

TEST_F(AvisoGuardadoTest, AFailedRewriteShowsOnTheHubAndTheCoinScreen) {
    guardar(2, 1, 30.0);
    // From here on the save file cannot be written (a full disk, a read-only folder).
    engine::file_system::set_atomic_write_fault_for_tests(&fallar_siempre);
    E::continuar_partida();  // reloads and rewrites the save, then opens the hub
    step();
    ASSERT_FALSE(E::error_guardado.empty());
    engine::Node* hub = actual();
    ASSERT_NE(dynamic_cast<preparacion_partida*>(hub), nullptr);
    const std::string info = texto(hub, std::string(preparacion_partida::COLUMNA) + "/Informacion");
    EXPECT_NE(info.find(E::error_guardado), std::string::npos) << info;
    EXPECT_NE(info.find(aviso_guardado::CONSEJO), std::string::npos) << info;

    engine::Node* monedas = abrir(E::RUTA_MEJORAS);
    ASSERT_NE(dynamic_cast<continuacion_personaje*>(monedas), nullptr);
    const std::string mensaje = texto(monedas, std::string(continuacion_personaje::COLUMNA) + "/Mensaje");
    EXPECT_NE(mensaje.find(E::error_guardado), std::string::npos) << mensaje;

    // Writable again: the next visit says nothing of it.
    engine::file_system::set_atomic_write_fault_for_tests(nullptr);
    ASSERT_TRUE(E::guardar_continuacion(1, 2));
    hub = abrir(E::RUTA_PREPARACION);
    EXPECT_EQ(texto(hub, std::string(preparacion_partida::COLUMNA) + "/Informacion").find(aviso_guardado::CONSEJO),
              std::string::npos);
}

}  // namespace
