/*
 * Paints a control's whole rect with either a flat colour or a texture; setters ask for a redraw,
 * a new measurement or both, depending on what the value affects.
 */
#include "engine/ui/color_rect.h"

#include "engine/render/texture.h"

namespace engine {

ColorRect::ColorRect(std::string name, Color color) : Control(std::move(name)), color_(color) {}

void ColorRect::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("ColorRect");
    Control::get_theme_class_types(out);
}

void ColorRect::set_color(const Color& color) {
    if (color == color_) return;
    color_ = color;
    queue_redraw();
}

void ColorRect::draw() { draw_rect(Rect2(Vector2(), get_size()), color_); }

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { mouse_filter = MouseFilter::Pass; }

void TextureRect::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("TextureRect");
    Control::get_theme_class_types(out);
}

void TextureRect::set_texture(std::shared_ptr<Texture2D> texture) {
    // Compares pointers, so setting the same texture object again does nothing, even if its size
    // has changed meanwhile.
    if (texture == texture_) return;
    texture_ = std::move(texture);
    queue_redraw();
    update_minimum_size();
}

void TextureRect::set_stretch_mode(TextureStretch mode) {
    stretch_ = mode;
    queue_redraw();
}

void TextureRect::set_expand_mode(ExpandMode mode) {
    if (mode == expand_) return;
    expand_ = mode;
    // draw() does not read this mode, so only the layout has to react.
    update_minimum_size();
}

Vector2 TextureRect::get_minimum_size() const {
    // A zero size leaves the custom minimum as the lower bound.
    if (!texture_ || expand_ == ExpandMode::IgnoreSize) return {};
    return {static_cast<double>(texture_->get_width()), static_cast<double>(texture_->get_height())};
}

void TextureRect::draw() {
    if (!texture_) return;
    draw_texture_rect(texture_, Rect2(Vector2(), get_size()), stretch_, Color(1, 1, 1, 1), flip_h, flip_v);
}

}  // namespace engine
