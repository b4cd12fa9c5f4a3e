#include "engine/ui/style_box.h"

#include "engine/render/canvas_item.h"
#include "engine/render/texture.h"

namespace engine {

Vector2 StyleBox::get_minimum_size() const {
    return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    const Vector2 offset = get_offset();
    return {rect.position + offset, (rect.size - get_minimum_size()).max(Vector2())};
}

namespace {
Rect2 expanded(const Rect2& r, const std::array<double, 4>& m) {
    return {r.position - Vector2(m[SIDE_LEFT], m[SIDE_TOP]),
            r.size + Vector2(m[SIDE_LEFT] + m[SIDE_RIGHT], m[SIDE_TOP] + m[SIDE_BOTTOM])};
}
}  // namespace

void StyleBoxFlat::draw(CanvasItem& canvas, const Rect2& rect) const {
    RoundedRectStyle s;
    s.bg_color = bg_color;
    s.draw_center = draw_center;
    s.corner_radius = corner_radius;
    s.corner_detail = corner_detail;
    s.border_width = border_width;
    s.border_color = border_color;
    s.border_blend = border_blend;
    s.shadow_color = shadow_color;
    s.shadow_size = shadow_size;
    s.shadow_offset = shadow_offset;
    s.anti_aliased = anti_aliasing;
    canvas.draw_rounded_rect(expanded(rect, expand_margin), s);
}

void StyleBoxTexture::draw(CanvasItem& canvas, const Rect2& rect) const {
    if (!texture) return;
    canvas.draw_nine_patch(texture, expanded(rect, expand_margin), texture_margin, modulate_color, region_rect,
                           draw_center);
}

}  // namespace engine
