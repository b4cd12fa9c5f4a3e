#include "engine/resources/package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/io/file_system.h"
#include "tests/support/temp_user_folder.h"

using engine::Package;

namespace {

class PackageTest : public ::testing::Test {
protected:
    void TearDown() override { Package::reset(); }
};

TEST_F(PackageTest, RootIsTheNearestAncestorHoldingAssets) {
    juego_test::TempUserFolder folder;
    namespace fs = engine::file_system;
    ASSERT_TRUE(fs::make_folders(folder.file("juego/assets/data")));
    ASSERT_TRUE(fs::make_folders(folder.file("juego/build/tests/engine")));
    // A file named assets does not count.
    ASSERT_TRUE(fs::write(folder.file("juego/build/assets"), ""));

    EXPECT_EQ(Package::find_root_from(folder.file("juego/build/tests/engine")), folder.file("juego"));
    EXPECT_EQ(Package::find_root_from(folder.file("juego/")), folder.file("juego"));
    // The nearest one wins over one further up.
    ASSERT_TRUE(fs::make_folders(folder.file("juego/build/otro/assets")));
    EXPECT_EQ(Package::find_root_from(folder.file("juego/build/otro")), folder.file("juego/build/otro"));
    EXPECT_EQ(Package::find_root_from(""), "");
}

TEST_F(PackageTest, DefaultRootIsFoundFromTheExecutable) {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(length, 0);
    std::string exe(buffer, static_cast<std::size_t>(length));
    const std::string source = JUEGO_SOURCE_DIR;
    if (exe.rfind(source + "/", 0) != 0) GTEST_SKIP() << "test binary is built outside the source tree";
    EXPECT_EQ(Package::root(), source);
}

TEST_F(PackageTest, PathResolvesInsideTheRootAndRefusesEscapes) {
    Package::set_root("/paquete");
    EXPECT_EQ(Package::path("assets/data/x.json"), "/paquete/assets/data/x.json");
    EXPECT_EQ(Package::path("./assets//data/x"), "/paquete/assets/data/x");
    for (const char* bad : {"", "/etc/passwd", "../fuera", "assets/../../x"})
        EXPECT_EQ(Package::path(bad), "") << bad;
}

TEST_F(PackageTest, ResetDropsTheOverride) {
    Package::set_root("/paquete");
    Package::reset();
    EXPECT_NE(Package::root(), "/paquete");
}

}  // namespace
