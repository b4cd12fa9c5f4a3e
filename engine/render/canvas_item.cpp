/*
 * Records drawing calls as a list of commands and works out what an item inherits from the nodes
 * above it. A queued redraw makes update_draw_commands empty the list and fill it again through
 * draw() and the drawing signal; otherwise the old list stays in use. The draw_* methods append in
 * call order, which is also the painting order. The inherited values are computed on request by
 * walking up the parents, so nothing is cached that a change higher up could make stale.
 */
#include "engine/render/canvas_item.h"

#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

void CanvasItem::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    // Emitted after the flag has changed, so handlers read the new value, and skipped when nothing
    // changed.
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    // The walk begins with this item and passes over plain nodes, so a hidden item above a plain
    // node still hides what is below. It ends at the nearest canvas layer, whose own flag then
    // decides.
    for (const Node* n = this; n; n = n->get_parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            if (!ci->visible_) return false;
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            return layer->visible;
        }
    }
    return true;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        auto* ci = dynamic_cast<const CanvasItem*>(n);
        // A plain node or a canvas layer ends the chain, so items above it don't move this one.
        if (!ci) break;
        // The parent goes on the left so the child's placement applies first: a child at (10, 5)
        // under a parent at (100, 0) ends at (110, 5).
        t = ci->get_transform() * t;
    }
    return t;
}

Color CanvasItem::get_global_modulate() const {
    Color c = modulate * self_modulate;
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        auto* ci = dynamic_cast<const CanvasItem*>(n);
        if (!ci) break;
        // An ancestor's self_modulate is left out. With alpha 0.5 in the parent's modulate, this
        // item's modulate and its self_modulate, the result is 0.125.
        c = c * ci->modulate;
    }
    return c;
}

CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* n = get_parent(); n; n = n->get_parent())
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer;
    return nullptr;
}

void CanvasItem::update_draw_commands() {
    if (!redraw_) return;
    // Cleared before drawing, so a queue_redraw made inside draw() survives and causes another
    // recording next time.
    redraw_ = false;
    commands_.clear();
    draw();
    // Handlers run after draw(), so what they add lies over the item's own drawing.
    drawing.emit();
}

void CanvasItem::draw_rect(const Rect2& rect, const Color& color, bool filled, double width) {
    commands_.emplace_back(canvas_cmd::Rect{rect, color, filled, width});
}

void CanvasItem::draw_rounded_rect(const Rect2& rect, const RoundedRectStyle& style) {
    commands_.emplace_back(canvas_cmd::RoundedRect{rect, style});
}

void CanvasItem::draw_texture_rect(std::shared_ptr<Texture2D> texture, const Rect2& rect, TextureStretch stretch,
                                   const Color& modulate_, bool flip_h, bool flip_v) {
    if (!texture) return;
    // The command shares ownership, which keeps the texture alive while the list holds it. The
    // empty source rect selects the whole texture.
    commands_.emplace_back(canvas_cmd::TextureRect{std::move(texture), rect, modulate_, stretch, Rect2(), flip_h, flip_v});
}

void CanvasItem::draw_texture_rect_region(std::shared_ptr<Texture2D> texture, const Rect2& rect, const Rect2& source,
                                          const Color& modulate_) {
    if (!texture) return;
    commands_.emplace_back(
        canvas_cmd::TextureRect{std::move(texture), rect, modulate_, TextureStretch::Scale, source, false, false});
}

void CanvasItem::draw_nine_patch(std::shared_ptr<Texture2D> texture, const Rect2& rect,
                                 const std::array<double, 4>& margins, const Color& modulate_, const Rect2& source,
                                 bool draw_center) {
    if (!texture) return;
    // The command stores source before margins, unlike the parameter order here.
    commands_.emplace_back(canvas_cmd::NinePatch{std::move(texture), rect, source, margins, modulate_, draw_center});
}

void CanvasItem::draw_line(const Vector2& from, const Vector2& to, const Color& color, double width) {
    commands_.emplace_back(canvas_cmd::Line{from, to, color, width});
}

void CanvasItem::draw_polyline(std::vector<Vector2> points, const Color& color, double width, bool closed) {
    commands_.emplace_back(canvas_cmd::Polyline{std::move(points), color, width, closed});
}

void CanvasItem::draw_colored_polygon(std::vector<Vector2> points, const Color& color) {
    // One colour serves the whole shape: the tessellator uses the first entry when the counts
    // differ.
    commands_.emplace_back(canvas_cmd::Polygon{std::move(points), {color}, {}, nullptr});
}

void CanvasItem::draw_polygon(std::vector<Vector2> points, std::vector<Color> colors, std::vector<Vector2> uvs,
                              std::shared_ptr<Texture2D> texture) {
    commands_.emplace_back(canvas_cmd::Polygon{std::move(points), std::move(colors), std::move(uvs), std::move(texture)});
}

void CanvasItem::draw_circle(const Vector2& center, double radius, const Color& color) {
    commands_.emplace_back(canvas_cmd::Circle{center, radius, color});
}

void CanvasItem::draw_arc(const Vector2& center, double radius, double start_angle, double end_angle, int segments,
                          const Color& color, double width) {
    commands_.emplace_back(canvas_cmd::Arc{center, radius, start_angle, end_angle, segments, color, width});
}

void CanvasItem::draw_text(std::shared_ptr<Font> font, const Vector2& top_left, const std::string& text,
                           const TextLayoutOptions& layout, const Color& color) {
    // Fields not set here keep their defaults, which mean no outline and a fully transparent
    // shadow; draw_text_styled passes a complete command instead. A null font is recorded as it is
    // and replaced by the default font when tessellated.
    canvas_cmd::Text t;
    t.font = std::move(font);
    t.position = top_left;
    t.text = text;
    t.layout = layout;
    t.color = color;
    commands_.emplace_back(std::move(t));
}

void CanvasItem::draw_text_styled(const canvas_cmd::Text& text) { commands_.emplace_back(text); }

}  // namespace engine
