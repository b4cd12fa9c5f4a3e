/*
 * Checks how the package's data folders are chosen and how a relative path is resolved against
 * them. find_roots() is tested as a plain search over a Record and folders built for each test,
 * while roots(), path() and build_record() work on state shared by the whole process. That state
 * outlives a test, so whatever changes it, through set_roots() or the environment, has to be
 * followed by reset().
 */
#include "engine/resources/package.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/io/file_system.h"
#include "tests/support/temp_user_folder.h"

using engine::Package;
namespace fs = engine::file_system;

namespace {

class PackageTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so an override set by one test does not reach the next.
    void TearDown() override { Package::reset(); }

    // A package folder holding assets/data.
    std::string paquete(const std::string& name) {
        std::string root = folder.file(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(fs::make_folders(root + "/assets/data"));
        return root;
    }

    juego_test::TempUserFolder folder;
};

TEST_F(PackageTest, ABuildTreeExecutableUsesItsBuildsRootsAndNothingElse) {
    const std::string fuente = paquete("fuente");
    const std::string instalado = paquete("prefijo/share/juego");
    ASSERT_TRUE(fs::make_folders(folder.file("compilacion/tests/engine")));
    Package::Record record{folder.file("compilacion"), {folder.file("compilacion/paquete"), fuente}, instalado};

    std::vector<std::string> tried;
    // The build's own "paquete" folder was not created, yet both roots come back: one of them
    // holding assets/data is enough, and the list is returned whole and in order.
    EXPECT_EQ(Package::find_roots(folder.file("compilacion/tests/engine/tests_engine_resources"), record, &tried),
              record.build_roots);
    EXPECT_EQ(tried, record.build_roots);

    // Without its source the build has no data: the installed copy is not mixed in.
    std::filesystem::remove_all(fuente);
    // Emptied so that the comparison below sees this search alone.
    tried.clear();
    EXPECT_TRUE(Package::find_roots(folder.file("compilacion/juego"), record, &tried).empty());
    EXPECT_EQ(tried, record.build_roots);
}

TEST_F(PackageTest, AnyOtherExecutableLooksBesideItselfThenShareThenTheInstallFolder) {
    const std::string configurado = paquete("usr/share/juego");
    Package::Record record{folder.file("compilacion"), {folder.file("compilacion/paquete")}, configurado};
    ASSERT_TRUE(fs::make_folders(folder.file("compilacion")));
    ASSERT_TRUE(fs::make_folders(folder.file("otro/bin")));
    // A folder named like the build's but outside it does not count as inside.
    ASSERT_TRUE(fs::make_folders(folder.file("compilacion2")));

    struct Case {
        const char* executable;
        std::vector<std::string> data;  // package folders made before the search
        std::string expected;
    };
    // The first case passes over otro/bin, which exists but holds no assets/data. The third has
    // data both beside the executable and in share, and the nearer folder wins.
    const std::vector<Case> cases = {
        {"otro/bin/juego", {}, configurado},
        {"otro/bin/juego", {"otro/share/juego"}, folder.file("otro/share/juego")},
        {"otro/bin/juego", {"otro/share/juego", "otro/bin"}, folder.file("otro/bin")},
        {"compilacion2/juego", {}, configurado},
    };
    for (const Case& c : cases) {
        for (const std::string& d : c.data) paquete(d);
        EXPECT_EQ(Package::find_roots(folder.file(c.executable), record), std::vector<std::string>{c.expected})
            << c.executable;
        // Removing assets is enough to stop a folder from counting as a package, so the next case
        // starts without this one's data.
        for (const std::string& d : c.data) std::filesystem::remove_all(folder.file(d) + "/assets");
    }

    // None holds the data: nothing found, and every folder tried is named.
    std::filesystem::remove_all(configurado);
    std::vector<std::string> tried;
    EXPECT_TRUE(Package::find_roots(folder.file("otro/bin/juego"), record, &tried).empty());
    EXPECT_EQ(tried, (std::vector<std::string>{folder.file("otro/bin"), folder.file("otro/share/juego"), configurado}));
}

TEST_F(PackageTest, TheTestsThemselvesFindTheBuildsPackage) {
    // Needs the real data of the build, so on failure it prints the folders that were searched.
    ASSERT_TRUE(Package::found()) << "searched " << ::testing::PrintToString(Package::searched());
    EXPECT_EQ(Package::roots(), Package::build_record().build_roots);
    EXPECT_TRUE(fs::is_file(Package::path("assets/data/catalogo_enemigos.json")));
}

// A run the tests start from the build folder may be given a stand-in for the
// build's own package folder; the sources stay the second root. Only an
// absolute path counts.
TEST_F(PackageTest, AStandInFromTheEnvironmentReplacesOnlyTheBuildsOwnFolder) {
    // A copy taken before the variable is set, so the later resets leave it alone and it can serve
    // as the reference.
    const Package::Record compilado = Package::build_record();
    ASSERT_EQ(compilado.build_roots.size(), 2u);
    const std::string sustituto = paquete("sustituto");
    struct Caso {
        const char* valor;
        std::string primera;
    };
    for (const Caso& c : {Caso{sustituto.c_str(), sustituto}, Caso{"relativo/paquete", compilado.build_roots[0]},
                          Caso{"", compilado.build_roots[0]}}) {
        ASSERT_EQ(setenv(JUEGO_PAQUETE_VARIABLE, c.valor, 1), 0);
        // The variable is read again only after a reset; without it the record from the previous
        // case could still be in use.
        Package::reset();
        const std::vector<std::string> esperadas{c.primera, compilado.build_roots[1]};
        EXPECT_EQ(Package::build_record().build_roots, esperadas) << c.valor;
        EXPECT_EQ(Package::build_record().build_folder, compilado.build_folder);
        EXPECT_EQ(Package::roots(), esperadas) << c.valor;
    }
    // Cleared before TearDown() resets the package, so the next test reads the build's own roots
    // again.
    unsetenv(JUEGO_PAQUETE_VARIABLE);
}

TEST_F(PackageTest, PathTakesTheFirstRootHoldingTheFileAndRefusesEscapes) {
    const std::string generado = folder.file("generado");
    const std::string fuente = paquete("fuente");
    ASSERT_TRUE(fs::make_folders(generado + "/assets/data"));
    ASSERT_TRUE(fs::write(generado + "/assets/data/sello.json", "{}"));
    ASSERT_TRUE(fs::write(fuente + "/assets/data/sello.json", "{}"));
    ASSERT_TRUE(fs::write(fuente + "/assets/data/tabla.json", "{}"));
    Package::set_roots({generado, fuente});

    // sello.json is in both roots and the first one wins; tabla.json is only in the second, and
    // its untidy path comes back normalized.
    EXPECT_EQ(Package::path("assets/data/sello.json"), generado + "/assets/data/sello.json");
    EXPECT_EQ(Package::path("./assets//data/tabla.json"), fuente + "/assets/data/tabla.json");
    // Missing everywhere: where it would be in the first root.
    EXPECT_EQ(Package::path("assets/data/falta.json"), generado + "/assets/data/falta.json");
    // The last path would stay inside the root, but it is refused all the same: a ".." component
    // is enough, wherever it leads.
    for (const char* bad : {"", "/etc/passwd", "../fuera", "assets/../../x", "assets/../data/tabla.json"})
        EXPECT_EQ(Package::path(bad), "") << bad;
}

TEST_F(PackageTest, ResetDropsTheOverride) {
    Package::set_root("/paquete");
    // Nothing has to exist under the root: a missing file still resolves to its place in the first
    // root.
    EXPECT_EQ(Package::path("assets/data/x.json"), "/paquete/assets/data/x.json");
    Package::reset();
    EXPECT_NE(Package::root(), "/paquete");
}

}  // namespace
