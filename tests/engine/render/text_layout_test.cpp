/*
 * Checks font metrics, glyph bitmaps and text layout through the numbers they return, without
 * drawing anything. The layout tests share one monospaced face, so an expected width is a count of
 * characters times cell(). wrapped() turns a width in columns into options, layout_text() breaks
 * and places the glyphs, and line_text() turns a laid line back into a string to compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"

using namespace engine;

namespace {

// Loaded on the first call and shared by the later ones. The face is read from the system font
// folder, so the layout tests depend on it being installed there.
std::shared_ptr<Font> mono() {
    static std::shared_ptr<Font> f = Font::load(std::string(Font::system_font_folder()) + "/DejaVuSansMono.ttf");
    return f;
}

// Glyph advance of the monospaced face at 20 px: every character the same.
double cell() { return mono()->get_char_advance(U'a', 20); }

TextLayoutOptions wrapped(double columns, AutowrapMode mode) {
    TextLayoutOptions o;
    o.font_size = 20;
    // The extra 0.01 keeps rounding from pushing out a line that fits exactly: a box of 7 columns
    // must still hold seven characters.
    o.width = columns * cell() + 0.01;
    o.autowrap = mode;
    return o;
}

std::string line_text(const TextLine& line) {
    std::string s;
    // The cast keeps one byte per codepoint, so this suits only ASCII text, which is all the wrap
    // cases use.
    for (const LaidGlyph& g : line.glyphs) s += static_cast<char>(g.codepoint);
    return s;
}

TEST(Font, DefaultFaceHasEveryGlyphTheGameShows) {
    auto font = Font::get_default();
    ASSERT_NE(font, nullptr);
    for (char32_t c : std::u32string(U"áéíóúñÁÉÍÓÚÑ¡¿·→×✦°")) EXPECT_TRUE(font->has_char(c)) << static_cast<uint32_t>(c);
    const GlyphBitmap g = font->rasterize(U'✦', 32);
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.height, 10);
    // The outline is the glyph grown on every side.
    const GlyphBitmap o = font->rasterize(U'✦', 32, 3);
    // An outline of 3 on both sides would add 6 pixels; asking for 5 leaves one for rounding.
    EXPECT_GE(o.width, g.width + 5);
    EXPECT_LT(o.offset.x, g.offset.x);
}

TEST(Font, MetricsScaleWithSize) {
    auto font = Font::get_default();
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->get_height(32), 2.0 * font->get_height(16), 2.0);
    const Vector2 s = font->get_string_size("Hola", 16);
    EXPECT_GT(s.x, 20.0);
    EXPECT_DOUBLE_EQ(s.y, font->get_height(16));
    // Extra spacing is added after every glyph.
    EXPECT_NEAR(font->get_string_size("Hola", 16, 2.0).x, s.x + 8.0, 1e-9);
}

TEST(TextLayout, WrapModesBreakWhereExpected) {
    ASSERT_NE(mono(), nullptr);
    struct Case {
        const char* text;
        double columns;
        AutowrapMode mode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"uno dos tres", 0, AutowrapMode::Off, {"uno dos tres"}},
        {"uno dos tres", 8, AutowrapMode::Word, {"uno dos ", "tres"}},
        {"uno dos tres", 7, AutowrapMode::Word, {"uno dos ", "tres"}},  // the space may hang
        {"uno dos tres", 6, AutowrapMode::Word, {"uno ", "dos ", "tres"}},
        {"abcdefghij xy", 4, AutowrapMode::Word, {"abcdefghij ", "xy"}},  // a long word stays whole
        {"abcdefghij xy", 4, AutowrapMode::WordSmart, {"abcd", "efgh", "ij ", "xy"}},
        {"abcdefgh", 3, AutowrapMode::Arbitrary, {"abc", "def", "gh"}},
        {"uno\ndos tres", 20, AutowrapMode::Word, {"uno", "dos tres"}},
        {"a\n\nb", 0, AutowrapMode::Off, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Zero columns marks a case without a box: wrapped() is skipped, and the case's mode with
        // it, so the default width and wrapping apply.
        TextLayoutOptions o = c.columns > 0 ? wrapped(c.columns, c.mode) : TextLayoutOptions{20};
        const TextLayout l = layout_text(*mono(), c.text, o);
        // Must stop here on a wrong count, because the loop below indexes the laid lines by the
        // expected ones.
        ASSERT_EQ(l.line_count(), static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(line_text(l.lines[i]), c.lines[i]);
    }
}

TEST(TextLayout, WidthsIgnoreTrailingSpacesAndLinesStackByHeight) {
    const TextLayout l = layout_text(*mono(), "uno dos tres", wrapped(8, AutowrapMode::Word));
    ASSERT_EQ(l.line_count(), 2);
    // The first line is "uno dos ", eight glyphs, but its hanging space is not measured, which
    // leaves seven cells.
    EXPECT_NEAR(l.lines[0].width, 7 * cell(), 1e-9);
    EXPECT_NEAR(l.lines[1].width, 4 * cell(), 1e-9);
    EXPECT_NEAR(l.size.x, 7 * cell(), 1e-9);
    EXPECT_NEAR(l.size.y, 2 * mono()->get_height(20), 1e-9);
    EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, mono()->get_height(20), 1e-9);
    EXPECT_NEAR(l.lines[0].baseline, mono()->get_ascent(20), 1e-9);
}

TEST(TextLayout, AlignmentShiftsLinesInsideTheBox) {
    TextLayoutOptions o = wrapped(10, AutowrapMode::Word);
    o.align = HorizontalAlignment::Center;
    TextLayout l = layout_text(*mono(), "ab", o);
    // Two cells in a box of ten leave eight free, so about four go on the left.
    EXPECT_NEAR(l.lines[0].glyphs[0].position.x, (o.width - 2 * cell()) / 2, 1e-9);
    o.align = HorizontalAlignment::Right;
    l = layout_text(*mono(), "ab", o);
    EXPECT_NEAR(l.lines[0].glyphs[1].position.x + cell(), o.width, 1e-9);
    // Fill spreads the slack over the spaces of every line but the last.
    o.align = HorizontalAlignment::Fill;
    l = layout_text(*mono(), "a b c d e f", wrapped(4, AutowrapMode::Word));
    o.width = wrapped(4, AutowrapMode::Word).width;
    // "a b c" would need five columns, so the break falls after "a b ". Its three visible cells
    // are stretched to the full four through the one inner space, while "c d", being last, starts
    // at 0.
    l = layout_text(*mono(), "a b c d", o);
    ASSERT_EQ(l.line_count(), 2);
    EXPECT_NEAR(l.lines[0].width, o.width, 1e-9);
    EXPECT_NEAR(l.lines[1].glyphs[0].position.x, 0.0, 1e-9);
}

TEST(TextLayout, GlyphSpacingWidensEveryGlyph) {
    TextLayoutOptions o;
    o.font_size = 20;
    o.glyph_spacing = 3.0;
    const TextLayout l = layout_text(*mono(), "abc", o);
    // Spacing follows the last glyph too: three letters carry three gaps of 3, not two.
    EXPECT_NEAR(l.size.x, 3 * (cell() + 3.0), 1e-9);
    EXPECT_NEAR(l.lines[0].glyphs[2].position.x, 2 * (cell() + 3.0), 1e-9);
}

}  // namespace
