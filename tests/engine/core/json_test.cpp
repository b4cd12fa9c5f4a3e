/*
 * Checks the JSON writer and parser against each other and against fixed texts. Values are written
 * and read back to show that key order, the int/real distinction and awkward strings survive,
 * while tables of number texts and malformed inputs fix what the parser accepts. Failures are
 * expected to return no value and to fill a JsonError with a message and a position. The last
 * tests cover two limits, on nesting depth and on the number of values.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using engine::Array;
using engine::Dictionary;
using engine::JsonError;
using engine::JsonStyle;
using engine::parse_json;
using engine::to_json;
using engine::Variant;

namespace {
// Records a failure when the text does not parse but returns nil instead of stopping, so a table
// loop can go on to its remaining rows.
Variant parsed(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Variant());
}
}  // namespace

TEST(Json, RoundTripKeepsStructureOrderAndNumberKinds) {
    // Holds the cases likely to change on the way through text: an integral real, the int64
    // limits, a tiny real, control characters and a string with a NUL inside. That string is given
    // its length explicitly, since a plain literal would stop at the NUL.
    const Variant value(Dictionary{
        {"zeta", 1},
        {"alfa", Array{1, 2.5, "tres", true, false, Variant(), Array{}, Dictionary{}}},
        {"anidado", Dictionary{{"b", Dictionary{{"c", Array{Dictionary{{"d", -7}}}}}}}},
        {"real_entero", 2.0},
        {"negativo", -0.125},
        {"unicode", "¡Atención, señor! 日本 🎮"},
        {"escapes", "comillas \" barra \\ nueva\nlínea\ttab \x01 fin"},
        {"nul", std::string("a\0b", 3)},
        {"grande", std::numeric_limits<int64_t>::max()},
        {"minimo", std::numeric_limits<int64_t>::min()},
        {"pequeno", 1e-300},
        {"decimal", 0.1},
    });
    for (JsonStyle style : {JsonStyle::Compact, JsonStyle::Indented}) {
        const std::string text = to_json(value, style);
        auto back = parse_json(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, value) << text;
        // Key order and number kind are checked on their own, so the test does not depend on
        // whether equality notices them. 2.0 must come back as a real and 1 as an int.
        EXPECT_EQ(back->as_dictionary().keys(), value.as_dictionary().keys());
        EXPECT_TRUE(back->as_dictionary().get("real_entero").is_real());
        EXPECT_TRUE(back->as_dictionary().get("zeta").is_int());
    }
}

TEST(Json, CompactAndIndentedLayout) {
    const Variant value(Dictionary{{"a", 1}, {"b", Array{true, Variant()}}, {"c", Dictionary{}}, {"d", Array{}}});
    EXPECT_EQ(to_json(value), R"({"a":1,"b":[true,null],"c":{},"d":[]})");
    EXPECT_EQ(to_json(value, JsonStyle::Indented),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    true,\n"
              "    null\n"
              "  ],\n"
              "  \"c\": {},\n"
              "  \"d\": []\n"
              "}");
}

TEST(Json, NumberTextTable) {
    struct Row {
        const char* text;
        Variant expected;
    };
    // A text without a fraction or exponent becomes an int if it fits in int64, and a real
    // otherwise. "1e2" is a real although its value is whole, and "-0" becomes the int 0.
    const Row rows[] = {
        {"0", Variant(0)},
        {"-0", Variant(0)},
        {"42", Variant(42)},
        {"-42", Variant(-42)},
        {"2.0", Variant(2.0)},
        {"1e2", Variant(100.0)},
        {"1E-2", Variant(0.01)},
        {"9223372036854775807", Variant(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", Variant(std::numeric_limits<int64_t>::min())},
        // Above INT64_MAX: a real, not a wrapped negative int.
        {"9223372036854775808", Variant(9223372036854775808.0)},
        {"18446744073709551615", Variant(18446744073709551615.0)},
        {"18446744073709551616", Variant(18446744073709551616.0)},
        {"-9223372036854775809", Variant(-9223372036854775809.0)},
    };
    for (const Row& row : rows) EXPECT_EQ(parsed(row.text), row.expected) << row.text;
}

TEST(Json, RealsAreWrittenShortestAndStayReal) {
    struct Row {
        double value;
        const char* text;
    };
    // Whole reals get a ".0" so that they read back as reals: 2.0 is written "2.0", not "2".
    // 1e+100 needs no such suffix because the exponent already marks it as real.
    const Row rows[] = {
        {0.1, "0.1"}, {2.0, "2.0"}, {-3.0, "-3.0"}, {0.0, "0.0"}, {1e100, "1e+100"},
        {1.0 / 3.0, "0.3333333333333333"}, {123456789.125, "123456789.125"}, {5e-324, "5e-324"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(to_json(Variant(row.value)), row.text);
        EXPECT_EQ(parsed(row.text), Variant(row.value)) << row.text;
    }
}

TEST(Json, NonFiniteNumbersAreWrittenAsNull) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no text for infinity or NaN. The replacement is made per component, so the vector
    // keeps its two entries and only the infinite one turns into null.
    const Variant value(Array{inf, -inf, std::nan(""), engine::Vector2(inf, 1.0)});
    EXPECT_EQ(to_json(value), "[null,null,null,[null,1.0]]");
}

TEST(Json, MathValuesAreWrittenAsArrays) {
    EXPECT_EQ(to_json(Variant(engine::Vector2(1, 2.5))), "[1.0,2.5]");
    EXPECT_EQ(to_json(Variant(engine::Vector3(0, -1, 0.5))), "[0.0,-1.0,0.5]");
    EXPECT_EQ(to_json(Variant(engine::Color(1, 0.5, 0, 1))), "[1.0,0.5,0.0,1.0]");
}

TEST(Json, EscapingOnOutput) {
    EXPECT_EQ(to_json(Variant("a\"b\\c\n\r\t\b\f\x1f/é")), R"("a\"b\\c\n\r\t\b\f\u001f/é")");
    // Invalid UTF-8 is replaced so the text reads back.
    const std::string written = to_json(Variant(std::string("x\xff" "y")));
    // The byte 0xFF can never occur in UTF-8. It is replaced by U+FFFD, whose encoding is EF BF
    // BD, and the "y" after it is kept.
    EXPECT_EQ(written, "\"x\xEF\xBF\xBDy\"");
    EXPECT_TRUE(parse_json(written).has_value());
}

TEST(Json, UnicodeEscapesOnInput) {
    // The last two escapes are a surrogate pair that must be joined into one character: D83C and
    // DFAE give U+1F3AE.
    EXPECT_EQ(parsed(R"("\u00e1\u00D1 \ud83c\udfae")"), Variant("áÑ 🎮"));
}

TEST(Json, DuplicateKeysKeepTheFirstPositionAndLastValue) {
    Variant v = parsed(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(v.as_dictionary().keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.as_dictionary().get_int("a"), 3);
}

TEST(Json, ScalarsAtTopLevelAndSurroundingWhitespace) {
    EXPECT_EQ(parsed("  \"s\"\n"), Variant("s"));
    EXPECT_EQ(parsed("null"), Variant());
    EXPECT_EQ(parsed("\t[ 1 , 2 ]\r\n"), Variant(Array{1, 2}));
}

TEST(Json, MalformedTextIsRejected) {
    // Covers empty input, unclosed or trailing content, trailing commas, literals and comments
    // that JSON lacks, and bad number forms. "1e400" is well formed but too large for a double,
    // and is refused instead of becoming infinity.
    const char* rows[] = {
        "",
        "   ",
        "{\"a\": 1",
        "[1, 2",
        "[1, 2,]",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "{\"a\": 1} x",
        "{\"a\": 1}}",
        "{\"a\": 1}\n\n,",
        "{\"a\": 1}\x01",
        "[1] [2]",
        "1 2",
        "NaN",
        "[NaN]",
        "Infinity",
        "-Infinity",
        "\"unterminated",
        "[\"bad escape \\q\"]",
        "'single'",
        "01",
        "1.",
        ".5",
        "1e400",
        "tru",
        "// comment\n1",
        "\"control\x01char\"",
        "\"\xff\"",
    };
    for (const char* text : rows) {
        // A fresh error for each row ensures that the message was set by this parse and not left
        // over from the previous one.
        JsonError error;
        auto v = parse_json(text, &error);
        EXPECT_FALSE(v.has_value()) << "accepted: " << text;
        EXPECT_FALSE(error.message.empty()) << text;
    }
}

// The text ends where its bytes end: a NUL does not end it early.
TEST(Json, ANulByteAnywhereIsRejected) {
    using namespace std::string_literals;
    // The s suffix makes std::string literals that keep their full length. As C strings they would
    // end at the first NUL, and the first row would look like valid JSON.
    const std::string rows[] = {
        "{\"a\":1}\0"s,
        "{\"a\":1}\0garbage{]"s,
        "{\"a\":1}  \0  "s,
        "\0{\"a\":1}"s,
        "[1,\0 2]"s,
        "\"a\0b\""s,
    };
    // The size is printed instead of the text, because the NUL inside could garble the message.
    for (const std::string& text : rows) {
        JsonError error;
        EXPECT_FALSE(parse_json(text, &error).has_value()) << text.size();
        EXPECT_NE(error.message.find("NUL"), std::string::npos) << error.message;
    }
    JsonError error;
    ASSERT_FALSE(parse_json("{\n \"a\": 1}\0x"s, &error).has_value());
    EXPECT_EQ(error.line, 2u);
    // Columns count from 1. On the second line the space, "a", the colon, the space, 1 and the
    // brace fill columns 1 to 8, so the NUL is at 9.
    EXPECT_EQ(error.column, 9u);
    // Escaped, it is an ordinary character of a string.
    EXPECT_EQ(parsed("\"a\\u0000b\""), Variant("a\0b"s));
}

TEST(Json, ErrorsGiveLineAndColumn) {
    JsonError error;
    EXPECT_FALSE(parse_json("{\n  \"a\": 1,\n  \"b\": ?\n}", &error).has_value());
    EXPECT_EQ(error.line, 3u);
    // Two spaces, "b" with its quotes, a colon and a space fill columns 1 to 7, which puts the
    // question mark at 8.
    EXPECT_EQ(error.column, 8u);
    EXPECT_NE(error.message.find("line 3, column 8"), std::string::npos) << error.message;

    // The same error object is reused, so a failed parse must overwrite the earlier position.
    EXPECT_FALSE(parse_json("[1] x", &error).has_value());
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, 5u);
}

TEST(Json, NoErrorOutputNeeded) { EXPECT_FALSE(parse_json("[").has_value()); }

TEST(Json, DeepNestingIsRefusedNotCrashed) {
    // 500 levels must parse and 100000 must be refused, so the depth limit may lie anywhere
    // between. The refusal has to come as an ordinary error, without exhausting the stack.
    std::string ok(500, '[');
    ok += std::string(500, ']');
    EXPECT_TRUE(parse_json(ok).has_value());

    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    JsonError error;
    EXPECT_FALSE(parse_json(deep, &error).has_value());
    EXPECT_NE(error.message.find("nesting"), std::string::npos) << error.message;
}

// The cap counts every value, containers and nested ones included, wherever
// they sit; at the cap the text still reads.
TEST(Json, AValueCapRefusesTextsHoldingMore) {
    struct Case {
        const char* text;
        std::size_t values;
    };
    // Keys are not counted. The fourth text holds 6 values: the outer object, the array, 0, the
    // inner object, null and "x".
    for (const Case& c : {Case{"0", 1}, Case{"[]", 1}, Case{"[0,0,0]", 4}, Case{"{\"a\":[0,{\"b\":null}],\"c\":\"x\"}", 6},
                          Case{"[[[[]]]]", 4}}) {
        EXPECT_TRUE(parse_json(c.text, nullptr, c.values).has_value()) << c.text;
        JsonError error;
        // One below the exact count must fail. For "0" and "[]" this passes a cap of 0, which
        // therefore means no values at all and not "no limit".
        EXPECT_FALSE(parse_json(c.text, &error, c.values - 1).has_value()) << c.text;
        EXPECT_NE(error.message.find("more values"), std::string::npos) << c.text << ": " << error.message;
    }
}
