// End to end: the real `juego` executable, as a user starts it from a
// terminal: its switches, a termination signal during a headless run, a
// copy of it that finds no data, and the pressures a player's machine can put
// on its saves and options (a second copy on the same folder, a file-size
// limit, a close request while a huge options file is read).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_package.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/xvfb_server.h"

namespace {

using juego_test::ChildProcess;
using namespace std::chrono_literals;

// What the game logs when it cannot open a window.
constexpr const char* SIN_VENTANA = "Sin plataforma de ventana";
// Generous: a sanitizer build starts a match in a few seconds.
constexpr auto LIMITE = 120s;
// The match logs each wave it starts; the first one means a run is under way.
constexpr const char* PRIMERA_OLEADA = "oleada 1 de ";
// The cowboy's main save, in the user folder's game folder.
constexpr const char* GUARDADO = "juego/partida_principal_balance_v3.json";
// Exit code of a second copy of the game on a folder already in use.
constexpr int SALIDA_YA_EN_MARCHA = 3;
// Sanitized or unoptimised builds run several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double HOLGURA = 6.0;
#else
constexpr double HOLGURA = 1.0;
#endif

// Whether the file holds a cowboy save that reads as JSON.
bool guardado_de_vaquero(const std::string& ruta) {
    const std::optional<std::string> texto = engine::file_system::read(ruta);
    if (!texto) return false;
    const std::optional<engine::Variant> leido = engine::parse_json(*texto);
    return leido && leido->is_dictionary() && leido->as_dictionary().get_string("personaje") == "vaquero";
}

std::vector<std::string> lineas(const std::string& texto) {
    std::vector<std::string> resultado;
    std::istringstream entrada(texto);
    for (std::string linea; std::getline(entrada, linea);) resultado.push_back(linea);
    return resultado;
}

class JuegoEjecutable : public ::testing::Test {
protected:
    void SetUp() override {
        juego = juego_test::game_executable();
        if (juego.empty() || ::access(juego.c_str(), X_OK) != 0) GTEST_SKIP() << "no juego executable";
    }

    // A fresh user folder, a scratch package, and no display so nothing opens a window.
    ChildProcess::Environment entorno() const {
        return {{"XDG_DATA_HOME", datos.path()}, paquete.variable(), {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    }

    std::string juego;
    juego_test::TempUserFolder datos;
    juego_test::ScratchPackage paquete;
};

TEST_F(JuegoEjecutable, HelpListsTheSwitchesAndExitsZero) {
    for (const char* ayuda : {"--help", "-h"}) {
        ChildProcess p(juego, {ayuda}, entorno());
        EXPECT_EQ(p.wait(LIMITE), 0) << ayuda;
        EXPECT_NE(p.output().find("Uso: juego"), std::string::npos) << p.output();
        for (const char* opcion : {"--headless", "--partida-nueva", "--help"})
            EXPECT_NE(p.output().find(opcion), std::string::npos) << opcion;
        EXPECT_EQ(p.errors(), "");
    }
    // Nothing started: no user folder was made.
    EXPECT_FALSE(engine::file_system::exists(datos.file("juego")));
}

TEST_F(JuegoEjecutable, AnUnknownSwitchIsNamedInOneLineAndExitsTwo) {
    // The last two: a switch without its value, and a character with no match.
    const std::vector<std::vector<std::string>> malas = {
        {"--no-existe"}, {"-x"}, {"partida"}, {"--partida-nueva"}, {"--partida-nueva", "nadie"}};
    for (const std::vector<std::string>& argumentos : malas) {
        const std::string mala = argumentos.back();
        std::vector<std::string> todos = {"--headless"};
        todos.insert(todos.end(), argumentos.begin(), argumentos.end());
        ChildProcess p(juego, todos, entorno());
        EXPECT_EQ(p.wait(LIMITE), 2) << mala;
        const std::vector<std::string> error = lineas(p.errors());
        ASSERT_EQ(error.size(), 1u) << p.errors();
        EXPECT_NE(error[0].find(mala), std::string::npos) << error[0];
        EXPECT_NE(error[0].find("juego --help"), std::string::npos) << error[0];
        EXPECT_EQ(p.output(), "");
    }
}

TEST_F(JuegoEjecutable, BakingTheMobileMergesFillsThePackageFolderAndLeavesTheUserFolderAlone) {
    const std::string compilacion = juego_test::ScratchPackage::build_folder();
    const std::string antes = juego_test::folder_listing(compilacion);
    ChildProcess p(juego, {"--hornear-fusiones"}, entorno());
    EXPECT_EQ(p.wait(LIMITE), 0) << p.errors();
    const std::string prefijo = "Fusiones horneadas: ";
    const size_t en = p.output().find(prefijo);
    ASSERT_NE(en, std::string::npos) << p.output();
    // "<n> en <folder> (0 sin guardar)"
    const std::string resto = p.output().substr(en + prefijo.size());
    const size_t carpeta_desde = resto.find(" en ") + 4;
    const size_t carpeta_hasta = resto.find(" (");
    ASSERT_NE(carpeta_hasta, std::string::npos);
    EXPECT_NE(resto.find("(0 sin guardar)"), std::string::npos) << resto;
    EXPECT_GT(std::stoi(resto), 0);
    const std::string carpeta = resto.substr(carpeta_desde, carpeta_hasta - carpeta_desde);
    EXPECT_EQ(carpeta, paquete.file("assets/movil/fusiones"));
    const auto horneados = engine::file_system::list(carpeta);
    ASSERT_TRUE(horneados);
    EXPECT_FALSE(horneados->empty());
    // The scratch package stood in for the build's, which nothing touched.
    EXPECT_EQ(juego_test::folder_listing(compilacion), antes);
    // The matches it opened saved into a scratch folder, never the player's.
    EXPECT_FALSE(engine::file_system::exists(datos.file(GUARDADO)));
}

TEST_F(JuegoEjecutable, ATerminationSignalToAHeadlessRunSavesAndExitsZero) {
    // `timeout` and a session's end send the signal to the process and to its
    // group, so one request can arrive twice at once: still one close.
    struct Caso {
        int senal;
        int veces;
    };
    for (const Caso caso : {Caso{SIGTERM, 1}, Caso{SIGINT, 1}, Caso{SIGTERM, 2}}) {
        const int senal = caso.senal;
        ChildProcess p(juego, {"--headless", "--partida-nueva", "vaquero"}, entorno());
        ASSERT_TRUE(p.wait_for_error_text(PRIMERA_OLEADA, LIMITE)) << p.errors();
        // The match saves as it begins; once that save is gone, only the close writes it again.
        const std::string guardado = datos.file(GUARDADO);
        ASSERT_TRUE(p.wait_until([&] { return engine::file_system::is_file(guardado); }, LIMITE)) << p.errors();
        std::filesystem::remove(guardado);
        for (int i = 0; i < caso.veces; ++i) ASSERT_TRUE(p.send_signal(senal));
        EXPECT_EQ(p.wait(LIMITE), 0) << strsignal(senal) << " ×" << caso.veces << "\n" << p.errors();
        EXPECT_TRUE(engine::file_system::is_file(guardado)) << strsignal(senal);
        EXPECT_EQ(p.errors().find("ERROR"), std::string::npos) << p.errors();
    }
}

TEST_F(JuegoEjecutable, ATerminationSignalToTheWindowedGameIsItsCloseToo) {
    test::XvfbServer servidor;
    if (!servidor.start()) GTEST_SKIP() << "no Xvfb";
    // DISPLAY names the server just started. In a sanitizer build the
    // system's GL libraries leak at exit, which would change the exit code;
    // the headless runs check the game's own memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const ChildProcess::Environment con_ventana = {
        {"XDG_DATA_HOME", datos.path()},
        paquete.variable(),
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"ASAN_OPTIONS", std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"}};
    ChildProcess p(juego, {"--partida-nueva", "vaquero"}, con_ventana);
    ASSERT_TRUE(p.wait_for_error_text(PRIMERA_OLEADA, LIMITE)) << p.errors();
    if (p.errors().find(SIN_VENTANA) != std::string::npos) GTEST_SKIP() << "this build opens no window";
    const std::string guardado = datos.file(GUARDADO);
    ASSERT_TRUE(p.wait_until([&] { return engine::file_system::is_file(guardado); }, LIMITE)) << p.errors();
    std::filesystem::remove(guardado);
    ASSERT_TRUE(p.send_signal(SIGTERM));
    EXPECT_EQ(p.wait(LIMITE), 0) << p.errors();
    EXPECT_TRUE(engine::file_system::is_file(guardado));
}

TEST_F(JuegoEjecutable, ACopyWithoutItsDataNamesTheFoldersTriedAndExitsOne) {
    const std::string instalado = engine::Package::build_record().installed_root;
    if (engine::file_system::is_folder(instalado + "/assets/data")) GTEST_SKIP() << "the game is installed in " << instalado;
    // A copy outside the build folder (test folders are inside it) no longer
    // uses the build's data.
    std::string plantilla = (std::filesystem::temp_directory_path() / "juego-copia-XXXXXX").string();
    ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
    const std::filesystem::path prefijo = std::filesystem::canonical(plantilla);
    struct Borrar {
        std::filesystem::path carpeta;
        ~Borrar() { std::filesystem::remove_all(carpeta); }
    } borrar{prefijo};
    std::filesystem::create_directories(prefijo / "bin");
    const std::string copia = (prefijo / "bin/juego").string();
    if (::link(juego.c_str(), copia.c_str()) != 0) std::filesystem::copy_file(juego, copia);

    ChildProcess p(copia, {"--headless"}, entorno());
    EXPECT_EQ(p.wait(LIMITE), 1);
    const std::vector<std::string> error = lineas(p.errors());
    ASSERT_EQ(error.size(), 1u) << p.errors();
    EXPECT_EQ(error[0].rfind("ERROR: ", 0), 0u) << error[0];
    for (const std::string& carpeta : {(prefijo / "bin").string(), (prefijo / "share/juego").string(), instalado})
        EXPECT_NE(error[0].find(carpeta), std::string::npos) << carpeta << " in " << error[0];
    EXPECT_FALSE(engine::file_system::exists(datos.file("juego")));
}

// The first copy keeps the folder; a second one says so and leaves at once
// without touching the first one's save; once the first is gone, the folder
// is free again.
TEST_F(JuegoEjecutable, ASecondCopyOnTheSameFolderSaysTheGameIsRunningAndLeaves) {
    ChildProcess primero(juego, {"--headless", "--partida-nueva", "vaquero"}, entorno());
    ASSERT_TRUE(primero.wait_for_error_text(PRIMERA_OLEADA, LIMITE)) << primero.errors();
    ASSERT_TRUE(primero.wait_until([&] { return guardado_de_vaquero(datos.file(GUARDADO)); }, LIMITE)) << primero.errors();

    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{"--headless", "--partida-nueva", "vaquero"}, std::vector<std::string>{"--headless"}}) {
        ChildProcess segundo(juego, argumentos, entorno());
        EXPECT_EQ(segundo.wait(LIMITE), SALIDA_YA_EN_MARCHA) << segundo.errors();
        EXPECT_NE(segundo.errors().find("ya está en marcha"), std::string::npos) << segundo.errors();
        EXPECT_EQ(segundo.errors().find(PRIMERA_OLEADA), std::string::npos) << segundo.errors();
    }
    // The first copy's save is still its own (it may have saved again meanwhile).
    EXPECT_TRUE(guardado_de_vaquero(datos.file(GUARDADO)));

    ASSERT_TRUE(primero.send_signal(SIGTERM));
    EXPECT_EQ(primero.wait(LIMITE), 0) << primero.errors();
    EXPECT_TRUE(guardado_de_vaquero(datos.file(GUARDADO)));
    EXPECT_TRUE(engine::file_system::temporary_files(datos.file(GUARDADO)).empty());

    ChildProcess despues(juego, {"--headless"}, entorno());
    ASSERT_TRUE(despues.wait_for_error_text(SIN_VENTANA, LIMITE)) << despues.errors();
    ASSERT_TRUE(despues.send_signal(SIGTERM));
    EXPECT_EQ(despues.wait(LIMITE), 0) << despues.errors();
}

// Under `ulimit -f 1` a save fails with its reason in words instead of the
// limit's signal ending the game; closing it then exits with the code of a
// failed save, and no partial temporary file is left.
TEST_F(JuegoEjecutable, UnderAFileSizeLimitASaveFailsWithItsReasonAndTheGameExitsWithItsSaveError) {
    ChildProcess p("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", juego, "--headless", "--partida-nueva", "vaquero"},
                   entorno());
    const char* razon = "No se pudo guardar la continuación: File too large";
    ASSERT_TRUE(p.wait_for_error_text(razon, LIMITE)) << p.errors();
    ASSERT_TRUE(p.send_signal(SIGTERM));
    EXPECT_EQ(p.wait(LIMITE), 1) << p.errors();
    EXPECT_NE(p.errors().find("No se pudo guardar la partida al cerrar el juego"), std::string::npos) << p.errors();
    EXPECT_TRUE(engine::file_system::temporary_files(datos.file(GUARDADO)).empty());
}

// An options file at the read cap made of 1,677,000 sections is dealt with
// (refused) in a fraction of a second, so a close request during start-up
// ends the game within a second of what it takes without that file (the
// machine's own pace, measured first). The second is the game's CPU time
// after the request, which a loaded machine does not inflate; a wide wall
// clock bound still catches a close that blocks.
TEST_F(JuegoEjecutable, ACloseRequestWhileAHugeOptionsFileIsReadEndsTheGameWithinASecond) {
    struct Cierre {
        double cpu = 0.0, pared = 0.0;
    };
    auto cerrar_al_arrancar = [&] {
        ChildProcess p(juego, {"--headless"}, entorno());
        EXPECT_TRUE(p.wait_for_error_text(SIN_VENTANA, LIMITE)) << p.errors();
        const auto senal = std::chrono::steady_clock::now();
        const double cpu_senal = p.cpu_seconds();
        EXPECT_TRUE(p.send_signal(SIGTERM));
        EXPECT_EQ(p.wait(LIMITE), 0) << p.errors();
        return Cierre{p.cpu_seconds() - cpu_senal,
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - senal).count()};
    };
    const Cierre sin_archivo = cerrar_al_arrancar();

    std::string texto = "[opciones]\nvolumen=0.5\n";
    texto.reserve(engine::file_system::kMaxReadBytes);
    for (int i = 0; i < 1677000; ++i) texto += "[" + std::to_string(i) + "]\n";
    ASSERT_LE(texto.size(), engine::file_system::kMaxReadBytes);
    ASSERT_TRUE(engine::file_system::write(datos.file("juego/opciones.cfg"), texto));
    const Cierre con_archivo = cerrar_al_arrancar();
    RecordProperty("segundos_cpu_sin_archivo", std::to_string(sin_archivo.cpu));
    RecordProperty("segundos_cpu_con_archivo", std::to_string(con_archivo.cpu));
    EXPECT_LT(con_archivo.cpu - sin_archivo.cpu, 1.0 * HOLGURA)
        << con_archivo.cpu << " s of CPU against " << sin_archivo.cpu << " s";
    EXPECT_LT(con_archivo.pared - sin_archivo.pared, 10.0 * HOLGURA)
        << con_archivo.pared << " s against " << sin_archivo.pared << " s";
    EXPECT_EQ(engine::file_system::read(datos.file("juego/opciones.cfg")), texto);
}

}  // namespace
