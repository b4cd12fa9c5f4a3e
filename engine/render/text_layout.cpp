/*
 * Turns UTF-8 text into positioned glyphs in two stages. First the decoded text is split at
 * newlines, and each paragraph is broken into lines whose glyphs start at x = 0. Then, once all
 * line widths are known, baselines are set and each line is shifted or stretched for its
 * alignment. The order matters, because without a given width the alignment box is the widest
 * line.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

#include "engine/core/unicode.h"
#include "engine/render/font.h"

namespace engine {

namespace {

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

struct Builder {
    const Font& font;
    const TextLayoutOptions& opt;
    TextLayout out;

    // Distance from glyph i to the next pen position: its own advance, the extra spacing, and
    // kerning against the following character unless that is a newline.
    double advance(const std::u32string& t, size_t i) const {
        double a = font.get_char_advance(t[i], opt.font_size) + opt.glyph_spacing;
        if (i + 1 < t.size() && t[i + 1] != U'\n') a += font.get_kerning(t[i], t[i + 1], opt.font_size);
        return a;
    }

    // Lays out characters [from, to) as one line; an empty range still adds a line.
    void emit(const std::u32string& t, size_t from, size_t to) {
        TextLine line;
        double x = 0.0;
        for (size_t i = from; i < to; ++i) {
            const double a = advance(t, i);
            line.glyphs.push_back(LaidGlyph{t[i], Vector2(x, 0.0), a});
            x += a;
        }
        // Trailing spaces neither widen nor shift the line.
        double w = x;
        // The spaces keep their glyphs; only their advances are taken off. A line "ab " with
        // advances of 4 has three glyphs and width 8.
        for (size_t k = line.glyphs.size(); k > 0 && is_space(line.glyphs[k - 1].codepoint); --k)
            w -= line.glyphs[k - 1].advance;
        line.width = std::max(0.0, w);
        out.lines.push_back(std::move(line));
    }

    // Breaks one paragraph (no newlines) into lines.
    void paragraph(const std::u32string& t, size_t from, size_t to) {
        const bool wrap = opt.autowrap != AutowrapMode::Off && opt.width > 0.0;
        // An empty paragraph goes through emit as well, so blank lines keep their height.
        if (!wrap || from == to) {
            emit(t, from, to);
            return;
        }
        size_t start = from;
        // Each pass fills one line and restarts at the cut. With advances of 4 and width 10, "ab
        // cde" first breaks before "c", giving "ab "; then "cde" reaches 12. WordSmart cuts it
        // into "cd" and "e", while Word keeps it whole.
        while (start < to) {
            double x = 0.0;
            size_t i = start;
            size_t last_break = std::string::npos;  // index after the last space run
            while (i < to) {
                const double a = advance(t, i);
                if (is_space(t[i])) {
                    // Spaces may hang past the edge.
                    x += a;
                    ++i;
                    while (i < to && is_space(t[i])) {
                        x += advance(t, i);
                        ++i;
                    }
                    // Breaking after the whole run leaves the spaces on the upper line, so the
                    // next one starts with a word.
                    last_break = i;
                    continue;
                }
                // The i > start test lets a line take its first glyph even when that alone is too
                // wide; without it the cut could equal start and the loop would never end.
                if (x + a > opt.width && i > start) break;
                x += a;
                ++i;
            }
            if (i >= to) {
                emit(t, start, to);
                return;
            }
            size_t cut = i;
            switch (opt.autowrap) {
                case AutowrapMode::Arbitrary: cut = i; break;
                case AutowrapMode::Word:
                    if (last_break != std::string::npos) {
                        cut = last_break;
                    } else {
                        // A single word wider than the line stays whole.
                        cut = i;
                        while (cut < to && !is_space(t[cut])) ++cut;
                        while (cut < to && is_space(t[cut])) ++cut;
                    }
                    break;
                case AutowrapMode::WordSmart:
                // Falls back to cutting inside the word only if the line has no space to break at.
                case AutowrapMode::Off: cut = last_break != std::string::npos ? last_break : i; break;
            }
            emit(t, start, cut);
            start = cut;
        }
    }
};

}  // namespace

TextLayout layout_text(const Font& font, std::string_view utf8, const TextLayoutOptions& options) {
    Builder b{font, options, {}};
    const std::u32string text = utf8_decode(utf8);
    size_t from = 0;
    // Runs one step past the last character to flush the final paragraph. Empty text thus gives
    // one empty line, and "a\n" gives two lines.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            b.paragraph(text, from, i);
            from = i + 1;
        }
    }
    TextLayout& out = b.out;
    const double ascent = font.get_ascent(options.font_size);
    out.line_height = font.get_height(options.font_size) + options.line_spacing;
    double widest = 0.0;
    for (size_t n = 0; n < out.lines.size(); ++n) {
        TextLine& line = out.lines[n];
        line.baseline = ascent + out.line_height * static_cast<double>(n);
        widest = std::max(widest, line.width);
    }
    const double box = options.width > 0.0 ? options.width : widest;
    for (size_t n = 0; n < out.lines.size(); ++n) {
        TextLine& line = out.lines[n];
        double shift = 0.0, stretch = 0.0;
        // A line wider than the box gets a negative shift: width 120 in a box of 100 starts at -10
        // when centred.
        if (options.align == HorizontalAlignment::Center) shift = (box - line.width) * 0.5;
        if (options.align == HorizontalAlignment::Right) shift = box - line.width;
        if (options.align == HorizontalAlignment::Fill && n + 1 < out.lines.size()) {
            // Spread the slack over the inner spaces; the last line stays left.
            int spaces = 0;
            size_t end = line.glyphs.size();
            while (end > 0 && is_space(line.glyphs[end - 1].codepoint)) --end;
            for (size_t k = 0; k < end; ++k) spaces += is_space(line.glyphs[k].codepoint) ? 1 : 0;
            // Slack of 12 over 3 inner spaces adds 4 to each. A line wider than the box gives a
            // negative value, which the tests below ignore.
            if (spaces > 0) stretch = (box - line.width) / spaces;
        }
        double extra = 0.0;
        for (LaidGlyph& g : line.glyphs) {
            g.position.x += shift + extra;
            g.position.y = line.baseline;
            // Added after the space itself is placed, so only the glyphs behind it move: by 4
            // after the first space, 8 after the second.
            if (stretch > 0.0 && is_space(g.codepoint)) extra += stretch;
        }
        if (stretch > 0.0) line.width = box;
    }
    // Spacing lies between lines only, so the last one is taken off: three lines of height 20 with
    // spacing 4 give 3 * 24 - 4 = 68.
    out.size = Vector2(widest,
                       out.lines.empty() ? 0.0 : out.line_height * static_cast<double>(out.lines.size()) -
                                                     options.line_spacing);
    return out;
}

}  // namespace engine
