#pragma once

#include <array>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/rect2.h"

namespace engine {

class CanvasItem;
class Texture2D;

enum Side : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner : int { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };

// How a control's face is drawn, and how far its content sits from the edges.
class StyleBox {
public:
    virtual ~StyleBox() = default;

    // Content margins per side; a negative value takes the box's own margin
    // (border width of a flat box, patch margin of a textured one).
    std::array<double, 4> content_margin{-1, -1, -1, -1};

    void set_content_margin(Side side, double margin) { content_margin[side] = margin; }
    void set_content_margin_all(double margin) { content_margin = {margin, margin, margin, margin}; }
    double get_margin(Side side) const {
        return content_margin[side] >= 0.0 ? content_margin[side] : default_margin(side);
    }
    // Left + right, top + bottom.
    Vector2 get_minimum_size() const;
    // Left, top.
    Vector2 get_offset() const { return {get_margin(SIDE_LEFT), get_margin(SIDE_TOP)}; }
    // `rect` shrunk by the content margins.
    Rect2 content_rect(const Rect2& rect) const;

    virtual void draw(CanvasItem& canvas, const Rect2& rect) const {}

protected:
    virtual double default_margin(Side side) const { return 0.0; }
};

// Draws nothing; only margins.
class StyleBoxEmpty : public StyleBox {};

// A filled rectangle with a border per side, rounded corners and a shadow.
class StyleBoxFlat : public StyleBox {
public:
    Color bg_color{0.6, 0.6, 0.6, 1.0};
    bool draw_center = true;
    std::array<double, 4> border_width{0, 0, 0, 0};  // per Side
    Color border_color{0.8, 0.8, 0.8, 1.0};
    bool border_blend = false;
    std::array<double, 4> corner_radius{0, 0, 0, 0};  // per Corner
    int corner_detail = 8;
    // Grows the drawn face past the control's rect, per Side.
    std::array<double, 4> expand_margin{0, 0, 0, 0};
    Color shadow_color{0, 0, 0, 0.6};
    double shadow_size = 0.0;
    Vector2 shadow_offset;
    bool anti_aliasing = true;

    void set_border_width_all(double w) { border_width = {w, w, w, w}; }
    void set_corner_radius_all(double r) { corner_radius = {r, r, r, r}; }
    void set_expand_margin_all(double m) { expand_margin = {m, m, m, m}; }

    void draw(CanvasItem& canvas, const Rect2& rect) const override;

protected:
    double default_margin(Side side) const override { return border_width[side]; }
};

// A nine-patch of a texture: the margins keep their size, the rest stretches.
class StyleBoxTexture : public StyleBox {
public:
    std::shared_ptr<Texture2D> texture;
    std::array<double, 4> texture_margin{0, 0, 0, 0};  // per Side, texture pixels
    std::array<double, 4> expand_margin{0, 0, 0, 0};
    Rect2 region_rect;  // zero size: the whole texture
    Color modulate_color{1, 1, 1, 1};
    bool draw_center = true;

    void set_texture_margin_all(double m) { texture_margin = {m, m, m, m}; }

    void draw(CanvasItem& canvas, const Rect2& rect) const override;

protected:
    double default_margin(Side side) const override { return texture_margin[side]; }
};

}  // namespace engine
