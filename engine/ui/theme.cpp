/*
 * Keeps theme items in one table per kind and answers lookups by item name and control type.
 * Setters write a table, has-methods test for an entry, and getters turn a miss into a fallback
 * value. These lookups read the exact type only: a caller wanting a variation's inherited items
 * walks get_type_dependencies and asks for each type in turn. The default theme at the end is
 * filled through the same setters and shared by its users.
 */
#include "engine/ui/theme.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/style_box.h"

namespace engine {

void Theme::set_default_font(std::shared_ptr<Font> font) {
    default_font = font ? FontVariation::of(std::move(font)) : nullptr;
}

// The public methods take name then type, while the tables take type then name. Both are string
// views, so a swapped pair still compiles and stores the item under the wrong keys.
void Theme::set_color(std::string_view name, std::string_view type, const Color& color) { colors_.set(type, name, color); }
bool Theme::has_color(std::string_view name, std::string_view type) const { return colors_.find(type, name); }
// A missing colour looks the same as one set to Color(). Callers that must tell them apart use
// has_color or find_color.
Color Theme::get_color(std::string_view name, std::string_view type) const {
    const Color* c = colors_.find(type, name);
    return c ? *c : Color();
}
void Theme::clear_color(std::string_view name, std::string_view type) { colors_.clear(type, name); }

void Theme::set_constant(std::string_view name, std::string_view type, int value) { constants_.set(type, name, value); }
bool Theme::has_constant(std::string_view name, std::string_view type) const { return constants_.find(type, name); }
int Theme::get_constant(std::string_view name, std::string_view type) const {
    const int* v = constants_.find(type, name);
    return v ? *v : 0;
}
void Theme::clear_constant(std::string_view name, std::string_view type) { constants_.clear(type, name); }

void Theme::set_font_size(std::string_view name, std::string_view type, int size) { font_sizes_.set(type, name, size); }
bool Theme::has_font_size(std::string_view name, std::string_view type) const { return font_sizes_.find(type, name); }
// Only the fallback is clamped: with default_font_size at -1 a miss gives 0, but a size stored for
// the type is returned as it is, even when negative.
int Theme::get_font_size(std::string_view name, std::string_view type) const {
    const int* v = font_sizes_.find(type, name);
    return v ? *v : std::max(0, default_font_size);
}
void Theme::clear_font_size(std::string_view name, std::string_view type) { font_sizes_.clear(type, name); }

// Null removes the entry instead of storing it, so has_font means a real font is there and
// get_font goes back to default_font after the removal.
void Theme::set_font(std::string_view name, std::string_view type, std::shared_ptr<FontVariation> font) {
    if (!font) {
        fonts_.clear(type, name);
        return;
    }
    fonts_.set(type, name, std::move(font));
}
// The conditional yields a FontVariation pointer even for null, which picks the overload above;
// null therefore clears the item here too.
void Theme::set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font) {
    set_font(name, type, font ? FontVariation::of(std::move(font)) : nullptr);
}
bool Theme::has_font(std::string_view name, std::string_view type) const { return fonts_.find(type, name); }
std::shared_ptr<FontVariation> Theme::get_font(std::string_view name, std::string_view type) const {
    const auto* f = fonts_.find(type, name);
    return f ? *f : default_font;
}
void Theme::clear_font(std::string_view name, std::string_view type) { fonts_.clear(type, name); }

// As with fonts, null removes the entry, so a pointer found in the table is never null.
void Theme::set_stylebox(std::string_view name, std::string_view type, std::shared_ptr<StyleBox> box) {
    if (!box) {
        styleboxes_.clear(type, name);
        return;
    }
    styleboxes_.set(type, name, std::move(box));
}
bool Theme::has_stylebox(std::string_view name, std::string_view type) const { return styleboxes_.find(type, name); }
// Hands out the stored box itself, not a copy. A change made through the result shows wherever the
// same box is used.
std::shared_ptr<StyleBox> Theme::get_stylebox(std::string_view name, std::string_view type) const {
    const auto* b = styleboxes_.find(type, name);
    return b ? *b : nullptr;
}
void Theme::clear_stylebox(std::string_view name, std::string_view type) { styleboxes_.clear(type, name); }

// An empty name or a type based on itself is ignored. Longer cycles are accepted here and cut off
// in get_type_dependencies. Setting the same base again still raises the version.
void Theme::set_type_variation(std::string_view variation, std::string_view base_type) {
    if (variation.empty() || variation == base_type) return;
    variation_base_[std::string(variation)] = std::string(base_type);
    ++variation_version_;
}
// The version moves only when something was removed, so clearing an unknown variation does not
// make cached type chains stale.
void Theme::clear_type_variation(std::string_view variation) {
    auto it = variation_base_.find(variation);
    if (it == variation_base_.end()) return;
    variation_base_.erase(it);
    ++variation_version_;
}
// Follows the whole chain: with "Big" based on "Header" and "Header" on "Label", "Big" is a
// variation of both. The chain starts with the type itself, hence the first test, which keeps a
// type from being its own variation.
bool Theme::is_type_variation(std::string_view variation, std::string_view base_type) const {
    for (const std::string& t : get_type_dependencies(variation))
        if (t != variation && t == base_type) return true;
    return false;
}
std::string Theme::get_type_variation_base(std::string_view variation) const {
    auto it = variation_base_.find(variation);
    return it == variation_base_.end() ? std::string() : it->second;
}
// Lists direct variations only, in the map's alphabetical order; a variation of a variation
// appears under its own base.
std::vector<std::string> Theme::get_type_variation_list(std::string_view base_type) const {
    std::vector<std::string> out;
    for (const auto& [variation, base] : variation_base_)
        if (base == base_type) out.push_back(variation);
    return out;
}
std::vector<std::string> Theme::get_type_dependencies(std::string_view type) const {
    // The type itself goes in first, even when it is no variation, so the result is never empty.
    std::vector<std::string> out{std::string(type)};
    // A cycle of variations stops at the first repeat.
    for (std::string base = get_type_variation_base(type); !base.empty(); base = get_type_variation_base(base)) {
        // With A based on B and B on A, the list grows to A, B; the next base is A again and the
        // walk ends. Without this test it would never finish.
        if (std::find(out.begin(), out.end(), base) != out.end()) break;
        out.push_back(base);
    }
    return out;
}

namespace {

// The horizontal margin fills the first and third content margins, the vertical one the second and
// fourth. Each call makes a new box, so boxes built here can be changed separately unless one
// pointer is stored twice.
std::shared_ptr<StyleBoxFlat> flat(Color bg, double margin_h, double margin_v, Color border = Color(0, 0, 0, 0),
                                   double border_w = 0.0, double radius = 3.0) {
    auto b = std::make_shared<StyleBoxFlat>();
    b->bg_color = bg;
    b->border_color = border;
    b->set_border_width_all(border_w);
    b->set_corner_radius_all(radius);
    b->content_margin = {margin_h, margin_v, margin_h, margin_v};
    return b;
}

std::shared_ptr<Theme> build_default_theme() {
    auto t = std::make_shared<Theme>();
    // No type below sets a font or font size of its own, so get_font and get_font_size on this
    // theme always answer with these two defaults.
    t->set_default_font(Font::get_default());
    t->default_font_size = 16;

    const Color text(0.875, 0.875, 0.875, 1), text_hover(0.95, 0.95, 0.95, 1), text_disabled(0.875, 0.875, 0.875, 0.5);
    const Color face(0.2, 0.23, 0.26, 1), face_hover(0.25, 0.28, 0.32, 1), face_pressed(0.13, 0.15, 0.17, 1);
    const Color accent(0.44, 0.73, 0.98, 1);

    t->set_color("font_color", "Label", Color(1, 1, 1, 1));
    t->set_color("font_outline_color", "Label", Color(0, 0, 0, 1));
    t->set_color("font_shadow_color", "Label", Color(0, 0, 0, 0));
    t->set_constant("outline_size", "Label", 0);
    t->set_constant("shadow_offset_x", "Label", 1);
    t->set_constant("shadow_offset_y", "Label", 1);
    t->set_constant("line_spacing", "Label", 3);

    // Only colours and constants are common to the four types. The face boxes are stored per type
    // below, and none under "OptionButton", so asking this theme directly for that type's "normal"
    // box gives null.
    for (const char* type : {"Button", "OptionButton", "CheckBox", "CheckButton"}) {
        t->set_color("font_color", type, text);
        t->set_color("font_hover_color", type, text_hover);
        t->set_color("font_pressed_color", type, Color(1, 1, 1, 1));
        t->set_color("font_focus_color", type, text_hover);
        t->set_color("font_hover_pressed_color", type, Color(1, 1, 1, 1));
        t->set_color("font_disabled_color", type, text_disabled);
        t->set_color("font_outline_color", type, Color(0, 0, 0, 1));
        t->set_color("icon_normal_color", type, Color(1, 1, 1, 1));
        t->set_color("icon_disabled_color", type, Color(1, 1, 1, 0.4));
        t->set_constant("h_separation", type, 4);
        t->set_constant("outline_size", type, 0);
    }
    t->set_stylebox("normal", "Button", flat(face, 8, 4));
    t->set_stylebox("hover", "Button", flat(face_hover, 8, 4));
    t->set_stylebox("pressed", "Button", flat(face_pressed, 8, 4));
    t->set_stylebox("disabled", "Button", flat(Color(0.2, 0.23, 0.26, 0.5), 8, 4));
    // An outline without a filled centre, so it can go over a control's face without hiding it.
    // Button, SpinBox and TabContainer all store this same pointer; changing the box changes the
    // focus look of all three.
    auto focus = flat(Color(0, 0, 0, 0), 8, 4, accent, 2.0);
    focus->draw_center = false;
    t->set_stylebox("focus", "Button", focus);
    // Check boxes and switches draw their mark; their face is bare by default.
    for (const char* type : {"CheckBox", "CheckButton"}) {
        // The boxes are transparent but not absent: they still carry content margins of 4, and a
        // lookup finds them instead of falling through to another theme or type.
        for (const char* state : {"normal", "hover", "pressed", "disabled", "hover_pressed"})
            t->set_stylebox(state, type, flat(Color(0, 0, 0, 0), 4, 4));
        t->set_color("checked_color", type, accent);
        t->set_color("unchecked_color", type, Color(0.5, 0.5, 0.5, 1));
        t->set_constant("check_size", type, 16);
    }
    t->set_constant("arrow_margin", "OptionButton", 4);

    t->set_stylebox("panel", "Panel", flat(Color(0.13, 0.15, 0.17, 1), 0, 0));
    t->set_stylebox("panel", "PanelContainer", flat(Color(0.13, 0.15, 0.17, 1), 0, 0));
    t->set_stylebox("panel", "TooltipPanel", flat(Color(0.1, 0.1, 0.1, 0.95), 6, 4, Color(0.3, 0.3, 0.3, 1), 1.0));
    t->set_color("font_color", "TooltipLabel", Color(1, 1, 1, 1));
    t->set_stylebox("panel", "AcceptDialog", flat(Color(0.13, 0.15, 0.17, 1), 12, 10, Color(0.3, 0.33, 0.37, 1), 1.0));
    t->set_constant("buttons_separation", "AcceptDialog", 10);
    t->set_stylebox("panel", "PopupMenu", flat(Color(0.13, 0.15, 0.17, 1), 4, 4, Color(0.3, 0.33, 0.37, 1), 1.0));

    t->set_constant("separation", "BoxContainer", 4);
    t->set_constant("h_separation", "GridContainer", 4);
    t->set_constant("v_separation", "GridContainer", 4);
    // Zero is also what get_constant gives for a missing item, but storing it makes has_constant
    // true and gives find_constant something to return.
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        t->set_constant(side, "MarginContainer", 0);

    t->set_stylebox("background", "ProgressBar", flat(Color(0.1, 0.1, 0.1, 0.6), 2, 2));
    t->set_stylebox("fill", "ProgressBar", flat(accent, 2, 2));
    t->set_color("font_color", "ProgressBar", text);
    t->set_color("font_outline_color", "ProgressBar", Color(0, 0, 0, 1));
    t->set_constant("outline_size", "ProgressBar", 0);

    t->set_stylebox("slider", "HSlider", flat(Color(0.1, 0.1, 0.1, 0.6), 0, 2));
    t->set_stylebox("grabber_area", "HSlider", flat(accent, 0, 2));
    t->set_stylebox("grabber_area_highlight", "HSlider", flat(accent, 0, 2));
    t->set_color("grabber_color", "HSlider", Color(0.95, 0.95, 0.95, 1));
    t->set_constant("grabber_size", "HSlider", 16);

    t->set_stylebox("normal", "SpinBox", flat(Color(0.1, 0.11, 0.13, 1), 6, 4, Color(0.3, 0.33, 0.37, 1), 1.0));
    t->set_stylebox("focus", "SpinBox", focus);
    t->set_color("font_color", "SpinBox", text);
    t->set_color("font_uneditable_color", "SpinBox", text_disabled);
    t->set_constant("buttons_width", "SpinBox", 16);

    t->set_stylebox("panel", "TabContainer", flat(Color(0.13, 0.15, 0.17, 1), 4, 4));
    // The selected tab has the same fill as the panel, so tab and page read as one surface. The
    // four state boxes share margins of 10 and 4, which keeps the space around a title equal when
    // a tab changes state.
    t->set_stylebox("tab_selected", "TabContainer", flat(Color(0.13, 0.15, 0.17, 1), 10, 4, accent, 0.0));
    t->set_stylebox("tab_unselected", "TabContainer", flat(Color(0.1, 0.11, 0.13, 1), 10, 4));
    t->set_stylebox("tab_hovered", "TabContainer", flat(Color(0.16, 0.18, 0.2, 1), 10, 4));
    t->set_stylebox("tab_disabled", "TabContainer", flat(Color(0.1, 0.11, 0.13, 0.5), 10, 4));
    t->set_stylebox("tab_focus", "TabContainer", focus);
    t->set_color("font_selected_color", "TabContainer", Color(1, 1, 1, 1));
    t->set_color("font_unselected_color", "TabContainer", Color(0.7, 0.7, 0.7, 1));
    t->set_color("font_hovered_color", "TabContainer", text_hover);
    t->set_color("font_disabled_color", "TabContainer", text_disabled);
    t->set_constant("tab_separation", "TabContainer", 0);

    // An empty box rather than no entry, so get_stylebox returns an object here and not null.
    t->set_stylebox("panel", "ScrollContainer", std::make_shared<StyleBoxEmpty>());
    t->set_color("grabber_color", "ScrollContainer", Color(1, 1, 1, 0.35));
    t->set_constant("scrollbar_width", "ScrollContainer", 6);
    return t;
}

}  // namespace

// Built on the first call and kept until the program ends; the language makes this initialisation
// run once even with several threads. The const covers the Theme but not the fonts and boxes its
// getters return, which can still be changed through their pointers and would change for every
// user.
const std::shared_ptr<const Theme>& Theme::get_default() {
    static const std::shared_ptr<const Theme> theme = build_default_theme();
    return theme;
}

}  // namespace engine
