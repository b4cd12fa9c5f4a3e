#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/render_resource.h"

namespace engine {

// Coverage bitmap of one glyph, for the backends' atlases.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Pen position at the baseline to the bitmap's top-left corner, pixels (y down).
    Vector2 offset;
    std::vector<uint8_t> coverage;  // width * height, 0..255
};

// A TrueType/OpenType face read with FreeType. Metrics are in pixels for a
// font size in pixels; sizes below 1 are taken as 1.
class Font : public RenderResource {
public:
    Font();
    ~Font() override;

    // Null on failure, with the reason in *error when given.
    static std::shared_ptr<Font> load(const std::string& path, std::string* error = nullptr);
    // DejaVu Sans from the system fonts folder, loaded once; null when missing.
    static std::shared_ptr<Font> get_default();
    // Folder of the DejaVu faces (fonts-dejavu-core and -extra).
    static const char* system_font_folder();

    double get_ascent(int size) const;
    double get_descent(int size) const;
    // Ascent + descent: the distance between baselines of two lines.
    double get_height(int size) const;
    // Horizontal advance of one code point (the missing-glyph box for unknown ones).
    double get_char_advance(char32_t c, int size) const;
    double get_kerning(char32_t left, char32_t right, int size) const;
    bool has_char(char32_t c) const;
    // Width of one line (newlines are not interpreted) and the font height.
    Vector2 get_string_size(std::string_view utf8, int size, double glyph_spacing = 0.0) const;

    // Grey-level raster of a glyph; with outline_size > 0, the glyph's outline
    // grown by that many pixels (filled), for drawing under the glyph.
    GlyphBitmap rasterize(char32_t c, int size, int outline_size = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
