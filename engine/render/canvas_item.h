#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/node.h"

namespace engine {

class ShaderMaterial;
class CanvasLayer;

// A node drawn on the 2D canvas, in tree order (children over their
// parent). Its drawing is a list of commands recorded by draw() (override
// it, or connect to `drawing`) when a redraw was queued. The draw_* calls
// are meant for inside draw(); elsewhere they append to the current list.
class CanvasItem : public Node {
public:
    using Node::Node;

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Inside a tree, and this item and its CanvasItem ancestors are visible
    // (and the canvas layer holding it).
    bool is_visible_in_tree() const;

    // Multiplies this item and its children.
    Color modulate{1, 1, 1, 1};
    // Multiplies this item only.
    Color self_modulate{1, 1, 1, 1};
    // Draws this item's commands with a canvas-kind shader material.
    std::shared_ptr<ShaderMaterial> material;

    // Placement relative to the parent item (identity here; Node2D and the
    // interface controls place themselves).
    virtual Transform2D get_transform() const { return Transform2D(); }
    // Through the CanvasItem ancestors up to the canvas layer (not included).
    Transform2D get_global_transform() const;
    // Modulate of the ancestors times this item's, and self_modulate.
    Color get_global_modulate() const;
    // The canvas layer above, or null for the viewport's default layer 0.
    CanvasLayer* get_canvas_layer() const;
    // A rect in local coordinates that this item and its descendants are cut
    // to when drawn; false when nothing is cut.
    virtual bool get_clip_rect(Rect2& local) const { return false; }

    void queue_redraw() { redraw_ = true; }
    bool is_redraw_queued() const { return redraw_; }
    // Re-records the commands when a redraw is queued (the renderer calls it).
    void update_draw_commands();
    const std::vector<CanvasCommand>& get_draw_commands() const { return commands_; }

    void draw_rect(const Rect2& rect, const Color& color, bool filled = true, double width = 1.0);
    void draw_rounded_rect(const Rect2& rect, const RoundedRectStyle& style);
    void draw_texture_rect(std::shared_ptr<Texture2D> texture, const Rect2& rect,
                           TextureStretch stretch = TextureStretch::Scale, const Color& modulate = Color(1, 1, 1, 1),
                           bool flip_h = false, bool flip_v = false);
    void draw_texture_rect_region(std::shared_ptr<Texture2D> texture, const Rect2& rect, const Rect2& source,
                                  const Color& modulate = Color(1, 1, 1, 1));
    void draw_nine_patch(std::shared_ptr<Texture2D> texture, const Rect2& rect, const std::array<double, 4>& margins,
                         const Color& modulate = Color(1, 1, 1, 1), const Rect2& source = Rect2(),
                         bool draw_center = true);
    void draw_line(const Vector2& from, const Vector2& to, const Color& color, double width = 1.0);
    void draw_polyline(std::vector<Vector2> points, const Color& color, double width = 1.0, bool closed = false);
    void draw_colored_polygon(std::vector<Vector2> points, const Color& color);
    void draw_polygon(std::vector<Vector2> points, std::vector<Color> colors, std::vector<Vector2> uvs = {},
                      std::shared_ptr<Texture2D> texture = nullptr);
    void draw_circle(const Vector2& center, double radius, const Color& color);
    void draw_arc(const Vector2& center, double radius, double start_angle, double end_angle, int segments,
                  const Color& color, double width = 1.0);
    // Text whose box starts at `top_left` (not the baseline).
    void draw_text(std::shared_ptr<Font> font, const Vector2& top_left, const std::string& text,
                   const TextLayoutOptions& layout, const Color& color = Color(1, 1, 1, 1));
    void draw_text_styled(const canvas_cmd::Text& text);
    void clear_draw_commands() { commands_.clear(); }

    Signal<> drawing;
    Signal<> visibility_changed;

protected:
    virtual void draw() {}
    void enter_tree() override { queue_redraw(); }

private:
    std::vector<CanvasCommand> commands_;
    bool visible_ = true;
    bool redraw_ = true;
};

// A canvas item with position, rotation (radians) and scale.
class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

    Vector2 position;
    double rotation = 0.0;
    Vector2 scale{1.0, 1.0};

    Transform2D get_transform() const override { return Transform2D::from_parts(rotation, scale, position); }
};

// A separate canvas drawn over the 3D view, ordered by `layer` (lower first;
// the viewport's own items are layer 0; equal layers keep tree order).
class CanvasLayer : public Node {
public:
    using Node::Node;

    int layer = 1;
    bool visible = true;
    Vector2 offset;
    double rotation = 0.0;
    Vector2 scale{1.0, 1.0};

    Transform2D get_transform() const { return Transform2D::from_parts(rotation, scale, offset); }
    void show() { visible = true; }
    void hide() { visible = false; }
};

}  // namespace engine
