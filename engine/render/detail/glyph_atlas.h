#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {
class Font;
}

namespace engine::detail {

// Glyph coverage packed into square single-channel pages on the CPU; a
// backend uploads a page again when its version changes.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // When every page is full the atlas starts over (glyphs are re-rasterised).
    static constexpr int kMaxPages = 8;

    struct Glyph {
        int page = -1;        // -1: nothing to draw (a space)
        Vector2 uv0, uv1;     // texture coordinates of the bitmap
        Vector2 offset;       // pen position at the baseline to the top-left, pixels
        Vector2 size;         // pixels
    };
    struct Page {
        std::vector<uint8_t> coverage;  // kPageSize², rows top to bottom
        uint64_t version = 1;
    };

    const Glyph& get(const Font& font, char32_t c, int size, int outline = 0);
    const std::vector<Page>& pages() const { return pages_; }
    // Bumped when the atlas starts over: every cached glyph quad is stale.
    uint64_t generation() const { return generation_; }

private:
    struct Key {
        uint64_t font;
        uint32_t c;
        uint32_t size_outline;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()(k.font * 1000003u ^ (uint64_t(k.c) << 20) ^ k.size_outline);
        }
    };
    bool place(int w, int h, int& page, int& x, int& y);
    void reset();

    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::vector<Page> pages_;
    // Shelf packing in the last page.
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    uint64_t generation_ = 1;
};

}  // namespace engine::detail
