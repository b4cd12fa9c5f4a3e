#include "engine/core/unicode.h"

#include <gtest/gtest.h>

using engine::to_lower;
using engine::to_upper;
using engine::utf8_decode;
using engine::utf8_encode;
using engine::utf8_length;

TEST(Unicode, CaseMappingTable) {
    struct Row {
        const char* lower;
        const char* upper;
    };
    const Row rows[] = {
        {"¡atención, señor!", "¡ATENCIÓN, SEÑOR!"},
        {"áéíóúüñç àèìòù âêîôû äëïöÿ ãõ åæøðþ", "ÁÉÍÓÚÜÑÇ ÀÈÌÒÙ ÂÊÎÔÛ ÄËÏÖŸ ÃÕ ÅÆØÐÞ"},
        {"āăą ćĉċč ďđ ēĕėęě ĝğġģ ĥħ ĩīĭį ĵ ķ", "ĀĂĄ ĆĈĊČ ĎĐ ĒĔĖĘĚ ĜĞĠĢ ĤĦ ĨĪĬĮ Ĵ Ķ"},
        {"ĺļľŀł ńņň ŋōŏő œŕŗřśŝşšţťŧ ũūŭůűų ŵŷ źżž", "ĹĻĽĿŁ ŃŅŇ ŊŌŎŐ ŒŔŖŘŚŜŞŠŢŤŦ ŨŪŬŮŰŲ ŴŶ ŹŻŽ"},
        {"oleada 3: ¿listo? 100%", "OLEADA 3: ¿LISTO? 100%"},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(to_upper(row.lower), row.upper) << row.lower;
        EXPECT_EQ(to_lower(row.upper), row.lower) << row.upper;
    }
    // A line as the game writes it, upper-cased for a banner.
    EXPECT_EQ(to_upper("¡Atención, señor!"), "¡ATENCIÓN, SEÑOR!");
}

TEST(Unicode, LettersWithoutASingleCounterpartPassThrough) {
    // ß, ŉ and ĸ have no one-letter capital; ×, ÷, µ and other scripts are left alone.
    EXPECT_EQ(to_upper("straße ŉ ĸ × ÷ µ ω 日本"), "STRAßE ŉ ĸ × ÷ µ ω 日本");
    EXPECT_EQ(to_lower("× ÷ Ω"), "× ÷ Ω");
    EXPECT_EQ(to_upper("ı ſ"), "I S");
    EXPECT_EQ(to_lower("İ"), "i");
}

TEST(Unicode, InvalidBytesPassThroughUnchanged) {
    const std::string bad = std::string("a\xff" "b\xc3") + "\xa1" + "\xe2\x82" + "c\xed\xa0\x80";
    // \xc3\xa1 is a valid á; the rest (lone \xff, truncated \xe2\x82, surrogate) stay as bytes.
    EXPECT_EQ(to_upper(bad), std::string("A\xff" "B\xc3\x81") + "\xe2\x82" + "C\xed\xa0\x80");
    EXPECT_EQ(to_upper("\xc0\xa1"), "\xc0\xa1");  // overlong form is not a letter
}

TEST(Unicode, LengthDecodeEncode) {
    EXPECT_EQ(utf8_length(""), 0u);
    EXPECT_EQ(utf8_length("señor"), 5u);
    EXPECT_EQ(utf8_length("日本🎮"), 3u);
    EXPECT_EQ(utf8_length("a\xff" "b"), 3u);

    EXPECT_EQ(utf8_decode("añ🎮"), (std::u32string{U'a', U'ñ', U'🎮'}));
    EXPECT_EQ(utf8_decode("a\xff\xe2\x82"), (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(utf8_encode(U"añ€🎮"), "añ€🎮");
    EXPECT_EQ(utf8_encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");

    const std::string text = "¡Atención! ✦ → × · ¿";
    EXPECT_EQ(utf8_encode(utf8_decode(text)), text);
}
