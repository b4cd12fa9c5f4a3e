#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class Font;

enum class HorizontalAlignment : uint8_t { Left, Center, Right, Fill };
enum class VerticalAlignment : uint8_t { Top, Center, Bottom };
// Off: lines break only at newlines. Word: also at spaces, a word longer than
// the width stays whole on its own line. Arbitrary: anywhere. WordSmart: at
// spaces, and inside a word only when it alone is too wide.
enum class AutowrapMode : uint8_t { Off, Word, Arbitrary, WordSmart };

struct TextLayoutOptions {
    int font_size = 16;
    double glyph_spacing = 0.0;  // extra pixels after every glyph
    double line_spacing = 0.0;   // extra pixels between lines
    double width = 0.0;          // wrap width and alignment box; 0: no wrapping
    AutowrapMode autowrap = AutowrapMode::Off;
    HorizontalAlignment align = HorizontalAlignment::Left;
};

struct LaidGlyph {
    char32_t codepoint = 0;
    // Pen position on the line's baseline, relative to the layout's top-left.
    Vector2 position;
    double advance = 0.0;
};

struct TextLine {
    std::vector<LaidGlyph> glyphs;
    double width = 0.0;     // without trailing spaces
    double baseline = 0.0;  // y of the baseline from the layout top
};

struct TextLayout {
    std::vector<TextLine> lines;
    Vector2 size;           // widest line × total height
    double line_height = 0.0;
    int line_count() const { return static_cast<int>(lines.size()); }
};

// Lays out UTF-8 text in lines. Trailing spaces of a wrapped line are not
// counted in its width or alignment.
TextLayout layout_text(const Font& font, std::string_view utf8, const TextLayoutOptions& options);

}  // namespace engine
