/*
 * Caches rasterised glyphs and packs their coverage into fixed-size pages, left to right on
 * shelves that stack downwards. A lookup that misses rasterises the glyph, reserves a slot and
 * copies the bitmap in. When the last allowed page is full, everything is dropped and packing
 * starts afresh, so texture coordinates handed out earlier no longer hold.
 */
#include "engine/render/detail/glyph_atlas.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine::detail {

namespace {
constexpr int kPad = 1;  // empty texels around each bitmap against bleeding
}

void GlyphAtlas::reset() {
    glyphs_.clear();
    pages_.clear();
    shelf_x_ = shelf_y_ = shelf_h_ = 0;
    ++generation_;
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
    if (pages_.empty()) pages_.push_back(Page{std::vector<uint8_t>(size_t(kPageSize) * kPageSize, 0), 1});
    if (shelf_x_ + w + 2 * kPad > kPageSize) {
        shelf_y_ += shelf_h_;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + 2 * kPad > kPageSize) {
        if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
        pages_.push_back(Page{std::vector<uint8_t>(size_t(kPageSize) * kPageSize, 0), 1});
        shelf_x_ = shelf_y_ = shelf_h_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = shelf_x_ + kPad;
    y = shelf_y_ + kPad;
    shelf_x_ += w + 2 * kPad;
    shelf_h_ = std::max(shelf_h_, h + 2 * kPad);
    return true;
}

// The returned reference lasts until a later call resets the atlas; plain insertions leave map
// elements where they are.
const GlyphAtlas::Glyph& GlyphAtlas::get(const Font& font, char32_t c, int size, int outline) {
    size = std::clamp(size, 1, 1024);
    outline = std::clamp(outline, 0, 255);
    // The clamp keeps outline within the low 8 bits, so size 16 with outline 2 packs to 4098
    // without clashing.
    const Key key{font.get_instance_id(), static_cast<uint32_t>(c), static_cast<uint32_t>(size << 8 | outline)};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    const GlyphBitmap bmp = font.rasterize(c, size, outline);
    Glyph g;
    g.offset = bmp.offset;
    g.size = Vector2(bmp.width, bmp.height);
    if (bmp.width > 0 && bmp.height > 0) {
        int page = 0, x = 0, y = 0;
        if (!place(bmp.width, bmp.height, page, x, y)) {
            reset();
            // Failing on an emptied atlas means the bitmap is larger than a page. The empty glyph
            // is cached so later lookups need not rasterise it again.
            if (!place(bmp.width, bmp.height, page, x, y)) return glyphs_.emplace(key, Glyph{}).first->second;
        }
        Page& p = pages_[static_cast<size_t>(page)];
        for (int row = 0; row < bmp.height; ++row)
            std::copy_n(bmp.coverage.begin() + static_cast<ptrdiff_t>(row) * bmp.width, bmp.width,
                        p.coverage.begin() + static_cast<ptrdiff_t>(y + row) * kPageSize + x);
        ++p.version;
        g.page = page;
        g.uv0 = Vector2(double(x) / kPageSize, double(y) / kPageSize);
        g.uv1 = Vector2(double(x + bmp.width) / kPageSize, double(y + bmp.height) / kPageSize);
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine::detail
