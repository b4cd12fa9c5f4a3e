#pragma once

#include <memory>
#include <string>

#include "engine/render/text_layout.h"
#include "engine/ui/base_button.h"

namespace engine {

class Texture2D;

// A button with a text and an optional icon over the theme's box of its
// state ("normal", "hover", "pressed", "hover_pressed", "disabled", and
// "focus" drawn over it while focused). Child controls are placed by their
// anchors over the button, as on any control.
class Button : public BaseButton {
public:
    explicit Button(std::string name = {}, std::string text = {});

    const std::string& get_text() const { return text_; }
    void set_text(std::string text);
    const std::shared_ptr<Texture2D>& get_icon() const { return icon_; }
    void set_icon(std::shared_ptr<Texture2D> icon);
    // Draws no box (focus excepted).
    bool is_flat() const { return flat_; }
    void set_flat(bool flat);
    HorizontalAlignment get_text_alignment() const { return alignment_; }
    void set_text_alignment(HorizontalAlignment alignment);
    // The icon is scaled to fit the content height instead of its own size.
    bool is_expand_icon() const { return expand_icon_; }
    void set_expand_icon(bool expand);

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void draw() override;
    // Room taken at the left of the text (check marks).
    virtual Vector2 indicator_size() const { return {}; }
    // The mark sits at the right of the text instead (switches).
    virtual bool indicator_on_right() const { return false; }
    virtual void draw_indicator(const Rect2& content) {}
    // The box and text colour names for the current state.
    std::shared_ptr<StyleBox> state_stylebox() const;
    Color state_font_color() const;

private:
    std::string text_;
    std::shared_ptr<Texture2D> icon_;
    bool flat_ = false;
    bool expand_icon_ = false;
    HorizontalAlignment alignment_ = HorizontalAlignment::Center;
};

// A toggle with a square mark at the left of its text.
class CheckBox : public Button {
public:
    explicit CheckBox(std::string name = {}, std::string text = {});
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    Vector2 indicator_size() const override;
    void draw_indicator(const Rect2& content) override;
};

// A toggle with a switch at the right of its text.
class CheckButton : public Button {
public:
    explicit CheckButton(std::string name = {}, std::string text = {});
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    Vector2 indicator_size() const override;
    bool indicator_on_right() const override { return true; }
    void draw_indicator(const Rect2& content) override;
};

}  // namespace engine
