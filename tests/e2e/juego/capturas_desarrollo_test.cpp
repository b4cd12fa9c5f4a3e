// End to end: the developer scenes' switches of the real `juego`, and the two
// preview captures under Xvfb, from the build and from an installed copy whose
// package folder cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_package.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using juego_test::ChildProcess;
using namespace std::chrono_literals;

constexpr auto LIMITE = 180s;
constexpr const char* SIN_VENTANA = "Sin plataforma de ventana";

// The path printed on the "Vista guardada en" line, or empty.
std::string ruta_impresa(const std::string& salida) {
    const std::string marca = "Vista guardada en ";
    const auto i = salida.find(marca);
    if (i == std::string::npos) return {};
    const auto fin = salida.find('\n', i);
    return salida.substr(i + marca.size(), fin - i - marca.size());
}

class CapturasDesarrollo : public ::testing::Test {
protected:
    void SetUp() override {
        juego = juego_test::game_executable();
        if (juego.empty() || ::access(juego.c_str(), X_OK) != 0) GTEST_SKIP() << "no juego executable";
    }
    // A window on our own Xvfb; GL libraries leak at exit under a sanitizer.
    ChildProcess::Environment con_ventana() const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {{"XDG_DATA_HOME", datos.path()},
                paquete_propio.variable(),
                {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"ASAN_OPTIONS", std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"}};
    }
    // No display: its own user folder and scratch package only.
    ChildProcess::Environment sin_ventana() const {
        return {{"XDG_DATA_HOME", datos.path()}, paquete_propio.variable(), {"DISPLAY", std::nullopt}};
    }
    bool abrir_xvfb() { return servidor.start(); }

    std::string juego;
    juego_test::TempUserFolder datos;
    juego_test::ScratchPackage paquete_propio;
    test::XvfbServer servidor;
};

TEST_F(CapturasDesarrollo, LaAyudaListaLasEscenasDeDesarrolloYSusCapturas) {
    ChildProcess p(juego, {"--help"}, sin_ventana());
    EXPECT_EQ(p.wait(LIMITE), 0);
    for (const char* opcion : {"--visor-desierto", "--static-capture", "--static-combat-capture", "--duelo-titan",
                               "--visor-titan"})
        EXPECT_NE(p.output().find(opcion), std::string::npos) << opcion;
    // A developer scene is not a match: the two do not combine.
    ChildProcess q(juego, {"--headless", "--duelo-titan", "--partida-nueva", "vaquero"}, sin_ventana());
    EXPECT_EQ(q.wait(LIMITE), 2);
    EXPECT_NE(q.errors().find("--partida-nueva"), std::string::npos) << q.errors();
}

// Without a drawn frame there is nothing to save: the error, and exit 1.
TEST_F(CapturasDesarrollo, SinVentanaLaCapturaDelDesiertoFallaConUno) {
    ChildProcess p(juego, {"--headless", "--static-capture"}, sin_ventana());
    EXPECT_EQ(p.wait(LIMITE), 1) << p.errors();
    EXPECT_NE(p.errors().find("No se pudo guardar la vista del desierto"), std::string::npos) << p.errors();
    EXPECT_EQ(p.output().find("STATIC_DESERT_CAPTURE_OK"), std::string::npos);
}

// Both switches: the first one wins. The picture lands in the package folder
// standing in for the build's, which stays as it was.
TEST_F(CapturasDesarrollo, LasCapturasImprimenSuMarcaYSalenConCero) {
    if (!abrir_xvfb()) GTEST_SKIP() << "no Xvfb";
    const std::string compilacion = juego_test::ScratchPackage::build_folder();
    const std::string antes = juego_test::folder_listing(compilacion);
    ChildProcess p(juego, {"--static-capture", "--static-combat-capture"}, con_ventana());
    const auto codigo = p.wait(LIMITE);
    if (p.errors().find(SIN_VENTANA) != std::string::npos) GTEST_SKIP() << "this build opens no window";
    EXPECT_EQ(codigo, 0) << p.errors();
    EXPECT_NE(p.output().find("STATIC_DESERT_CAPTURE_OK"), std::string::npos) << p.output();
    EXPECT_EQ(p.output().find("STATIC_COMBAT"), std::string::npos) << p.output();
    const std::string desierto = ruta_impresa(p.output());
    EXPECT_EQ(desierto, paquete_propio.file("previews/desierto_vaquero.png"));
    EXPECT_TRUE(engine::file_system::is_file(desierto)) << desierto;

    ChildProcess q(juego, {"--static-combat-capture", "--static-capture"}, con_ventana());
    EXPECT_EQ(q.wait(LIMITE), 0) << q.errors();
    EXPECT_NE(q.output().find("STATIC_COMBAT_CAPTURE_OK"), std::string::npos) << q.output() << q.errors();
    EXPECT_EQ(q.output().find("STATIC_DESERT"), std::string::npos);
    const std::string combate = ruta_impresa(q.output());
    EXPECT_EQ(combate, paquete_propio.file("previews/combate_robots.png"));
    EXPECT_TRUE(engine::file_system::is_file(combate)) << combate;
    EXPECT_EQ(juego_test::folder_listing(compilacion), antes);
}

// An installed copy (bin/juego and share/juego) whose package folder cannot
// take a previews folder: the picture goes to the user's data folder instead.
TEST_F(CapturasDesarrollo, UnaCopiaInstaladaDeSoloLecturaGuardaLaCapturaEnLaCarpetaDelUsuario) {
    if (!abrir_xvfb()) GTEST_SKIP() << "no Xvfb";
    std::string plantilla = (fs::temp_directory_path() / "juego-instalado-XXXXXX").string();
    ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
    const fs::path prefijo = fs::canonical(plantilla);
    const fs::path paquete = prefijo / "share/juego";
    struct Borrar {
        fs::path carpeta, paquete;
        ~Borrar() {
            std::error_code ec;
            fs::permissions(paquete, fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(carpeta, ec);
        }
    } borrar{prefijo, paquete};
    fs::create_directories(prefijo / "bin");
    fs::create_directories(paquete);
    const std::string copia = (prefijo / "bin/juego").string();
    if (::link(juego.c_str(), copia.c_str()) != 0) fs::copy_file(juego, copia);
    // The install's layout: every build root's data, the first root last so it wins.
    const std::vector<std::string> raices = engine::Package::build_record().build_roots;
    std::string error;
    for (auto it = raices.rbegin(); it != raices.rend(); ++it)
        ASSERT_TRUE(juego_test::copy_package(*it, paquete.string(), error)) << error;
    // Read-only for a user; a file in the way stops even root from making the folder.
    { std::ofstream(paquete / "previews") << "no es una carpeta"; }
    fs::permissions(paquete, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    ChildProcess p(copia, {"--static-capture"}, con_ventana());
    const auto codigo = p.wait(LIMITE);
    if (p.errors().find(SIN_VENTANA) != std::string::npos) GTEST_SKIP() << "this build opens no window";
    EXPECT_EQ(codigo, 0) << p.errors();
    EXPECT_NE(p.output().find("STATIC_DESERT_CAPTURE_OK"), std::string::npos) << p.output() << p.errors();
    const std::string ruta = ruta_impresa(p.output());
    EXPECT_EQ(ruta, datos.file("juego/previews/desierto_vaquero.png"));
    EXPECT_TRUE(engine::file_system::is_file(ruta)) << ruta;
    EXPECT_TRUE(fs::is_regular_file(paquete / "previews"));
}

}  // namespace
