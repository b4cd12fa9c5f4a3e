/*
 * Turns recorded canvas commands into a plain triangle list, cut into batches that share texture,
 * atlas page, material and clip. begin_item sets the state for an item and must come before add,
 * which sends each command to its draw overload. An overload first calls use to pick or open a
 * batch, then emits shapes through helpers that end in vertex, where the transform and modulate
 * are applied. Commands come out in the order they arrive, so later ones paint over earlier ones.
 */
#include "engine/render/detail/canvas_tessellator.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/math/math_util.h"
#include "engine/render/detail/glyph_atlas.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine::detail {

namespace {

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
Vector2 perp(const Vector2& v) { return Vector2(-v.y, v.x); }

// The corners' unit directions for `detail` segments, computed once: the HUD
// asks for the same few counts every frame.
const std::vector<Vector2>& corner_directions(int detail) {
    // One set per thread, so no lock is needed. The returned reference holds until a call with a
    // new count, which may move the tables; rounded_outline finishes with it before that can
    // happen.
    thread_local std::vector<std::pair<int, std::vector<Vector2>>> tables;
    for (const auto& [n, table] : tables)
        if (n == detail) return table;
    // With y down, PI points left and 1.5 PI points up, so the first quarter runs from the left
    // side to the top of the top-left corner, and the others follow clockwise on screen.
    const double start[4] = {math::PI, math::PI * 1.5, 0.0, math::PI * 0.5};
    std::vector<Vector2> table;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= detail; ++i) {
            // Both ends of the quarter are included, giving detail + 1 directions per corner, 36
            // in total for 8 segments. The detail must be at least 1 because it divides here.
            const double a = start[k] + math::PI * 0.5 * i / detail;
            table.emplace_back(std::cos(a), std::sin(a));
        }
    return tables.emplace_back(detail, std::move(table)).second;
}

// Outline of a rounded rectangle grown by `grow` (negative shrinks), with
// the same number of points for any growth so rings can be stitched.
std::vector<Vector2> rounded_outline(const Rect2& r, const std::array<double, 4>& radius, int detail, double grow) {
    std::vector<Vector2> pts;
    pts.reserve(static_cast<size_t>(4 * (detail + 1)));
    const std::vector<Vector2>& directions = corner_directions(detail);
    // No radius may exceed half the shorter side, or neighbouring arcs would cross: a radius of 30
    // on a 100 by 20 rect becomes 10.
    const double limit = std::min(r.size.x, r.size.y) * 0.5;
    const Vector2 lo = r.position, hi = r.get_end();
    // Corners: top-left, top-right, bottom-right, bottom-left (y down).
    const Vector2 centres[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const Vector2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        // The inner max keeps the upper bound from dropping below zero, which std::clamp does not
        // allow.
        const double rad = std::clamp(radius[k], 0.0, std::max(0.0, limit));
        const Vector2 c = centres[k] + inward[k] * rad;
        // Growth changes the radius around a fixed centre, so radius 10 grown by 4 gives a
        // concentric arc of 14.
        const double rr = std::max(0.0, rad + grow);
        // A sharp corner grows as a square corner.
        const Vector2 base = rad > 0.0 ? c : centres[k] - inward[k] * grow;
        // A sharp corner repeats one point detail + 1 times, so the point count stays the same and
        // rings still pair up by index. At (0, 0) grown by 4, that point is (-4, -4).
        for (int i = 0; i <= detail; ++i)
            pts.push_back(base + directions[static_cast<size_t>(k * (detail + 1) + i)] * (rad > 0.0 ? rr : 0.0));
    }
    return pts;
}

}  // namespace

void CanvasTessellator::begin_item(const Transform2D& xform, const Color& modulate, const ShaderMaterial* material,
                                   double pixel_scale, bool clipped, const Rect2& clip) {
    xform_ = xform;
    clipped_ = clipped;
    clip_ = clip;
    modulate_ = modulate;
    material_ = material;
    pixel_scale_ = pixel_scale > 0.0 ? pixel_scale : 1.0;
    const double det = std::abs(xform.determinant());
    // The local length that covers one unit after the transform, taken from its area scale:
    // doubling both axes gives a determinant of 4 and a unit of 0.5. A collapsed transform falls
    // back to 1 to avoid dividing by zero.
    unit_ = det > 0.0 ? 1.0 / std::sqrt(det) : 1.0;
}

void CanvasTessellator::use(const Texture2D* texture, int atlas_page, const Rect2& rect) {
    const Vector2 a = xform_.xform(rect.position), b = xform_.xform(rect.get_end());
    // Taking the minimum and the absolute difference keeps the size positive when the transform
    // mirrors or the rect itself has a negative size.
    const Vector2 rp(std::min(a.x, b.x), std::min(a.y, b.y));
    const Vector2 rs(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (!out_.canvas.empty()) {
        // Only the last batch may be extended; joining an earlier one would change what paints
        // over what.
        CanvasBatch& last = out_.canvas.back();
        // The clip rect matters only while clipping is on, so differing leftovers don't split a
        // batch.
        const bool same = last.texture == texture && last.atlas_page == atlas_page && last.material == material_ &&
                          last.clipped == clipped_ && (!clipped_ || (last.clip.position == clip_.position &&
                                                                     last.clip.size == clip_.size));
        // A shader rectangle keeps its own rect for UV and SCREEN_UV.
        if (same && (!material_ || (last.rect_position == rp && last.rect_size == rs))) return;
    }
    CanvasBatch batch;
    // Vertices are appended in sequence, so a batch is fully described by this start and its
    // count. It refers to the texture and material by plain pointer, so both must outlive its use.
    batch.first_vertex = static_cast<uint32_t>(out_.canvas_vertices.size());
    batch.texture = texture;
    batch.atlas_page = atlas_page;
    batch.material = material_;
    batch.rect_position = rp;
    batch.rect_size = rs;
    batch.clipped = clipped_;
    batch.clip = clip_;
    out_.canvas.push_back(batch);
}

void CanvasTessellator::vertex(const Vector2& p, const Vector2& uv, const Color& c) {
    const Vector2 w = xform_.xform(p);
    // Colour is multiplied here, once per vertex, so the callers pass the command's own colour
    // without the item's modulate.
    const Color m = c * modulate_;
    out_.canvas_vertices.push_back(CanvasVertex{float(w.x), float(w.y), float(uv.x), float(uv.y), float(m.r),
                                                float(m.g), float(m.b), float(m.a)});
    // Counts toward the newest batch, which is why use must have run before the first vertex.
    ++out_.canvas.back().vertex_count;
}

void CanvasTessellator::triangle(const Vector2& a, const Vector2& b, const Vector2& c, const Color& color) {
    // Flat shapes carry a zero uv, as they have no texture to sample.
    vertex(a, Vector2(), color);
    vertex(b, Vector2(), color);
    vertex(c, Vector2(), color);
}

void CanvasTessellator::quad(const Vector2 p[4], const Vector2 uv[4], const Color& color) {
    // p in order: top-left, top-right, bottom-right, bottom-left.
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i], uv[i], color);
}

// A uv rect of negative size is fine: its end then lies before its start and the image comes out
// mirrored, which the flips rely on.
void CanvasTessellator::rect(const Rect2& r, const Rect2& uv, const Color& color) {
    const Vector2 p[4] = {r.position, {r.get_end().x, r.position.y}, r.get_end(), {r.position.x, r.get_end().y}};
    const Vector2 t[4] = {uv.position, {uv.get_end().x, uv.position.y}, uv.get_end(), {uv.position.x, uv.get_end().y}};
    quad(p, t, color);
}

void CanvasTessellator::strip(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
                              const Color& c_outer, const Color& c_inner, bool closed) {
    // Points are paired by index, so both rings must be built with the same detail and corner
    // order.
    const size_t n = std::min(outer.size(), inner.size());
    // A closed ring has as many segments as points, an open one has one fewer. The zero test stops
    // the unsigned subtraction from wrapping.
    const size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        // The remainder joins the last point back to the first in a closed ring.
        const size_t j = (i + 1) % n;
        vertex(outer[i], Vector2(), c_outer);
        vertex(outer[j], Vector2(), c_outer);
        vertex(inner[j], Vector2(), c_inner);
        vertex(outer[i], Vector2(), c_outer);
        vertex(inner[j], Vector2(), c_inner);
        vertex(inner[i], Vector2(), c_inner);
    }
}

void CanvasTessellator::fan(const std::vector<Vector2>& points, const Color& color) {
    // Gives n - 2 triangles around the first point and none for fewer than three points. Writing i
    // + 1 < size avoids the wrap that size - 1 would have on an empty list.
    for (size_t i = 1; i + 1 < points.size(); ++i) triangle(points[0], points[i], points[i + 1], color);
}

void CanvasTessellator::thick_line(const Vector2& a, const Vector2& b, const Color& color, double width) {
    const Vector2 d = b - a;
    // Equal ends have no direction to build a side from, so nothing is drawn.
    if (d.length_squared() <= 0.0) return;
    // Width 0 or less: a hairline of one window pixel.
    const double w = width > 0.0 ? width : unit_;
    // Half the width goes to either side: a line from (0, 0) to (10, 0) with width 2 covers y from
    // -1 to 1.
    const Vector2 n = perp(d.normalized()) * (w * 0.5);
    const Vector2 p[4] = {a + n, b + n, b - n, a - n};
    const Vector2 uv[4] = {};
    quad(p, uv, color);
}

void CanvasTessellator::add(const CanvasCommand& command) {
    // The overload is chosen at compile time for each alternative, so a new command type needs its
    // own draw before this builds.
    std::visit([this](const auto& c) { draw(c); }, command);
}

void CanvasTessellator::draw(const canvas_cmd::Rect& c) {
    // Neither a texture nor an atlas page, so the batch is plain colour.
    use(nullptr, -1, c.rect);
    if (c.filled) {
        rect(c.rect, Rect2(), c.color);
        return;
    }
    const double w = c.width > 0.0 ? c.width : unit_;
    const Rect2& r = c.rect;
    // The outline lies inside the rect. The side bars run between the top and bottom bars, so a
    // translucent colour isn't laid twice in the corners: at 100 by 50 with width 2 the sides are
    // 46 high.
    rect(Rect2(r.position, Vector2(r.size.x, w)), Rect2(), c.color);
    rect(Rect2(r.position.x, r.get_end().y - w, r.size.x, w), Rect2(), c.color);
    rect(Rect2(r.position.x, r.position.y + w, w, r.size.y - 2 * w), Rect2(), c.color);
    rect(Rect2(r.get_end().x - w, r.position.y + w, w, r.size.y - 2 * w), Rect2(), c.color);
}

void CanvasTessellator::draw(const canvas_cmd::RoundedRect& c) {
    const RoundedRectStyle& s = c.style;
    // Keeps the detail at 1 or more for the division in corner_directions and bounds the number of
    // points.
    const int detail = std::clamp(s.corner_detail, 1, 32);
    Rect2 r = c.rect;
    // The batch rect is widened to take in the shadow at its offset.
    use(nullptr, -1, r.grow(s.shadow_size + std::max(std::abs(s.shadow_offset.x), std::abs(s.shadow_offset.y))));
    // A feathered edge of about one window pixel.
    const double feather = s.anti_aliased ? unit_ : 0.0;
    auto transparent = [](Color col) {
        col.a = 0.0;
        return col;
    };
    // Drawn first so the body covers it. The core is solid, and the ring around it fades to zero
    // alpha over shadow_size.
    if (s.shadow_size > 0.0 && s.shadow_color.a > 0.0) {
        const Rect2 sr(r.position + s.shadow_offset, r.size);
        const std::vector<Vector2> core = rounded_outline(sr, s.corner_radius, detail, 0.0);
        const std::vector<Vector2> edge = rounded_outline(sr, s.corner_radius, detail, s.shadow_size);
        fan(core, s.shadow_color);
        strip(edge, core, transparent(s.shadow_color), s.shadow_color, true);
    }
    const std::array<double, 4>& bw = s.border_width;  // left, top, right, bottom
    const bool border = (bw[0] > 0 || bw[1] > 0 || bw[2] > 0 || bw[3] > 0) && s.border_color.a > 0.0;
    // Growing the rect by the border widths makes the inner rect below come out as the original
    // one: 100 by 40 with borders of 2 grows to 104 by 44.
    if (border && s.border_blend) r = Rect2(r.position - Vector2(bw[0], bw[1]), r.size + Vector2(bw[0] + bw[2], bw[1] + bw[3]));
    const std::vector<Vector2> outer = rounded_outline(r, s.corner_radius, detail, 0.0);
    if (!border) {
        if (!s.draw_center) return;
        // The fill is solid up to the outline; the feather ring then fades outside it, keeping the
        // same colour so only alpha changes.
        fan(outer, s.bg_color);
        if (feather > 0.0)
            strip(rounded_outline(r, s.corner_radius, detail, feather), outer, transparent(s.bg_color), s.bg_color,
                  true);
        return;
    }
    // Borders wider than the rect leave an inner size of zero, not a negative one.
    const Rect2 in(r.position + Vector2(bw[0], bw[1]),
                   Vector2(std::max(0.0, r.size.x - bw[0] - bw[2]), std::max(0.0, r.size.y - bw[1] - bw[3])));
    // The inner curve loses the wider of the two borders meeting at the corner: radius 10 with
    // borders 2 and 4 leaves 6. Once a border is as wide as the radius, the inner corner is sharp.
    const std::array<double, 4> inner_radius = {
        std::max(0.0, s.corner_radius[0] - std::max(bw[0], bw[1])), std::max(0.0, s.corner_radius[1] - std::max(bw[2], bw[1])),
        std::max(0.0, s.corner_radius[2] - std::max(bw[2], bw[3])), std::max(0.0, s.corner_radius[3] - std::max(bw[0], bw[3]))};
    const std::vector<Vector2> inner = rounded_outline(in, inner_radius, detail, 0.0);
    // The fill stops at the inner outline, so the border is not drawn over it and a translucent
    // border shows no background colour beneath.
    if (s.draw_center) fan(inner, s.bg_color);
    strip(outer, inner, s.border_color, s.border_color, true);
    if (feather > 0.0)
        strip(rounded_outline(r, s.corner_radius, detail, feather), outer, transparent(s.border_color), s.border_color,
              true);
}

void CanvasTessellator::draw(const canvas_cmd::TextureRect& c) {
    // Empty textures stop here because the sizes are divisors below.
    if (!c.texture || c.texture->get_width() <= 0 || c.texture->get_height() <= 0) return;
    const Vector2 tex(c.texture->get_width(), c.texture->get_height());
    Rect2 src = c.source.size.x > 0 && c.source.size.y > 0 ? c.source : Rect2(Vector2(), tex);
    Rect2 dst = c.rect;
    Rect2 uv(src.position / tex, src.size / tex);
    const Vector2 size = src.size;
    switch (c.stretch) {
        case TextureStretch::Scale: break;
        // The uv size counts repeats: a 96 wide rect with a whole 32 texel texture gets a uv width
        // of 3.
        case TextureStretch::Tile: uv.size = Vector2(dst.size.x / size.x, dst.size.y / size.y) * (src.size / tex); break;
        case TextureStretch::Keep: dst.size = size; break;
        case TextureStretch::KeepCentered: dst = Rect2(c.rect.position + (c.rect.size - size) * 0.5, size); break;
        case TextureStretch::KeepAspect:
        case TextureStretch::KeepAspectCentered: {
            // The smaller ratio fits both sides. A 64 by 64 texture in a 100 by 50 rect scales by
            // 0.78 to 50 by 50, and centring moves it right by 25.
            const double k = std::min(c.rect.size.x / size.x, c.rect.size.y / size.y);
            dst.size = size * k;
            if (c.stretch == TextureStretch::KeepAspectCentered)
                dst.position = c.rect.position + (c.rect.size - dst.size) * 0.5;
            break;
        }
        case TextureStretch::KeepAspectCovered: {
            // The larger ratio fills both sides and the excess is cropped through the uv, leaving
            // the rect alone. With the same sizes the factor is 1.56, so 64 by 32 texels are seen,
            // starting at row 16.
            const double k = std::max(c.rect.size.x / size.x, c.rect.size.y / size.y);
            const Vector2 seen = c.rect.size / k;  // texels that fit
            const Vector2 start = src.position + (size - seen) * 0.5;
            uv = Rect2(start / tex, seen / tex);
            break;
        }
    }
    // The uv starts at its far edge and runs back. Done after the stretch so it mirrors whatever
    // part was chosen.
    if (c.flip_h) uv = Rect2(uv.position.x + uv.size.x, uv.position.y, -uv.size.x, uv.size.y);
    if (c.flip_v) uv = Rect2(uv.position.x, uv.position.y + uv.size.y, uv.size.x, -uv.size.y);
    // Called once the target is final, because the batch records this rect.
    use(c.texture.get(), -1, dst);
    rect(dst, uv, c.modulate);
}

void CanvasTessellator::draw(const canvas_cmd::NinePatch& c) {
    if (!c.texture || c.texture->get_width() <= 0 || c.texture->get_height() <= 0) return;
    const Vector2 tex(c.texture->get_width(), c.texture->get_height());
    const Rect2 src = c.source.size.x > 0 && c.source.size.y > 0 ? c.source : Rect2(Vector2(), tex);
    const double l = c.margins[0], t = c.margins[1], rr = c.margins[2], b = c.margins[3];
    // Margins shrink together when the rect is smaller than them.
    const double kx = l + rr > c.rect.size.x && l + rr > 0 ? c.rect.size.x / (l + rr) : 1.0;
    // Margins of 20 and 20 in a 30 high rect scale by 0.75 to 15 each, which leaves a middle row
    // of zero height that the loop skips.
    const double ky = t + b > c.rect.size.y && t + b > 0 ? c.rect.size.y / (t + b) : 1.0;
    const double xs[4] = {c.rect.position.x, c.rect.position.x + l * kx, c.rect.get_end().x - rr * kx, c.rect.get_end().x};
    const double ys[4] = {c.rect.position.y, c.rect.position.y + t * ky, c.rect.get_end().y - b * ky, c.rect.get_end().y};
    // The texture cuts use the unscaled margins, so a shrunken corner still shows its whole image.
    const double us[4] = {src.position.x, src.position.x + l, src.get_end().x - rr, src.get_end().x};
    const double vs[4] = {src.position.y, src.position.y + t, src.get_end().y - b, src.get_end().y};
    use(c.texture.get(), -1, c.rect);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !c.draw_center) continue;
            const Rect2 d(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            if (d.size.x <= 0 || d.size.y <= 0) continue;
            const Rect2 uv(Vector2(us[i], vs[j]) / tex, Vector2(us[i + 1] - us[i], vs[j + 1] - vs[j]) / tex);
            rect(d, uv, c.modulate);
        }
}

void CanvasTessellator::draw(const canvas_cmd::Line& c) {
    // The size is negative when the line runs left or up; use puts that right.
    use(nullptr, -1, Rect2(c.from, c.to - c.from));
    thick_line(c.from, c.to, c.color, c.width);
}

void CanvasTessellator::draw(const canvas_cmd::Polyline& c) {
    if (c.points.size() < 2) return;
    use(nullptr, -1, Rect2(c.points[0], Vector2()));
    // Segments are separate quads with no join shape between them.
    for (size_t i = 0; i + 1 < c.points.size(); ++i) thick_line(c.points[i], c.points[i + 1], c.color, c.width);
    // With two points the closing segment would lie on top of the first, so three are required.
    if (c.closed && c.points.size() > 2) thick_line(c.points.back(), c.points.front(), c.color, c.width);
}

void CanvasTessellator::draw(const canvas_cmd::Polygon& c) {
    if (c.points.size() < 3) return;
    // The bounding box of the points serves as the batch rect.
    Vector2 lo = c.points[0], hi = c.points[0];
    for (const Vector2& p : c.points) {
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    use(c.texture.get(), -1, Rect2(lo, hi - lo));
    // Per-point colours apply when the counts match; otherwise the first colour covers the shape,
    // and an empty list means white.
    auto color_at = [&](size_t i) {
        if (c.colors.empty()) return Color(1, 1, 1, 1);
        return c.colors.size() == c.points.size() ? c.colors[i] : c.colors[0];
    };
    // A uv list of the wrong length is ignored as a whole, giving zero uvs.
    auto uv_at = [&](size_t i) { return c.uvs.size() == c.points.size() ? c.uvs[i] : Vector2(); };
    // A fan: exact for the convex shapes the game draws.
    for (size_t i = 1; i + 1 < c.points.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) vertex(c.points[k], uv_at(k), color_at(k));
}

void CanvasTessellator::draw(const canvas_cmd::Circle& c) {
    if (c.radius <= 0.0) return;
    use(nullptr, -1, Rect2(c.center - Vector2(c.radius, c.radius), Vector2(c.radius, c.radius) * 2.0));
    // Larger circles on screen get more segments: at pixel scale 1 a radius of 10 is raised to 16,
    // 100 gives 75, and 200 is held at 96.
    const int segments = std::clamp(static_cast<int>(c.radius * pixel_scale_ * 0.75), 16, 96);
    std::vector<Vector2> pts;
    pts.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        // The angle stops one step short of the full turn, as the fan closes the shape without a
        // repeated point.
        const double a = math::TAU * i / segments;
        pts.push_back(c.center + Vector2(std::cos(a), std::sin(a)) * c.radius);
    }
    fan(pts, c.color);
}

void CanvasTessellator::draw(const canvas_cmd::Arc& c) {
    const int segments = std::clamp(c.segments, 1, 1024);
    use(nullptr, -1, Rect2(c.center - Vector2(c.radius, c.radius), Vector2(c.radius, c.radius) * 2.0));
    const double w = (c.width > 0.0 ? c.width : unit_) * 0.5;
    std::vector<Vector2> outer, inner;
    for (int i = 0; i <= segments; ++i) {
        // Both ends are included, so there is one more point than segments. An end below the start
        // sweeps the other way.
        const double a = c.start + (c.end - c.start) * i / segments;
        const Vector2 d(std::cos(a), std::sin(a));
        outer.push_back(c.center + d * (c.radius + w));
        // When the width exceeds twice the radius, the inner edge collapses to the centre and the
        // arc becomes a filled wedge.
        inner.push_back(c.center + d * std::max(0.0, c.radius - w));
    }
    strip(outer, inner, c.color, c.color, false);
}

void CanvasTessellator::draw(const canvas_cmd::Text& c) {
    const std::shared_ptr<Font> font = c.font ? c.font : Font::get_default();
    if (!font || c.text.empty()) return;
    const TextLayout layout = layout_text(*font, c.text, c.layout);
    // Glyphs are rasterised at the window's pixel size and drawn back at the canvas size.
    const int logical = std::max(1, c.layout.font_size);
    const int raster = std::max(1, static_cast<int>(std::lround(logical * pixel_scale_)));
    // Taken from the rounded raster size, so the drawn size stays exact: font size 16 at scale 1.5
    // is rasterised at 24 and drawn back at two thirds.
    const double k = static_cast<double>(logical) / raster;

    auto pass = [&](const Vector2& shift, int outline, const Color& color) {
        // A requested outline is at least one raster pixel, so it doesn't vanish at small scales.
        const int raster_outline = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * pixel_scale_))) : 0;
        for (const TextLine& line : layout.lines)
            for (const LaidGlyph& g : line.glyphs) {
                // Blanks have nothing to draw, and the layout has already placed the glyphs after
                // them.
                if (g.codepoint == U' ' || g.codepoint == U'\t') continue;
                const GlyphAtlas::Glyph glyph = atlas_.get(*font, g.codepoint, raster, raster_outline);
                if (glyph.page < 0) continue;
                // Layout positions are already in canvas units; only the glyph's own offset and
                // size are in raster pixels and need k.
                const Vector2 at = c.position + shift + g.position + glyph.offset * k;
                const Rect2 r(at, glyph.size * k);
                // Neighbouring glyphs on one atlas page share a batch, unless a material keeps
                // their rects apart.
                use(nullptr, glyph.page, r);
                rect(r, Rect2(glyph.uv0, glyph.uv1 - glyph.uv0), color);
            }
    };
    // Shadow, outline and fill are complete passes over the text, so no glyph's shadow or outline
    // covers a neighbour's fill.
    if (c.shadow_color.a > 0.0) pass(c.shadow_offset, c.shadow_outline_size, c.shadow_color);
    if (c.outline_size > 0 && c.outline_color.a > 0.0) pass(Vector2(), c.outline_size, c.outline_color);
    pass(Vector2(), 0, c.color);
}

}  // namespace engine::detail
