/*
 * Lays out a 3D label's text in font pixels and turns the result into a local bounding box in
 * metres. The box follows the same alignment, offset and outline settings as the label's fields.
 */
#include "engine/render/label_3d.h"

#include "engine/render/font.h"

namespace engine {

std::shared_ptr<Font> Label3D::get_font() const { return font ? font : Font::get_default(); }

TextLayout Label3D::layout() const {
    auto f = get_font();
    if (!f) return TextLayout();
    TextLayoutOptions o;
    o.font_size = font_size;
    o.line_spacing = line_spacing;
    o.autowrap = autowrap_mode;
    // With wrapping off the width field has no effect.
    o.width = autowrap_mode != AutowrapMode::Off ? width : 0.0;
    o.align = horizontal_alignment;
    return layout_text(*f, text.get(), o);
}

AABB Label3D::get_aabb() const {
    const TextLayout l = layout();
    const double w = l.size.x * pixel_size, h = l.size.y * pixel_size;
    const double pad = outline_size * pixel_size;
    // Centred by default: a text 2 wide spans x from -1 to 1, left-aligned 0 to 2, right-aligned
    // -2 to 0. A positive offset.y moves the box down.
    double x0 = -w * 0.5, y0 = -h * 0.5;
    if (horizontal_alignment == HorizontalAlignment::Left) x0 = 0.0;
    if (horizontal_alignment == HorizontalAlignment::Right) x0 = -w;
    if (vertical_alignment == VerticalAlignment::Top) y0 = -h;
    if (vertical_alignment == VerticalAlignment::Bottom) y0 = 0.0;
    return AABB(Vector3(x0 - pad + offset.x * pixel_size, y0 - pad - offset.y * pixel_size, -pad),
                Vector3(w + 2 * pad, h + 2 * pad, 2 * pad));
}

}  // namespace engine
