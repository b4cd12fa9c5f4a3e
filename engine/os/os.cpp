/*
 * Describes the environment, keeps the parsed command line and opens addresses in the browser.
 * set_cmdline_args() fills one process-wide record that the argument getters and
 * is_headless_requested() read, so they find it empty until that call. open_url() launches nothing
 * unless is_openable_url() accepts the address.
 */
#include "engine/os/os.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/os/process.h"

namespace engine {

namespace {

// Options the engine itself understands; anything else is the game's.
constexpr std::string_view ENGINE_OPTIONS[] = {"--headless"};

struct CommandLine {
    std::vector<std::string> all;     // without argv[0]
    std::vector<std::string> engine;  // engine options given
    std::vector<std::string> user;
};

CommandLine& command_line() {
    static CommandLine c;
    return c;
}

bool env_non_empty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Only s is lowered, so prefix must be given in lower case; a capital letter in it would never
// match.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool OS::has_display() {
    if (env_non_empty("DISPLAY") || env_non_empty("WAYLAND_DISPLAY")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string_view(driver) == "offscreen";
}

bool OS::is_headless_requested() {
    auto& e = command_line().engine;
    return std::find(e.begin(), e.end(), "--headless") != e.end();
}

void OS::set_cmdline_args(int argc, const char* const* argv) {
    // Filled aside and moved in at the end, so a second call replaces the earlier arguments
    // instead of adding to them.
    CommandLine c;
    bool after_separator = false;
    for (int i = 1; i < argc; ++i) {
        if (!argv || !argv[i]) continue;
        std::string a = argv[i];
        c.all.push_back(a);
        if (after_separator) {
            c.user.push_back(a);
        } else if (a == "--") {
            // The first separator is kept in all but goes to neither list. With "--headless --
            // --headless x" the engine gets the first option and the game gets the second one and
            // x; a further "--" would go to the game as well.
            after_separator = true;
        } else if (std::find(std::begin(ENGINE_OPTIONS), std::end(ENGINE_OPTIONS), a) != std::end(ENGINE_OPTIONS)) {
            c.engine.push_back(a);
        } else {
            c.user.push_back(a);
        }
    }
    command_line() = std::move(c);
}

std::vector<std::string> OS::get_cmdline_args() { return command_line().all; }

std::vector<std::string> OS::get_cmdline_user_args() { return command_line().user; }

std::string OS::get_name() {
#if defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

bool OS::is_android() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

bool OS::is_openable_url(const std::string& url) {
    std::string_view u = url;
    // Stays 0 for a file address, which switches off the host check below.
    size_t rest = 0;
    if (starts_with_nocase(u, "https://")) rest = 8;
    else if (starts_with_nocase(u, "http://")) rest = 7;
    else if (starts_with_nocase(u, "file:///")) {
        // Only a local web page (the game's own privacy page): no other file.
        const std::string_view ext = u.size() > 13 ? u.substr(u.size() - 5) : std::string_view();
        if (!starts_with_nocase(ext, ".html")) return false;
    } else {
        return false;
    }
    // A host must follow a web scheme.
    if (rest > 0 && (u.size() <= rest || u[rest] == '/' || u[rest] == '?' || u[rest] == '#')) return false;
    // No blanks or control characters: they are not valid in an address and
    // could be read as separate words by whatever handles it next.
    return std::none_of(u.begin(), u.end(), [](char ch) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
}

bool OS::open_url(const std::string& url) {
    if (!is_openable_url(url)) return false;
    return spawn_detached("xdg-open", {url});
}

}  // namespace engine
