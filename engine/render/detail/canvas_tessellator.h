#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/detail/frame_data.h"
#include "engine/render/transform_2d.h"

namespace engine {
class ShaderMaterial;
}

namespace engine::detail {

class GlyphAtlas;

// Turns canvas commands into triangles of FrameData::canvas, merging runs
// that share a texture and material into one batch.
class CanvasTessellator {
public:
    CanvasTessellator(FrameData& out, GlyphAtlas& atlas) : out_(out), atlas_(atlas) {}

    // The commands that follow are placed by `xform` (canvas units to window
    // pixels), tinted by `modulate` and drawn with `material` (may be null).
    // `pixel_scale` is window pixels per canvas unit, for crisp text.
    // With `clipped`, window pixels outside `clip` are not drawn.
    void begin_item(const Transform2D& xform, const Color& modulate, const ShaderMaterial* material,
                    double pixel_scale, bool clipped = false, const Rect2& clip = Rect2());
    void add(const CanvasCommand& command);

private:
    void use(const Texture2D* texture, int atlas_page, const Rect2& rect);
    void vertex(const Vector2& p, const Vector2& uv, const Color& c);
    void triangle(const Vector2& a, const Vector2& b, const Vector2& c, const Color& color);
    void quad(const Vector2 p[4], const Vector2 uv[4], const Color& color);
    void rect(const Rect2& r, const Rect2& uv, const Color& color);
    void strip(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, const Color& c_outer,
               const Color& c_inner, bool closed);
    void fan(const std::vector<Vector2>& points, const Color& color);
    void thick_line(const Vector2& a, const Vector2& b, const Color& color, double width);

    void draw(const canvas_cmd::Rect& c);
    void draw(const canvas_cmd::RoundedRect& c);
    void draw(const canvas_cmd::TextureRect& c);
    void draw(const canvas_cmd::NinePatch& c);
    void draw(const canvas_cmd::Line& c);
    void draw(const canvas_cmd::Polyline& c);
    void draw(const canvas_cmd::Polygon& c);
    void draw(const canvas_cmd::Circle& c);
    void draw(const canvas_cmd::Arc& c);
    void draw(const canvas_cmd::Text& c);

    FrameData& out_;
    GlyphAtlas& atlas_;
    Transform2D xform_;
    Color modulate_{1, 1, 1, 1};
    const ShaderMaterial* material_ = nullptr;
    bool clipped_ = false;
    Rect2 clip_;
    double pixel_scale_ = 1.0;
    // Canvas units per window pixel along the item's axes, for hairlines.
    double unit_ = 1.0;
};

}  // namespace engine::detail
