// End to end: the real `juego` executable under the pressures a player's
// machine can put on its saves and options: a second copy on the same user
// folder, a file-size limit, and a close request while a huge options file
// is being read at start-up.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/io/file_system.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_user_folder.h"

namespace {

using juego_test::ChildProcess;
using namespace std::chrono_literals;
namespace fs = engine::file_system;

// Generous: a sanitizer build starts a match in a few seconds.
constexpr auto LIMITE = 120s;
// Sanitized or unoptimised builds run several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double HOLGURA = 6.0;
#else
constexpr double HOLGURA = 1.0;
#endif
// The match logs each wave it starts; the first one means a run is under way.
constexpr const char* PRIMERA_OLEADA = "oleada 1 de ";
// Logged once the folder is the game's and before the options are read.
constexpr const char* SIN_VENTANA = "Sin plataforma de ventana";
constexpr const char* GUARDADO = "juego/partida_principal_balance_v3.json";
constexpr int SALIDA_YA_EN_MARCHA = 3;

class GuardadoEjecutable : public ::testing::Test {
protected:
    void SetUp() override {
        juego = juego_test::game_executable();
        if (juego.empty() || ::access(juego.c_str(), X_OK) != 0) GTEST_SKIP() << "no juego executable";
    }

    // A fresh user folder, and no display so nothing opens a window.
    ChildProcess::Environment entorno() const {
        return {{"XDG_DATA_HOME", datos.path()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_VIDEODRIVER", std::nullopt}};
    }

    bool guardado_de_vaquero() const {
        const std::optional<std::string> texto = fs::read(datos.file(GUARDADO));
        if (!texto) return false;
        const std::optional<engine::Variant> leido = engine::parse_json(*texto);
        return leido && leido->is_dictionary() && leido->as_dictionary().get_string("personaje") == "vaquero";
    }

    std::string juego;
    juego_test::TempUserFolder datos;
};

// The first copy keeps the folder; a second one says so and leaves at once
// without touching the first one's save; once the first is gone, the folder
// is free again.
TEST_F(GuardadoEjecutable, ASecondCopyOnTheSameFolderSaysTheGameIsRunningAndLeaves) {
    ChildProcess primero(juego, {"--headless", "--partida-nueva", "vaquero"}, entorno());
    ASSERT_TRUE(primero.wait_for_error_text(PRIMERA_OLEADA, LIMITE)) << primero.errors();
    ASSERT_TRUE(primero.wait_until([&] { return guardado_de_vaquero(); }, LIMITE)) << primero.errors();
    const std::string antes = fs::read(datos.file(GUARDADO)).value_or("");

    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{"--headless", "--partida-nueva", "vaquero"}, std::vector<std::string>{"--headless"}}) {
        ChildProcess segundo(juego, argumentos, entorno());
        EXPECT_EQ(segundo.wait(LIMITE), SALIDA_YA_EN_MARCHA) << segundo.errors();
        EXPECT_NE(segundo.errors().find("ya está en marcha"), std::string::npos) << segundo.errors();
        EXPECT_EQ(segundo.errors().find(PRIMERA_OLEADA), std::string::npos) << segundo.errors();
    }
    // The first copy's save is still its own (it may have saved again meanwhile).
    EXPECT_TRUE(guardado_de_vaquero());
    EXPECT_FALSE(antes.empty());

    ASSERT_TRUE(primero.send_signal(SIGTERM));
    EXPECT_EQ(primero.wait(LIMITE), 0) << primero.errors();
    EXPECT_TRUE(guardado_de_vaquero());
    EXPECT_TRUE(fs::temporary_files(datos.file(GUARDADO)).empty());

    ChildProcess despues(juego, {"--headless"}, entorno());
    ASSERT_TRUE(despues.wait_for_error_text(SIN_VENTANA, LIMITE)) << despues.errors();
    ASSERT_TRUE(despues.send_signal(SIGTERM));
    EXPECT_EQ(despues.wait(LIMITE), 0) << despues.errors();
}

// Under `ulimit -f 1` a save fails with its reason in words instead of the
// limit's signal ending the game; closing it then exits with the code of a
// failed save, and no partial temporary file is left.
TEST_F(GuardadoEjecutable, UnderAFileSizeLimitASaveFailsWithItsReasonAndTheGameExitsWithItsSaveError) {
    ChildProcess p("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", juego, "--headless", "--partida-nueva", "vaquero"},
                   entorno());
    const char* razon = "No se pudo guardar la continuación: File too large";
    ASSERT_TRUE(p.wait_for_error_text(razon, LIMITE)) << p.errors();
    ASSERT_TRUE(p.send_signal(SIGTERM));
    EXPECT_EQ(p.wait(LIMITE), 1) << p.errors();
    EXPECT_NE(p.errors().find("No se pudo guardar la partida al cerrar el juego"), std::string::npos) << p.errors();
    EXPECT_TRUE(fs::temporary_files(datos.file(GUARDADO)).empty());
}

// An options file at the read cap made of 1,677,000 sections is dealt with
// (refused) in a fraction of a second, so a close request during start-up
// ends the game within a second.
TEST_F(GuardadoEjecutable, ACloseRequestWhileAHugeOptionsFileIsReadEndsTheGameWithinASecond) {
    std::string texto = "[opciones]\nvolumen=0.5\n";
    texto.reserve(fs::kMaxReadBytes);
    for (int i = 0; i < 1677000; ++i) texto += "[" + std::to_string(i) + "]\n";
    ASSERT_LE(texto.size(), fs::kMaxReadBytes);
    ASSERT_TRUE(fs::make_folders(datos.file("juego")));
    ASSERT_TRUE(fs::write(datos.file("juego/opciones.cfg"), texto));

    ChildProcess p(juego, {"--headless"}, entorno());
    ASSERT_TRUE(p.wait_for_error_text(SIN_VENTANA, LIMITE)) << p.errors();
    const auto senal = std::chrono::steady_clock::now();
    ASSERT_TRUE(p.send_signal(SIGTERM));
    EXPECT_EQ(p.wait(LIMITE), 0) << p.errors();
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - senal).count();
    RecordProperty("segundos", std::to_string(segundos));
    EXPECT_LT(segundos, 1.0 * HOLGURA);
    EXPECT_EQ(fs::read(datos.file("juego/opciones.cfg")), texto);
}

}  // namespace
