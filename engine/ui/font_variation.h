#pragma once

#include <memory>
#include <utility>

namespace engine {

class Font;

// A face as themes hand it out: a font with extra pixels after every glyph.
// Themes hold these so a type variation can space a shared face differently.
class FontVariation {
public:
    FontVariation() = default;
    explicit FontVariation(std::shared_ptr<Font> base, double spacing = 0.0)
        : base_font(std::move(base)), spacing_glyph(spacing) {}

    static std::shared_ptr<FontVariation> of(std::shared_ptr<Font> base, double spacing = 0.0) {
        return std::make_shared<FontVariation>(std::move(base), spacing);
    }

    std::shared_ptr<Font> base_font;  // null: nothing is drawn or measured
    double spacing_glyph = 0.0;
};

}  // namespace engine
