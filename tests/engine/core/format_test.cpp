/*
 * Pins down how numbers become text: printf-style formatting, rounding to a fixed number of
 * decimals, and the shortest text that reads back as the same double. Tables of values cover the
 * rounding rules. The CommaLocale fixture then switches the process to a locale with a decimal
 * comma and checks that formatting and JSON still use a dot. Because setlocale acts on the whole
 * process, tests that change LC_NUMERIC put it back to "C".
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/core/json.h"

using engine::format;
using engine::format_real;
using engine::real_to_shortest;

TEST(Format, PrintfConversions) {
    EXPECT_EQ(format("%d/%s/%5.1f|%-4d|%03d|%x", 12, "abc", 3.14159, 7, 5, 255), "12/abc/  3.1|7   |005|ff");
    EXPECT_EQ(format("%e %g %g", 12345.678, 0.0001, 1e20), "1.234568e+04 0.0001 1e+20");
    EXPECT_EQ(format("%lld %zu %%", static_cast<long long>(-9000000000), static_cast<std::size_t>(3)),
              "-9000000000 3 %");
    EXPECT_EQ(format("No se pudo finalizar el guardado: %s", "disco lleno"),
              "No se pudo finalizar el guardado: disco lleno");
    EXPECT_EQ(format("%s", ""), "");
}

TEST(Format, LongOutputIsNotCut) {
    const std::string big(5000, 'x');
    EXPECT_EQ(format("[%s]", big.c_str()), "[" + big + "]");
}

TEST(Format, FormatRealTable) {
    struct Row {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding works on the shortest decimal text, not on the binary value. 2.675 is stored
    // slightly below 2.675, so rounding the exact binary value would give 2.67, yet 2.68 is
    // expected. In the same way 0.1 with 20 decimals is padded with zeros instead of showing
    // binary digits. A negative number of decimals acts as 0, and a result that rounds to zero
    // loses its sign.
    const Row rows[] = {
        {0.0, 2, "0.00"},
        {1.0, 2, "1.00"},
        {3.14159, 2, "3.14"},
        {2.675, 2, "2.68"},   // shortest text "2.675", half away from zero
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {1.005, 2, "1.01"},
        {9.995, 2, "10.00"},  // carry into a new digit
        {99.5, 0, "100"},
        {-2.5, 0, "-3"},
        {-0.001, 2, "0.00"},  // no "-0.00"
        {-0.0, 2, "0.00"},
        {0.004, 2, "0.00"},
        {0.005, 2, "0.01"},
        {1234567.891, 1, "1234567.9"},
        {1e20, 2, "100000000000000000000.00"},  // never an exponent
        {1e-7, 3, "0.000"},
        {1.5e-7, 8, "0.00000015"},
        {123.456, -3, "123"},
        {0.1, 20, "0.10000000000000000000"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::nan(""), 2, "nan"},
    };
    // The value is printed on failure because the texts alone do not show which row was being
    // rounded.
    for (const Row& row : rows) EXPECT_EQ(format_real(row.value, row.decimals), row.text) << row.value;
}

TEST(Format, RealToShortestRoundTrips) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {{0.1, "0.1"}, {2.0, "2"}, {-1.5, "-1.5"}, {1e100, "1e+100"}, {1e-7, "1e-07"},
                        {0.30000000000000004, "0.30000000000000004"}, {std::nan(""), "nan"},
                        {-std::numeric_limits<double>::infinity(), "-inf"}};
    for (const Row& row : rows) EXPECT_EQ(real_to_shortest(row.value), row.text);
    // The harder cases, from the smallest subnormal to the largest finite double, are checked by
    // reading the text back and requiring the exact same value.
    for (double v : {1.0 / 3.0, 123456.789e-10, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(std::strtod(real_to_shortest(v).c_str(), nullptr), v);
}

// A C locale whose decimal point is a comma. de_DE.UTF-8 is used when the
// system has it; otherwise it is generated into a temporary folder when the
// locale sources and localedef are there; otherwise the test is skipped.
class CommaLocale : public ::testing::Test {
protected:
    // Runs once before the tests of this fixture and only finds out whether the locale can be had.
    // It ends with LC_NUMERIC back at "C"; SetUp activates the locale for each test.
    static void SetUpTestSuite() {
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            std::setlocale(LC_NUMERIC, "C");
            available_ = true;
            return;
        }
        if (!std::filesystem::exists("/usr/bin/localedef") ||
            !std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
            return;
        const char* base = std::getenv("JUEGO_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
        // The process id keeps test processes running at the same time from sharing, or deleting,
        // each other's folder.
        folder_ = root / ("locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string cmd = "/usr/bin/localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
        // When localedef fails, available_ stays false and the tests skip. folder_ is already set,
        // so the teardown still removes whatever was created.
        if (std::system(cmd.c_str()) != 0) return;
        // LOCPATH tells the C library where to look for locales, so it has to be set before the
        // setlocale call that tries the generated one.
        setenv("LOCPATH", folder_.c_str(), 1);
        available_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        std::setlocale(LC_NUMERIC, "C");
    }
    static void TearDownTestSuite() {
        std::setlocale(LC_NUMERIC, "C");
        // folder_ is non-empty only when generation was attempted, so an installed locale leaves
        // LOCPATH and the disk untouched.
        if (!folder_.empty()) {
            unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    void SetUp() override {
        if (!available_) GTEST_SKIP() << "no locale with a comma decimal point";
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    static inline bool available_ = false;
    static inline std::filesystem::path folder_;
};

TEST_F(CommaLocale, RealsKeepTheDotAnyway) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 3.5);
    // Without this guard the test would pass even if the locale had no effect, since a dot would
    // then be the normal output.
    ASSERT_STREQ(buf, "3,50") << "the locale should really be active";

    // -2.25 is an exact tie, and printf rounding goes to the even digit, giving -2.2. This differs
    // from format_real, which rounds halves away from zero.
    EXPECT_EQ(format("%.2f %g %e %5.1f", 3.5, 0.25, 1.5, -2.25), "3.50 0.25 1.500000e+00  -2.2");
    EXPECT_EQ(format_real(1234.5, 2), "1234.50");
    EXPECT_EQ(real_to_shortest(0.5), "0.5");
    EXPECT_EQ(engine::to_json(engine::Variant(0.5)), "0.5");
    auto parsed = engine::parse_json("[0.5, 1e-1]");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, engine::Variant(engine::Array{0.5, 0.1}));

    // The caller's locale is left as it was.
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");
}

TEST(FormatUtf8Locale, DotUnderCUtf8) {
    if (!std::setlocale(LC_NUMERIC, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8";
    EXPECT_EQ(format("%.3f", 0.5), "0.500");
    std::setlocale(LC_NUMERIC, "C");
}
