/*
 * Checks how OS reads its surroundings: command line, display variables, platform name and the
 * addresses it agrees to open, together with starting a separate program. Most tests run a table
 * of inputs against one query. The command line and the environment belong to the whole process,
 * so each case sets them before it asks, and EnvGuard restores the environment afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/os/os.h"
#include "engine/os/process.h"

using engine::OS;

namespace {

// Sets or clears environment variables for one test and restores them.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        // Saves just the first value seen for a name. A second set on the same name would
        // otherwise record the test's own value and restore that.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // An empty optional means the variable was unset, so the destructor removes it instead
            // of leaving an empty string behind.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Puts a program name in front, as argv has one. The vector is taken by value, so the case table
// keeps its own list, and the pointer array lives only until this function returns.
void set_args(std::vector<const char*> args) {
    args.insert(args.begin(), "juego");
    OS::set_cmdline_args(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(OsCommandLine, UserArgumentsTable) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> user;
        bool headless;
    };
    // The first "--" is removed and ends the engine's own options; a second one is passed on, so
    // "a -- -- b" gives "a", "--", "b".
    const Case cases[] = {
        {{}, {}, false},
        {{"--static-capture"}, {"--static-capture"}, false},
        {{"--headless", "--static-capture"}, {"--static-capture"}, true},
        {{"--static-capture", "--headless", "x"}, {"--static-capture", "x"}, true},
        {{"--", "--headless", "a"}, {"--headless", "a"}, false},  // after "--" all is the game's
        {{"a", "--", "--", "b"}, {"a", "--", "b"}, false},
    };
    for (const Case& c : cases) {
        set_args(c.args);
        EXPECT_EQ(OS::get_cmdline_user_args(), c.user);
        EXPECT_EQ(OS::is_headless_requested(), c.headless);
        // The full list leaves out the program name but keeps "--headless" and "--", so its size
        // matches the case.
        EXPECT_EQ(OS::get_cmdline_args().size(), c.args.size());
    }
    // A count of zero with a null array has no program name to skip and must give an empty list.
    OS::set_cmdline_args(0, nullptr);
    EXPECT_TRUE(OS::get_cmdline_user_args().empty());
}

TEST(OsDisplay, DisplayDetectionTable) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool expected;
    };
    // An empty variable counts as unset. The offscreen driver needs no display server, but x11
    // does, so naming x11 with an empty DISPLAY is still false.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},
        {nullptr, nullptr, "dummy", false},  // no GL there
        {"", nullptr, "x11", false},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so its destructor restores the environment before the next case
        // begins.
        EnvGuard env;
        env.set("DISPLAY", c.display);
        env.set("WAYLAND_DISPLAY", c.wayland);
        env.set("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(OS::has_display(), c.expected)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

TEST(OsPlatform, IsLinux) {
    EXPECT_EQ(OS::get_name(), "Linux");
    EXPECT_FALSE(OS::is_android());
}

TEST(OsOpenUrl, OnlyWellFormedWebAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Web addresses need a host and may not hold blanks or control characters. File addresses pass
    // only with an empty host and a named .html file, in upper or lower case: "a.html.sh" and a
    // bare ".html" fail.
    const Case cases[] = {
        {"https://example.org/privacidad", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"", false},
        {"example.org", false},
        {"file:///etc/passwd", false},
        {"file:///usr/share/juego/assets/ui/privacidad.html", true},
        {"FILE:///opt/juego/Privacidad.HTML", true},
        {"file://host/privacidad.html", false},
        {"file:///.html", false},
        {"file:///tmp/a b.html", false},
        {"file:///tmp/a.html.sh", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\x7f", false},
        {"-https://example.org", false},
        {" https://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OS::is_openable_url(c.url), c.ok) << c.url;
    // open_url applies the same rule and reports a refusal through its result.
    EXPECT_FALSE(OS::open_url("file:///etc/passwd"));
}

TEST(OsProcess, SpawnReportsWhetherTheProgramStarted) {
    // "true" is a bare name, so it has to be found through PATH. The two failures show that the
    // caller learns whether the program started, not merely that an attempt was made.
    EXPECT_TRUE(engine::spawn_detached("true", {"ignored argument"}));
    EXPECT_FALSE(engine::spawn_detached("/nonexistent/program", {}));
    EXPECT_FALSE(engine::spawn_detached("", {}));
}
