#pragma once

#include <memory>

#include "engine/render/canvas_commands.h"
#include "engine/ui/control.h"

namespace engine {

class Texture2D;

// A rectangle of one colour.
class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = {}, Color color = Color(1, 1, 1, 1));

    Color get_color() const { return color_; }
    void set_color(const Color& color);

    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;

private:
    Color color_;
};

// A picture in the rect. With ExpandMode::KeepSize the minimum size is the
// texture's; IgnoreSize lets the rect be anything (custom minimum aside).
class TextureRect : public Control {
public:
    enum class ExpandMode : uint8_t { KeepSize, IgnoreSize };

    explicit TextureRect(std::string name = {});

    const std::shared_ptr<Texture2D>& get_texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture2D> texture);
    TextureStretch get_stretch_mode() const { return stretch_; }
    void set_stretch_mode(TextureStretch mode);
    ExpandMode get_expand_mode() const { return expand_; }
    void set_expand_mode(ExpandMode mode);
    bool flip_h = false;
    bool flip_v = false;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;

private:
    std::shared_ptr<Texture2D> texture_;
    TextureStretch stretch_ = TextureStretch::Scale;
    ExpandMode expand_ = ExpandMode::KeepSize;
};

}  // namespace engine
