/*
 * Checks the configuration text format from both ends: what parse accepts, refuses or skips with a
 * warning, and what set_value and to_text let out again. Tests mostly build a small text in
 * memory, parse it into a fresh ConfigFile and query it by section and key; the timing and save
 * tests go through real files in a temporary folder. Two outcomes for bad input are kept apart: an
 * out-of-range number costs its key and a log line, while a malformed line fails the whole parse
 * and leaves the config empty. The writing tests feed to_text back into parse, so both directions
 * must change together.
 */
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "tests/support/cpu_time.h"
#include "tests/support/temp_user_folder.h"

using engine::ConfigFile;
using engine::Variant;

namespace {

// Wraps the literal as the only key of a one-section text. A refused literal is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then gets
// whatever get_value gives for a missing key.
Variant parsed_value(const std::string& literal) {
    ConfigFile config;
    engine::IoResult result = config.parse("[s]\nk=" + literal + "\n");
    EXPECT_TRUE(result.ok) << literal << ": " << result.error;
    return config.get_value("s", "k");
}

TEST(ConfigFile, LiteralsGetTheirStrictType) {
    struct Case {
        const char* literal;
        Variant expected;
    };
    const Case cases[] = {
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"720", Variant(int64_t{720})},
        {"-3", Variant(int64_t{-3})},
        {"+7", Variant(int64_t{7})},
        {"9223372036854775807", Variant(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", Variant(std::numeric_limits<int64_t>::min())},
        {"1.0", Variant(1.0)},
        {"0.8", Variant(0.8)},
        {"-0.25", Variant(-0.25)},
        {"1.0e-5", Variant(1.0e-5)},
        {"2.5E+3", Variant(2500.0)},
        {"1.", Variant(1.0)},
        {".5", Variant(0.5)},
        {"\"\"", Variant("")},
        {"\"hola mundo\"", Variant("hola mundo")},
        {"\"a\\\"b\\\\c\\nd\\te\"", Variant("a\"b\\c\nd\te")},
        {"\"x=y ; z\"", Variant("x=y ; z")},
    };
    for (const Case& c : cases) {
        Variant value = parsed_value(c.literal);
        EXPECT_EQ(value, c.expected) << c.literal << " gave " << value.to_debug_string();
    }
    // A whole number stays a whole number: 1 and 1.0 are different values.
    EXPECT_TRUE(parsed_value("1").is_int());
    EXPECT_TRUE(parsed_value("1.0").is_real());
}

// A number too large for its type is one bad value, not a bad file: the key
// is left out with its line logged, every other key stands.
TEST(ConfigFile, AnOutOfRangeNumberCostsOnlyItsKey) {
    // The first two are one past each end of int64_t, so a limit check that is off by one would
    // show here. 1.0e999 is beyond the largest double, about 1.8e308, and must not turn into
    // infinity. The last has 70 digits.
    for (const char* number : {"9223372036854775808", "-9223372036854775809", "12345678901234567890",
                               "1.0e999", "-1.0e999",
                               "1234567890123456789012345678901234567890123456789012345678901234567890"}) {
        const std::string text = std::string("[s]\nantes=1\nk=") + number + "\ndespues=\"b\"\n[t]\nk=2\n";
        engine::LogCapture log;
        ConfigFile config;
        ASSERT_TRUE(config.parse(text).ok) << number;
        EXPECT_FALSE(config.has_section_key("s", "k")) << number;
        EXPECT_EQ(config.get_section_keys("s"), (std::vector<std::string>{"antes", "despues"})) << number;
        EXPECT_EQ(config.get_value("s", "despues"), Variant("b"));
        EXPECT_EQ(config.get_value("t", "k"), Variant(2));
        // ASSERT stops the test before lines()[0] is indexed on an empty log. The capture is made
        // anew for each number, so the single line belongs to this parse.
        ASSERT_EQ(log.lines().size(), 1u) << number;
        EXPECT_TRUE(log.contains("line 3: ")) << log.lines()[0];
        EXPECT_TRUE(log.contains("key ignored")) << log.lines()[0];
    }
    // The edges of the range still read.
    ConfigFile config;
    ASSERT_TRUE(config.parse("[s]\na=9223372036854775807\nb=-9223372036854775808\n").ok);
    EXPECT_EQ(config.get_value("s", "a"), Variant(INT64_MAX));
    EXPECT_EQ(config.get_value("s", "b"), Variant(INT64_MIN));
}

// A file of nothing but unusable numbers: a few lines are shown, then one
// count of the rest, whether the text then loads or fails further down.
TEST(ConfigFile, OutOfRangeWarningsAreSummarisedAfterAFew) {
    const std::size_t shown = ConfigFile::kWarningsShown;
    struct Case {
        std::size_t bad_lines;
        bool fails_after;
    };
    // The counts sit on both sides of the limit: exactly `shown` bad lines need no summary, one
    // more does. The last case puts a malformed line after 1000 bad numbers, so the summary has to
    // come out on the failure path too.
    for (Case c : {Case{1, false}, Case{shown, false}, Case{shown + 1, false}, Case{100000, false},
                   Case{1000, true}}) {
        std::string text = "[s]\nantes=1\n";
        // Twenty nines exceed the int64_t maximum, which has 19 digits, so each of these lines
        // gives one warning.
        for (std::size_t i = 0; i < c.bad_lines; ++i) text += "k" + std::to_string(i) + "=99999999999999999999\n";
        text += c.fails_after ? "mala linea\n" : "despues=2\n";
        engine::LogCapture log;
        ConfigFile config;
        EXPECT_EQ(config.parse(text).ok, !c.fails_after) << c.bad_lines;
        // Up to the limit there is one log line per bad number. With shown + 1 bad lines the log
        // holds `shown` warnings and a summary reading "1 more lines", shown + 1 entries in all;
        // with 100000 it is still shown + 1.
        const std::size_t expected = std::min(c.bad_lines, shown) + (c.bad_lines > shown ? 1 : 0);
        ASSERT_EQ(log.lines().size(), expected) << c.bad_lines;
        if (c.bad_lines > shown) {
            EXPECT_TRUE(log.contains("\u2026 and " + std::to_string(c.bad_lines - shown) + " more lines"))
                << log.lines().back();
        }
        // A failed parse leaves no sections, so the surviving keys can be compared only when the
        // text loaded.
        if (!c.fails_after) {
            EXPECT_EQ(config.get_section_keys("s"), (std::vector<std::string>{"antes", "despues"}));
        }
    }
}

// Editors on some systems start a text with a UTF-8 byte-order mark; only
// there is it skipped.
TEST(ConfigFile, ALeadingByteOrderMarkIsSkipped) {
    // Kept as a string of its own: a \x escape takes in every hex digit that follows it, so a
    // literal that ran on into text such as "a" would change the last byte.
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        bool ok;
        bool has_volume;
    };
    for (const Case& c : {Case{bom + "[opciones]\nvolumen=0.5\n", true, true},
                          Case{bom + "; nota\r\n[opciones]\r\nvolumen=0.5", true, true},
                          // Elsewhere it is part of the text: here of the key's name.
                          Case{"[opciones]\n" + bom + "volumen=0.5\n", true, false},
                          Case{bom + bom + "[opciones]\nvolumen=0.5\n", false, false}}) {
        ConfigFile config;
        engine::IoResult result = config.parse(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text << ": " << result.error;
        EXPECT_EQ(config.has_section_key("opciones", "volumen"), c.has_volume) << c.text;
        if (c.has_volume) {
            // Comparing the exact name shows that no byte of the mark stayed in the section's
            // name.
            EXPECT_EQ(config.get_sections(), std::vector<std::string>{"opciones"});
            EXPECT_EQ(config.get_value("opciones", "volumen"), Variant(0.5));
        }
    }
}

// Sanitized or unoptimised builds run several times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double kSlack = 8.0;
#else
// Multiplies the 0.5 second limit below: the load may take 0.5 s of CPU time here and 4 s in the
// slower builds.
constexpr double kSlack = 1.0;
#endif

// Sections are found in constant time, so a text of the most sections
// allowed reads at once, and one at the read cap made of section headers is
// refused at once; a repeated header is no new section.
TEST(ConfigFile, ManySectionsReadInTimeLinearInTheText) {
    struct Case {
        int sections;
        bool ok;
    };
    const int allowed = static_cast<int>(ConfigFile::kMaxSections);
    // The text also holds [opciones], so allowed - 1 numbered sections make exactly the limit and
    // `allowed` of them make one too many. The third case is far over the limit and is built from
    // headers alone.
    for (Case c : {Case{allowed - 1, true}, Case{allowed, false}, Case{1677000, false}}) {
        juego_test::TempUserFolder folder;
        const std::string file = folder.file("opciones.cfg");
        std::string text = "[opciones]\nvolumen=0.5\n";
        text.reserve(engine::file_system::kMaxReadBytes);
        // Going back to [opciones] after each numbered section repeats that header once per step.
        // If repeats counted as new sections, the first case would go over the limit; if each
        // lookup walked the list, the time would grow with the square of the count.
        for (int i = 0; i < c.sections; ++i) text += "[" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n[opciones]\n";
        // Strictly greater, so the case equal to the limit keeps the mixed text above. For 1677000
        // sections the headers come to 15658890 bytes, just under the read cap of 16777216.
        if (c.sections > allowed) {
            text.clear();
            for (int i = 0; i < c.sections; ++i) text += "[" + std::to_string(i) + "]\n";
        }
        // Makes sure a refusal comes from the number of sections: a text over the read cap would
        // be turned down by the read before parsing began.
        ASSERT_LE(text.size(), engine::file_system::kMaxReadBytes);
        ASSERT_TRUE(engine::file_system::write(file, text));

        ConfigFile config;
        // CPU time of this thread rather than wall time, so other work on the machine does not
        // count against the limit. Building and writing the file stay outside the measurement;
        // reading and parsing it are inside.
        const double start = test::thread_cpu_seconds();
        engine::IoResult result = config.load(file);
        const double seconds = test::thread_cpu_seconds() - start;
        EXPECT_LT(seconds, 0.5 * kSlack) << c.sections;
        ASSERT_EQ(result.ok, c.ok) << c.sections << ": " << result.error;
        if (!c.ok) {
            EXPECT_NE(result.error.find("more than " + std::to_string(allowed) + " sections"), std::string::npos)
                << result.error;
            continue;
        }
        // One more than the numbered sections, for [opciones] itself, however often its header was
        // repeated.
        EXPECT_EQ(config.get_sections().size(), static_cast<std::size_t>(c.sections) + 1);
        EXPECT_EQ(config.get_value("opciones", "volumen"), Variant(0.5));
        EXPECT_EQ(config.get_value("7", "k"), Variant(7));
        // Erasing keeps every later section findable.
        ASSERT_TRUE(config.erase_section("3"));
        EXPECT_FALSE(config.has_section("3"));
        EXPECT_EQ(config.get_value("7", "k"), Variant(7));
        EXPECT_EQ(config.get_value("opciones", "volumen"), Variant(0.5));
        // A section set again after being erased is a new one: it goes to the end of the order,
        // not back to its old place between "2" and "4".
        ASSERT_TRUE(config.set_value("3", "otra", Variant(true)));
        EXPECT_EQ(config.get_sections().back(), "3");
    }
}

TEST(ConfigFile, AnyBadLineFailsTheWholeFileWithItsNumber) {
    struct Case {
        const char* text;
        int line;
    };
    // Several rows mark the edge of what the literals test accepts: 1e5 has an exponent but no
    // point, True has the wrong case, and "a\" ends in an escaped quote, so its string never
    // closes. A comment needs a line of its own; after a value it is an error, and '#' does not
    // start one.
    const Case cases[] = {
        {"[s]\nk=1\nsolo_una_palabra\n", 3},
        {"k=1\n", 1},
        {"[s]\n=1\n", 2},
        {"[s]\nk=\n", 2},
        {"[s]\nk=palabra\n", 2},
        {"[s]\nk=nan\n", 2},
        {"[s]\nk=inf\n", 2},
        {"[s]\nk=-inf\n", 2},
        {"[s]\nk=1e5\n", 2},
        {"[s]\nk=0x10\n", 2},
        {"[s]\nk=1.5.2\n", 2},
        {"[s]\nk=True\n", 2},
        {"[s]\nk=\"abierta\n", 2},
        {"[s]\nk=\"a\"b\"\n", 2},
        {"[s]\nk=\"a\\\"\n", 2},
        {"[s]\nk=\"a\\q\"\n", 2},
        {"[s]\nk=\"a\" extra\n", 2},
        {"[s]\nk=1 ; comentario\n", 2},
        {"[s]\n\n; ok\n[sin cerrar\n", 4},
        {"[]\n", 1},
        {"[s]\nk=1\n# no es comentario\n", 3},
    };
    using namespace std::string_literals;
    // Rows hold std::string, not const char*, because the texts added below contain NUL bytes.
    // Their s suffix keeps the full length, where a conversion from a plain pointer would stop at
    // the first NUL.
    std::vector<std::pair<std::string, int>> rows;
    for (const Case& c : cases) rows.emplace_back(c.text, c.line);
    // NUL bytes: the text is not what it seems to a reader that stops there.
    rows.emplace_back("[s]\nk=1\n\0basura=1\n"s, 3);
    // A NUL is refused even inside a comment, whose text is otherwise ignored.
    rows.emplace_back("[s]\n; comentario \0 basura\nk=1\n"s, 2);
    rows.emplace_back("[s]\nk=\"a\0b\"\n"s, 2);
    for (const auto& [text, line] : rows) {
        ConfigFile config;
        // Gives the config earlier content, so the last check proves that a failed parse clears it
        // and does not leave old values or the lines read before the fault.
        ASSERT_TRUE(config.set_value("previo", "k", Variant(1)));
        engine::IoResult result = config.parse(text);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_EQ(result.error.rfind("line " + std::to_string(line) + ":", 0), 0u) << text << " -> " << result.error;
        EXPECT_TRUE(config.get_sections().empty()) << text;
    }
}

// Blanks around a header, a key and a value are trimmed, a comment may be indented, CRLF and LF
// may be mixed, and the last line needs no newline.
TEST(ConfigFile, CommentsBlanksAndCarriageReturnsAreAccepted) {
    ConfigFile config;
    engine::IoResult result =
        config.parse("; cabecera\r\n\r\n  [opciones]  \r\n  volumen = 0.8 \r\n\t;otro\nsonido=true");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(config.get_value("opciones", "volumen"), Variant(0.8));
    EXPECT_EQ(config.get_value("opciones", "sonido"), Variant(true));
}

TEST(ConfigFile, KeysKeepInsertionOrderAndRepeatedSectionsMerge) {
    ConfigFile config;
    // The second [b] continues the first one. Its z=4 replaces the value 1 but z keeps its first
    // place, so the keys read z, a, m and section b stays ahead of a.
    ASSERT_TRUE(config.parse("[b]\nz=1\na=2\n[a]\nx=1\n[b]\nm=3\nz=4\n").ok);
    EXPECT_EQ(config.get_sections(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(config.get_section_keys("b"), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(config.get_value("b", "z"), Variant(4));
    EXPECT_TRUE(config.get_section_keys("nada").empty());
}

TEST(ConfigFile, QueriesAndErase) {
    ConfigFile config;
    ASSERT_TRUE(config.set_value("opciones", "volumen", Variant(0.5)));
    EXPECT_TRUE(config.has_section("opciones"));
    EXPECT_TRUE(config.has_section_key("opciones", "volumen"));
    EXPECT_FALSE(config.has_section_key("opciones", "musica"));
    // The third argument comes back when the key is missing, and equally when the whole section is
    // missing.
    EXPECT_EQ(config.get_value("opciones", "musica", Variant(true)), Variant(true));
    EXPECT_EQ(config.get_value("nada", "volumen", Variant(7)), Variant(7));

    // The result tells whether something was removed: true the first time, false when the key is
    // already gone.
    EXPECT_TRUE(config.erase_section_key("opciones", "volumen"));
    EXPECT_FALSE(config.erase_section_key("opciones", "volumen"));
    EXPECT_FALSE(config.has_section_key("opciones", "volumen"));
    // Still true after its only key was erased: an empty section stays until it is erased itself.
    EXPECT_TRUE(config.erase_section("opciones"));
    EXPECT_FALSE(config.has_section("opciones"));
}

TEST(ConfigFile, SetRefusesValuesAndNamesThatCannotBeReadBack) {
    ConfigFile config;
    // NaN and infinity have no literal that parse accepts. Null, array and vector values are
    // refused as well, so whatever is stored can be written as a boolean, number or string.
    EXPECT_FALSE(config.set_value("s", "k", Variant(std::nan(""))));
    EXPECT_FALSE(config.set_value("s", "k", Variant(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(config.set_value("s", "k", Variant()));
    EXPECT_FALSE(config.set_value("s", "k", Variant(engine::Array{Variant(1)})));
    EXPECT_FALSE(config.set_value("s", "k", Variant(engine::Vector3{})));
    // Each name would read back as something else: "a=b" as key a, ";k" as a comment, "[k" as a
    // header, while outer blanks would be trimmed and a newline would split the line.
    for (const char* key : {"", "a=b", ";k", "[k", " k", "k\n", "k "})
        EXPECT_FALSE(config.set_value("s", key, Variant(1))) << key;
    for (const char* section : {"", " s", "s\nx"})
        EXPECT_FALSE(config.set_value(section, "k", Variant(1))) << section;
    // A refused call must not leave an empty section "s" behind.
    EXPECT_TRUE(config.get_sections().empty());

    ASSERT_TRUE(config.set_value("s", "k", Variant(1.5)));
    // A refused value does not disturb the one already stored.
    EXPECT_FALSE(config.set_value("s", "k", Variant(-std::numeric_limits<double>::infinity())));
    EXPECT_EQ(config.get_value("s", "k"), Variant(1.5));
}

TEST(ConfigFile, RealsAreWrittenShortestWithAPoint) {
    struct Case {
        double value;
        const char* text;
    };
    // Without its ".0", 1.0 would read back as an integer. The point is kept before an exponent
    // too, as in 1.0e+21, since parse refuses a form such as 1e21.
    const Case cases[] = {
        {1.0, "1.0"},       {0.1, "0.1"},         {0.8, "0.8"},        {-30.0, "-30.0"},
        {75.0, "75.0"},     {1e21, "1.0e+21"},    {1e-7, "1.0e-07"},   {1.5e300, "1.5e+300"},
        {-0.0, "-0.0"},     {123456.789, "123456.789"},
    };
    for (const Case& c : cases) {
        ConfigFile config;
        ASSERT_TRUE(config.set_value("s", "k", Variant(c.value)));
        EXPECT_EQ(config.to_text(), std::string("[s]\nk=") + c.text + "\n") << c.value;
        ConfigFile reread;
        ASSERT_TRUE(reread.parse(config.to_text()).ok) << c.text;
        Variant back = reread.get_value("s", "k");
        ASSERT_TRUE(back.is_real()) << c.text;
        EXPECT_EQ(back.as_real(), c.value) << c.text;
        // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign; signbit can.
        EXPECT_EQ(std::signbit(back.as_real()), std::signbit(c.value)) << c.text;
    }
}

TEST(ConfigFile, TextRoundTripsEveryType) {
    ConfigFile config;
    ASSERT_TRUE(config.set_value("opciones", "pantalla_completa", Variant(true)));
    ASSERT_TRUE(config.set_value("opciones", "minutos_manual", Variant(int64_t{-720})));
    ASSERT_TRUE(config.set_value("opciones", "volumen", Variant(0.8)));
    ASSERT_TRUE(config.set_value("opciones", "nombre", Variant("dice \"hola\"\n\ta\\b\r")));
    // The sum is not the same double as 0.3, so it needs all 17 significant digits to read back
    // unchanged.
    ASSERT_TRUE(config.set_value("otra", "x", Variant(0.1 + 0.2)));
    // Pins the exact layout: order of insertion, one blank line between sections and none after
    // the last. Line breaks, tabs and carriage returns inside a string are escaped, so a value
    // stays on one line.
    EXPECT_EQ(config.to_text(),
              "[opciones]\n"
              "pantalla_completa=true\n"
              "minutos_manual=-720\n"
              "volumen=0.8\n"
              "nombre=\"dice \\\"hola\\\"\\n\\ta\\\\b\\r\"\n"
              "\n"
              "[otra]\n"
              "x=0.30000000000000004\n");

    ConfigFile reread;
    ASSERT_TRUE(reread.parse(config.to_text()).ok);
    for (const std::string& section : config.get_sections()) {
        EXPECT_EQ(reread.get_section_keys(section), config.get_section_keys(section));
        for (const std::string& key : config.get_section_keys(section))
            EXPECT_EQ(reread.get_value(section, key), config.get_value(section, key)) << key;
    }
}

TEST(ConfigFile, SaveAndLoadThroughFiles) {
    juego_test::TempUserFolder folder;
    const std::string file = folder.file("opciones.cfg");
    ConfigFile config;
    ASSERT_TRUE(config.set_value("opciones", "volumen", Variant(1.0)));
    ASSERT_TRUE(config.save(file));

    ConfigFile loaded;
    ASSERT_TRUE(loaded.load(file).ok);
    EXPECT_EQ(loaded.get_value("opciones", "volumen"), Variant(1.0));

    ASSERT_TRUE(config.set_value("opciones", "volumen", Variant(0.5)));
    ASSERT_TRUE(config.save_atomic(file));
    // The atomic save must leave nothing behind at the name with ".tmp" added.
    EXPECT_FALSE(engine::file_system::exists(file + ".tmp"));
    ASSERT_TRUE(loaded.load(file).ok);
    EXPECT_EQ(loaded.get_value("opciones", "volumen"), Variant(0.5));

    // `loaded` still holds the 0.5 read before. A load that cannot read its file empties the
    // config, just as a failed parse does.
    engine::IoResult missing = loaded.load(folder.file("nada.cfg"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(loaded.get_sections().empty());
}

}  // namespace
