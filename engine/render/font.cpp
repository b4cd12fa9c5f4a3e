/*
 * Turns font files into glyph metrics and coverage bitmaps through FreeType. A load reads the
 * whole file into memory, opens a scalable face on that buffer and hands out a shared font whose
 * queries all go to the one face. That face holds a single active pixel size, so the measuring and
 * drawing calls set the size before they touch a glyph. Size metrics, advances and kernings are
 * remembered in maps, which const queries fill as they go. Rasterizing works on copies of the
 * glyph taken out of the face.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/core/unicode.h"
#include "engine/io/file_system.h"

namespace engine {

// Owns the FreeType library, the face opened in it and the file bytes, so the three live and die
// together.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string bytes;  // FreeType reads the face from this buffer
    // The size last set on the face; -1 matches no clamped size, so the first use always sets one.
    int current_size = -1;
    struct SizeMetrics {
        double ascent = 0, descent = 0;
    };
    // Keyed by the clamped size, so a request for 0 and one for 1 share an entry.
    mutable std::unordered_map<int, SizeMetrics> sizes;
    // Keyed by size in the upper 32 bits and code point in the lower 32.
    mutable std::unordered_map<uint64_t, double> advances;
    // Pairs asked for by text layout; FreeType looks every pair up anew.
    mutable std::unordered_map<uint64_t, double> kernings;

    // The face goes before the library, since closing the library also frees its faces. `bytes` is
    // destroyed after this body, so the face never outlives its buffer.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Must run before each glyph load or kerning lookup, because the face answers for whichever
    // size was set last.
    void use_size(int size) {
        if (size == current_size) return;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        current_size = size;
    }

    // The returned reference stays valid when later sizes are added: unordered_map does not move
    // its elements.
    const SizeMetrics& metrics(int size) {
        auto it = sizes.find(size);
        if (it != sizes.end()) return it->second;
        use_size(size);
        SizeMetrics m;
        // FreeType gives 26.6 fixed point, 64 units to a pixel: 960 becomes 15.0. The descender is
        // negative below the baseline, so it is negated to make descent positive.
        m.ascent = face->size->metrics.ascender / 64.0;
        m.descent = -face->size->metrics.descender / 64.0;
        return sizes.emplace(size, m).first->second;
    }
};

namespace {
// The upper bound of 1024 also keeps a size within the 11 bits get_kerning gives it.
int clamp_size(int size) { return size < 1 ? 1 : (size > 1024 ? 1024 : size); }
}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

const char* Font::system_font_folder() { return "/usr/share/fonts/truetype/dejavu"; }

// Each failure returns after `font` may be half built; dropping the shared pointer lets ~Impl
// release what was opened.
std::shared_ptr<Font> Font::load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = why;
        return nullptr;
    };
    auto bytes = file_system::read(path);
    if (!bytes) return fail("cannot read font file: " + path);
    auto font = std::make_shared<Font>();
    Impl& im = *font->impl_;
    if (FT_Init_FreeType(&im.library) != 0) return fail("FreeType failed to start");
    // Moved into place before the face is opened: FreeType keeps reading from this address, so the
    // string must not change afterwards.
    im.bytes = std::move(*bytes);
    if (FT_New_Memory_Face(im.library, reinterpret_cast<const FT_Byte*>(im.bytes.data()),
                           static_cast<FT_Long>(im.bytes.size()), 0, &im.face) != 0)
        return fail("not a font FreeType can read: " + path);
    // Bitmap-only faces are refused, as they offer only their own fixed sizes.
    if (!FT_IS_SCALABLE(im.face)) return fail("font is not scalable: " + path);
    font->set_path(path);
    return font;
}

std::shared_ptr<Font> Font::get_default() {
    // Loaded once and never changed afterwards.
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // A failed load is remembered as null and not tried again.
    std::call_once(once, [] { font = load(std::string(system_font_folder()) + "/DejaVuSans.ttf"); });
    return font;
}

double Font::get_ascent(int size) const { return impl_->metrics(clamp_size(size)).ascent; }
double Font::get_descent(int size) const { return impl_->metrics(clamp_size(size)).descent; }
double Font::get_height(int size) const {
    const auto& m = impl_->metrics(clamp_size(size));
    return m.ascent + m.descent;
}

// Index 0 is the missing-glyph box.
bool Font::has_char(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

double Font::get_char_advance(char32_t c, int size) const {
    size = clamp_size(size);
    const uint64_t key = (static_cast<uint64_t>(size) << 32) | static_cast<uint64_t>(c);
    auto it = impl_->advances.find(key);
    if (it != impl_->advances.end()) return it->second;
    impl_->use_size(size);
    double adv = 0.0;
    const FT_UInt index = FT_Get_Char_Index(impl_->face, c);
    // A glyph that fails to load counts as 0 wide, and that 0 is cached too.
    if (FT_Load_Glyph(impl_->face, index, FT_LOAD_DEFAULT) == 0) adv = impl_->face->glyph->advance.x / 64.0;
    impl_->advances.emplace(key, adv);
    return adv;
}

double Font::get_kerning(char32_t left, char32_t right, int size) const {
    if (!FT_HAS_KERNING(impl_->face)) return 0.0;
    size = clamp_size(size);
    // Size (11 bits) and two code points (21 bits each) in one key.
    constexpr char32_t code_points = 0x200000;
    // A value of more than 21 bits would spill into its neighbour's bits and collide, so such
    // pairs bypass the cache.
    const bool keyed = left < code_points && right < code_points;
    const uint64_t key = (static_cast<uint64_t>(size) << 42) | (static_cast<uint64_t>(left) << 21) | right;
    if (keyed)
        if (auto it = impl_->kernings.find(key); it != impl_->kernings.end()) return it->second;
    impl_->use_size(size);
    FT_Vector k{0, 0};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &k);
    const double kerning = k.x / 64.0;
    if (keyed) impl_->kernings.emplace(key, kerning);
    return kerning;
}

Vector2 Font::get_string_size(std::string_view utf8, int size, double glyph_spacing) const {
    const std::u32string text = utf8_decode(utf8);
    double w = 0.0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Spacing follows the last glyph as well; kerning is added only between neighbours. Two
        // glyphs of 10 with spacing 1 and kerning -0.5 measure 21.5.
        w += get_char_advance(text[i], size) + glyph_spacing;
        if (i + 1 < text.size()) w += get_kerning(text[i], text[i + 1], size);
    }
    return Vector2(w, get_height(size));
}

namespace {

// Bitmap of a glyph object (consumed).
GlyphBitmap to_bitmap(FT_Glyph glyph) {
    GlyphBitmap out;
    // On success the call frees the old glyph and puts the bitmap in its place; on failure `glyph`
    // is unchanged. Either way the FT_Done_Glyph below has exactly one object to free.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bmp = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& b = bmp->bitmap;
        out.width = static_cast<int>(b.width);
        out.height = static_cast<int>(b.rows);
        // FreeType counts `top` upwards from the baseline, the offset counts down, hence the
        // minus.
        out.offset = Vector2(bmp->left, -bmp->top);
        out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
        for (int y = 0; y < out.height; ++y) {
            // Rows are `pitch` bytes apart, which can be more than the width, so they are copied
            // one at a time.
            const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
            std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
        }
    }
    FT_Done_Glyph(glyph);
    return out;
}

// Coverage of `b` added into `a` (max), `a` being the larger of the two.
void merge_into(GlyphBitmap& a, const GlyphBitmap& b) {
    // Both offsets start at the same pen position: with `a` at (-2, -12) and `b` at (0, -10),
    // pixel (0, 0) of `b` lands on (2, 2) of `a`.
    const int dx = static_cast<int>(b.offset.x - a.offset.x), dy = static_cast<int>(b.offset.y - a.offset.y);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int ax = x + dx, ay = y + dy;
            if (ax < 0 || ay < 0 || ax >= a.width || ay >= a.height) continue;
            uint8_t& dst = a.coverage[static_cast<size_t>(ay) * a.width + ax];
            dst = std::max(dst, b.coverage[static_cast<size_t>(y) * b.width + x]);
        }
}

}  // namespace

GlyphBitmap Font::rasterize(char32_t c, int size, int outline_size) const {
    Impl& im = *impl_;
    im.use_size(clamp_size(size));
    const FT_UInt index = FT_Get_Char_Index(im.face, c);
    // Embedded bitmaps are skipped so that the glyph arrives as an outline, which the stroker
    // needs.
    if (FT_Load_Glyph(im.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return {};
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(im.face->glyph, &glyph) != 0) return {};
    if (outline_size <= 0 || glyph->format != FT_GLYPH_FORMAT_OUTLINE) return to_bitmap(glyph);

    // The stroke covers both sides of the contour; with the filled glyph it
    // is the glyph grown by the outline size.
    FT_Glyph fill = nullptr;
    // Stroking replaces `glyph`, so the filled shape is copied first.
    if (FT_Glyph_Copy(glyph, &fill) != 0) return to_bitmap(glyph);
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(im.library, &stroker) == 0) {
        // The radius is 26.6 fixed point: an outline of 2 pixels is 128.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline_size) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_Stroke(&glyph, stroker, 1);
        FT_Stroker_Done(stroker);
    }
    GlyphBitmap out = to_bitmap(glyph);
    merge_into(out, to_bitmap(fill));
    return out;
}

}  // namespace engine
