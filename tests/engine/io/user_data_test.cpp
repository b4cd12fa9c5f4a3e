#include "engine/io/user_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <optional>

#include "tests/support/temp_user_folder.h"

using engine::UserData;

namespace {

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserData, DefaultRootFollowsTheDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/datos", "/home/ana", "/datos/juego"},
        {"relativa", "/home/ana", "/home/ana/.local/share/juego"},
        {"", "/home/ana/", "/home/ana/.local/share/juego"},
        {nullptr, "/home/ana", "/home/ana/.local/share/juego"},
    };
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(UserData::default_root(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(UserData, PathRefusesNamesThatLeaveTheFolder) {
    juego_test::TempUserFolder folder;
    EXPECT_EQ(UserData::path("opciones.cfg"), folder.file("opciones.cfg"));
    EXPECT_EQ(UserData::path(""), folder.path());
    for (const char* bad : {"../fuera.json", "registros/../../x", "/etc/passwd", ".."}) {
        EXPECT_EQ(UserData::path(bad), "") << bad;
        EXPECT_FALSE(UserData::exists(bad)) << bad;
        EXPECT_EQ(UserData::read(bad), std::nullopt) << bad;
        engine::IoResult write = UserData::write(bad, "x");
        EXPECT_FALSE(write.ok) << bad;
        EXPECT_EQ(write.code, EINVAL);
    }
}

TEST(UserData, FirstWriteCreatesTheUserFolder) {
    juego_test::TempUserFolder folder;
    UserData::set_root(folder.file("juego/anidado"));

    ASSERT_TRUE(UserData::write_atomic("partida.json", "{}"));
    ASSERT_TRUE(UserData::append("registros_linea.jsonl", "{}\n"));
    EXPECT_EQ(UserData::read("partida.json"), "{}");
    EXPECT_TRUE(UserData::is_file("partida.json"));
    EXPECT_EQ(UserData::list(""), (std::vector<std::string>{"partida.json", "registros_linea.jsonl"}));
}

TEST(UserData, OperationsWorkOnNamesInSubfolders) {
    juego_test::TempUserFolder folder;
    ASSERT_TRUE(UserData::make_folders("rendimiento"));
    EXPECT_TRUE(UserData::is_folder("rendimiento"));
    ASSERT_TRUE(UserData::write("rendimiento/a.json", "abc"));
    EXPECT_EQ(UserData::size("rendimiento/a.json"), 3u);
    EXPECT_EQ(UserData::sha256_file_hex("rendimiento/a.json"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ASSERT_TRUE(UserData::rename_over("rendimiento/a.json", "b.json"));
    EXPECT_EQ(UserData::read("b.json"), "abc");
    ASSERT_TRUE(UserData::remove("b.json"));
    EXPECT_FALSE(UserData::exists("b.json"));
    // The user folder itself cannot be removed through a name.
    EXPECT_FALSE(UserData::remove("").ok);
    EXPECT_FALSE(UserData::remove(".").ok);
}

TEST(TempUserFolder, RestoresThePreviousRootAndRemovesItsFolder) {
    UserData::set_root("/previo");
    std::string used;
    {
        juego_test::TempUserFolder folder;
        used = folder.path();
        EXPECT_EQ(UserData::root(), used);
        ASSERT_TRUE(UserData::write("x.txt", "x"));
    }
    EXPECT_EQ(UserData::root(), "/previo");
    EXPECT_FALSE(engine::file_system::exists(used));

    UserData::reset();
    {
        juego_test::TempUserFolder folder;
    }
    EXPECT_FALSE(UserData::has_root_override());
}

}  // namespace
