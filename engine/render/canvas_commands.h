#pragma once

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/rect2.h"
#include "engine/render/text_layout.h"

namespace engine {

class Font;
class Texture2D;

enum class TextureStretch : uint8_t {
    Scale,              // fill the rect
    Tile,               // repeat at the texture's size
    Keep,               // texture size at the top-left
    KeepCentered,       // texture size, centred
    KeepAspect,         // fit inside, top-left
    KeepAspectCentered, // fit inside, centred
    KeepAspectCovered,  // cover the rect, centred, cropped
};

// A rectangle with rounded corners, a border per side and a soft shadow.
struct RoundedRectStyle {
    Color bg_color{0.6, 0.6, 0.6, 1.0};
    bool draw_center = true;
    // Corner radii: top-left, top-right, bottom-right, bottom-left.
    std::array<double, 4> corner_radius{0, 0, 0, 0};
    int corner_detail = 8;  // segments per corner
    // Border widths: left, top, right, bottom.
    std::array<double, 4> border_width{0, 0, 0, 0};
    Color border_color{0.8, 0.8, 0.8, 1.0};
    // The border grows outward from the rect instead of inward.
    bool border_blend = false;
    Color shadow_color{0, 0, 0, 0.6};
    double shadow_size = 0.0;
    Vector2 shadow_offset;
    // A one-pixel feathered edge against aliasing.
    bool anti_aliased = true;
};

namespace canvas_cmd {
struct Rect { Rect2 rect; Color color; bool filled = true; double width = 1.0; };
struct RoundedRect { Rect2 rect; RoundedRectStyle style; };
struct TextureRect {
    std::shared_ptr<Texture2D> texture;
    Rect2 rect;
    Color modulate;
    TextureStretch stretch = TextureStretch::Scale;
    Rect2 source;  // texture pixels; zero size: the whole texture
    bool flip_h = false, flip_v = false;
};
struct NinePatch {
    std::shared_ptr<Texture2D> texture;
    Rect2 rect;
    Rect2 source;                    // zero size: the whole texture
    std::array<double, 4> margins;   // left, top, right, bottom, texture pixels
    Color modulate;
    bool draw_center = true;
};
struct Line { Vector2 from, to; Color color; double width = 1.0; };
struct Polyline { std::vector<Vector2> points; Color color; double width = 1.0; bool closed = false; };
struct Polygon { std::vector<Vector2> points; std::vector<Color> colors; std::vector<Vector2> uvs;
                 std::shared_ptr<Texture2D> texture; };
struct Circle { Vector2 center; double radius = 1.0; Color color; };
struct Arc { Vector2 center; double radius = 1.0; double start = 0.0, end = 0.0; int segments = 16;
             Color color; double width = 1.0; };
struct Text {
    std::shared_ptr<Font> font;
    Vector2 position;  // top-left of the text box
    std::string text;
    TextLayoutOptions layout;
    Color color{1, 1, 1, 1};
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};
    Vector2 shadow_offset{1, 1};
    int shadow_outline_size = 0;
};
}  // namespace canvas_cmd

using CanvasCommand = std::variant<canvas_cmd::Rect, canvas_cmd::RoundedRect, canvas_cmd::TextureRect,
                                   canvas_cmd::NinePatch, canvas_cmd::Line, canvas_cmd::Polyline,
                                   canvas_cmd::Polygon, canvas_cmd::Circle, canvas_cmd::Arc, canvas_cmd::Text>;

}  // namespace engine
