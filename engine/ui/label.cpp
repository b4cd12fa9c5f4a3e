/*
 * Measures, wraps, shrinks and draws a piece of themed text. Measuring reads the theme through
 * look(), a cache filled on first use and dropped on theme changes, and goes through layout_at().
 * fitted() turns the content box into the final layout, and draw(), get_text_rect(),
 * get_line_count() and get_drawn_font_size() all start from its result, so what is reported
 * matches what is drawn. Setters return early on an equal value; otherwise they queue a redraw,
 * and those that affect measurement also update the minimum size.
 */
#include "engine/ui/label.h"

#include <algorithm>

#include "engine/core/unicode.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/ui/container.h"
#include "engine/ui/font_variation.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
}

// The own type goes in before the base class adds its names, so the list runs from most derived to
// least.
void Label::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("Label");
    Control::get_theme_class_types(out);
}

// Fills the cache from a const method, which is why look_ is mutable. The returned reference
// points into look_ and dies at the next reset, so hold it within one call and never across a
// theme change.
const Label::Look& Label::look() const {
    if (!look_) {
        look_.emplace();
        look_->font = get_theme_font("font");
        look_->font_size = get_theme_font_size("font_size");
        look_->line_spacing = get_theme_constant("line_spacing");
        look_->normal = get_theme_stylebox("normal");
    }
    return *look_;
}

void Label::forget_theme_cache() { look_.reset(); }

void Label::on_theme_changed() {
    // Reset before the base handler runs, so anything it measures already reads the new theme.
    look_.reset();
    Control::on_theme_changed();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    queue_redraw();
    update_minimum_size();
    // A fitted label's minimum stays one line: its container must still
    // hand the room out again.
    if (fit_floor_ > 0)
        if (auto* c = dynamic_cast<Container*>(get_parent())) c->queue_sort();
}

void Label::set_horizontal_alignment(HorizontalAlignment a) {
    if (a == h_align_) return;
    h_align_ = a;
    queue_redraw();
}

void Label::set_vertical_alignment(VerticalAlignment a) {
    if (a == v_align_) return;
    v_align_ = a;
    queue_redraw();
}

void Label::set_autowrap_mode(AutowrapMode mode) {
    if (mode == autowrap_) return;
    autowrap_ = mode;
    queue_redraw();
    update_minimum_size();
}

void Label::set_minimum_font_size(int floor) {
    // Negative floors become 0, the value that means fitting is off, so later tests need only
    // compare with 0.
    floor = std::max(0, floor);
    if (floor == fit_floor_) return;
    fit_floor_ = floor;
    queue_redraw();
    update_minimum_size();
}

TextLayout Label::layout(double width) const {
    return layout_at(width, look().font_size, autowrap_, text_);
}

// The one place where text is measured. Size, mode and text are parameters because fitted() tries
// several of them, while spacing and alignment always come from the label. Without a base font the
// layout is empty.
TextLayout Label::layout_at(double width, int font_size, AutowrapMode mode, std::string_view text) const {
    const Look& l = look();
    const FontVariation& font = *l.font;
    if (!font.base_font) return {};
    TextLayoutOptions o;
    o.font_size = font_size;
    o.glyph_spacing = font.spacing_glyph;
    o.line_spacing = l.line_spacing;
    o.width = std::max(0.0, width);
    // With no width to wrap at, text is laid out on its natural lines; get_minimum_size() relies
    // on this when it passes 0.
    o.autowrap = o.width > 0.0 ? mode : AutowrapMode::Off;
    o.align = h_align_;
    return layout_text(*font.base_font, text, o);
}

Rect2 Label::content_box() const {
    return look().normal->content_rect(Rect2(Vector2(), get_size()));
}

// Finds the largest font size from the theme's size down to the floor at which the wrapped text
// fits the box. If none does, it wraps again at the floor with WordSmart, then drops the lines
// that still do not fit. Nothing is cached, so each call repeats the search; with size 20 and
// floor 12 the loop makes up to nine layouts.
Label::Fitted Label::fitted(const Rect2& box) const {
    Fitted f;
    const int size = look().font_size;
    f.font_size = size;
    f.autowrap = autowrap_;
    if (fit_floor_ <= 0 || text_.empty()) {
        f.laid = layout(box.size.x);
        return f;
    }
    // Fitted text always wraps; words break only when alone too wide.
    f.autowrap = autowrap_ == AutowrapMode::Off ? AutowrapMode::WordSmart : autowrap_;
    // A floor above the theme's size is lowered to it, so text never grows and the loop runs at
    // least once: floor 30 with size 16 tries 16 only.
    const int floor = std::min(fit_floor_, size);
    constexpr double slack = 0.5;  // pixel rounding
    // Height alone is not enough: a single word can stick out sideways while the text is short
    // enough.
    auto fits = [&](const TextLayout& l) {
        if (l.size.y > box.size.y + slack) return false;
        for (const TextLine& line : l.lines)
            if (line.width > box.size.x + slack) return false;
        return true;
    };
    for (int s = size; s >= floor; --s) {
        f.font_size = s;
        f.laid = layout_at(box.size.x, s, f.autowrap, text_);
        if (fits(f.laid)) return f;
    }
    // Still too much at the floor: words too wide break too, and only the
    // whole lines that fit inside the box are kept.
    f.autowrap = AutowrapMode::WordSmart;
    f.laid = layout_at(box.size.x, floor, f.autowrap, text_);
    if (fits(f.laid)) return f;
    f.cut = true;
    std::u32string kept;
    int count = 0;
    const double step = f.laid.line_count() > 1 ? f.laid.size.y / f.laid.line_count() : f.laid.size.y;
    for (const TextLine& line : f.laid.lines) {
        // A line wider than the box (narrower than one glyph) ends it too.
        if ((count + 1) * step > box.size.y + slack || line.width > box.size.x + slack) break;
        // The wraps found above become hard line breaks, which lets the kept text be laid out
        // again with wrapping off.
        if (count > 0) kept.push_back(U'\n');
        for (const LaidGlyph& g : line.glyphs) kept.push_back(g.codepoint);
        // Trailing spaces would only push alignment about.
        while (!kept.empty() && (kept.back() == U' ' || kept.back() == U'\t')) kept.pop_back();
        ++count;
    }
    f.text = utf8_encode(kept);
    // Whole lines now: the kept text lays out without wrapping again.
    f.autowrap = AutowrapMode::Off;
    // If not even the first line fits, the layout stays empty and draw() stops after the stylebox.
    f.laid = count > 0 ? layout_at(box.size.x, floor, f.autowrap, f.text) : TextLayout{};
    return f;
}

int Label::get_drawn_font_size() const { return fitted(content_box()).font_size; }

// Repeats the placement done in draw(), so the two must change together. Centred offsets are
// floored to whole pixels: text 25 high in a box 40 high starts 7 down.
Rect2 Label::get_text_rect() const {
    const Rect2 box = content_box();
    const Fitted f = fitted(box);
    double y = box.position.y;
    if (v_align_ == VerticalAlignment::Center) y += std::floor((box.size.y - f.laid.size.y) * 0.5);
    else if (v_align_ == VerticalAlignment::Bottom) y += box.size.y - f.laid.size.y;
    // Both edges start on the opposite side of the box, so the first line replaces them and later
    // ones only widen the span.
    double left = box.position.x + box.size.x, right = box.position.x;
    for (const TextLine& line : f.laid.lines) {
        double x = box.position.x;
        if (h_align_ == HorizontalAlignment::Center) x += std::floor((box.size.x - line.width) * 0.5);
        else if (h_align_ == HorizontalAlignment::Right) x += box.size.x - line.width;
        left = std::min(left, x);
        right = std::max(right, x + line.width);
    }
    if (f.laid.lines.empty()) return Rect2(box.position, Vector2());
    return Rect2(Vector2(left, y), Vector2(right - left, f.laid.size.y));
}

int Label::get_line_count() const {
    // Reports 1 even when the layout holds no lines.
    return std::max(1, fitted(content_box()).laid.line_count());
}

// Three cases: fitted text asks for one line at the floor size, wrapped text for its height at the
// current width, and plain text for its full extent. The first two ask for no text width, so a
// container may narrow them. The stylebox's own minimum is added to each.
Vector2 Label::get_minimum_size() const {
    const Look& l = look();
    const StyleBox* style = l.normal.get();
    const FontVariation* font = l.font.get();
    Vector2 m;
    if (fit_floor_ > 0) {
        const int floor = std::min(fit_floor_, l.font_size);
        m = Vector2(0.0, font->base_font ? font->base_font->get_height(floor) : 0.0);
    } else if (autowrap_ != AutowrapMode::Off) {
        // The width left for text inside the stylebox. When it is not positive, the height is that
        // of the unwrapped text.
        const double w = get_size().x - style->get_minimum_size().x;
        m = Vector2(0.0, layout(w > 0.0 ? w : 0.0).size.y);
    } else {
        m = layout(0.0).size;
    }
    // Empty text still reserves a line at the theme's size, so the label does not change height
    // when its first text arrives.
    if (text_.empty()) m.y = font->base_font ? font->base_font->get_height(l.font_size) : 0.0;
    return m + style->get_minimum_size();
}

// For fitted text, the height it would take at the theme's size and the current width, never below
// the combined minimum. Other labels prefer just their minimum.
Vector2 Label::get_preferred_size() const {
    if (fit_floor_ <= 0 || text_.empty()) return get_combined_minimum_size();
    const std::shared_ptr<StyleBox>& style = look().normal;
    const double w = get_size().x - style->get_minimum_size().x;
    const AutowrapMode mode = autowrap_ == AutowrapMode::Off ? AutowrapMode::WordSmart : autowrap_;
    const TextLayout l = layout_at(w > 0.0 ? w : 0.0, look().font_size, mode, text_);
    return (Vector2(0.0, l.size.y) + style->get_minimum_size()).max(get_combined_minimum_size());
}

void Label::on_resized() {
    if (autowrap_ != AutowrapMode::Off || fit_floor_ > 0) update_minimum_size();
    // The preferred height follows the width: the container shares again.
    if (fit_floor_ > 0) {
        queue_redraw();
        // Only a new width asks the parent to sort again. A sort that changes nothing but the
        // height therefore does not queue another one from here.
        if (auto* c = dynamic_cast<Container*>(get_parent()); c && last_fit_width_ != get_size().x) {
            last_fit_width_ = get_size().x;
            c->queue_sort();
        }
    }
}

void Label::draw() {
    const Look& l = look();
    const std::shared_ptr<StyleBox>& style = l.normal;
    style->draw(*this, Rect2(Vector2(), get_size()));
    const std::shared_ptr<FontVariation>& font = l.font;
    if (text_.empty() || !font->base_font) return;
    const Rect2 box = style->content_rect(Rect2(Vector2(), get_size()));
    const Fitted f = fitted(box);
    const TextLayout& laid = f.laid;
    if (laid.lines.empty()) return;

    canvas_cmd::Text t;
    t.font = font->base_font;
    // Text and wrap mode must come from the same fit: cut text already holds its line breaks and
    // goes with wrapping off, while uncut text is wrapped again by these options.
    t.text = f.cut ? f.text : text_;
    t.layout.font_size = f.font_size;
    t.layout.glyph_spacing = font->spacing_glyph;
    t.layout.line_spacing = l.line_spacing;
    t.layout.width = box.size.x;
    t.layout.autowrap = f.autowrap;
    t.layout.align = h_align_;
    double y = box.position.y;
    if (v_align_ == VerticalAlignment::Center) y += std::floor((box.size.y - laid.size.y) * 0.5);
    else if (v_align_ == VerticalAlignment::Bottom) y += box.size.y - laid.size.y;
    t.position = Vector2(box.position.x, y);
    t.color = get_theme_color("font_color");
    t.outline_size = get_theme_constant("outline_size");
    t.outline_color = get_theme_color("font_outline_color");
    t.shadow_color = get_theme_color("font_shadow_color");
    t.shadow_offset = Vector2(get_theme_constant("shadow_offset_x"), get_theme_constant("shadow_offset_y"));
    t.shadow_outline_size = get_theme_constant("shadow_outline_size");
    draw_text_styled(t);
}

}  // namespace engine
