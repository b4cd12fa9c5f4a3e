#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

class Font;
class FontVariation;
class StyleBox;

// Items of one kind, by theme type and item name.
template <class T>
class ThemeTable {
public:
    void set(std::string_view type, std::string_view name, T value) {
        by_type_[std::string(type)][std::string(name)] = std::move(value);
    }
    const T* find(std::string_view type, std::string_view name) const {
        auto t = by_type_.find(type);
        if (t == by_type_.end()) return nullptr;
        auto i = t->second.find(name);
        return i == t->second.end() ? nullptr : &i->second;
    }
    void clear(std::string_view type, std::string_view name) {
        auto t = by_type_.find(type);
        if (t == by_type_.end()) return;
        auto i = t->second.find(name);
        if (i != t->second.end()) t->second.erase(i);
    }
    std::vector<std::string> names(std::string_view type) const {
        std::vector<std::string> out;
        auto t = by_type_.find(type);
        if (t != by_type_.end())
            for (const auto& [name, value] : t->second) out.push_back(name);
        return out;
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& [type, items] : by_type_) out.push_back(type);
        return out;
    }

private:
    std::map<std::string, std::map<std::string, T, std::less<>>, std::less<>> by_type_;
};

// Fonts, font sizes, colours, constants and style boxes per control type
// ("Button", "Label", ...) and per named type variation. Controls look items
// up through their own theme, their ancestors' themes and then the
// toolkit's default theme.
class Theme {
public:
    // Used when no type of the chain has a font / a font size; null and
    // 0 or less mean unset.
    std::shared_ptr<FontVariation> default_font;
    int default_font_size = 0;
    void set_default_font(std::shared_ptr<Font> font);
    bool has_default_font() const { return default_font != nullptr; }
    bool has_default_font_size() const { return default_font_size > 0; }

    void set_color(std::string_view name, std::string_view type, const Color& color);
    bool has_color(std::string_view name, std::string_view type) const;
    // Color() when missing.
    Color get_color(std::string_view name, std::string_view type) const;
    void clear_color(std::string_view name, std::string_view type);

    void set_constant(std::string_view name, std::string_view type, int value);
    bool has_constant(std::string_view name, std::string_view type) const;
    int get_constant(std::string_view name, std::string_view type) const;  // 0 when missing
    void clear_constant(std::string_view name, std::string_view type);

    void set_font_size(std::string_view name, std::string_view type, int size);
    bool has_font_size(std::string_view name, std::string_view type) const;
    // The default font size (or 0) when missing.
    int get_font_size(std::string_view name, std::string_view type) const;
    void clear_font_size(std::string_view name, std::string_view type);

    void set_font(std::string_view name, std::string_view type, std::shared_ptr<FontVariation> font);
    void set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font);
    bool has_font(std::string_view name, std::string_view type) const;
    // The default font (or null) when missing.
    std::shared_ptr<FontVariation> get_font(std::string_view name, std::string_view type) const;
    void clear_font(std::string_view name, std::string_view type);

    void set_stylebox(std::string_view name, std::string_view type, std::shared_ptr<StyleBox> box);
    bool has_stylebox(std::string_view name, std::string_view type) const;
    std::shared_ptr<StyleBox> get_stylebox(std::string_view name, std::string_view type) const;  // null when missing
    void clear_stylebox(std::string_view name, std::string_view type);

    // A named variation takes the items of `base_type` it does not set itself.
    void set_type_variation(std::string_view variation, std::string_view base_type);
    void clear_type_variation(std::string_view variation);
    bool is_type_variation(std::string_view variation, std::string_view base_type) const;
    // Empty when `variation` is not one.
    std::string get_type_variation_base(std::string_view variation) const;
    std::vector<std::string> get_type_variation_list(std::string_view base_type) const;
    // The type followed by its variation bases, nearest first.
    std::vector<std::string> get_type_dependencies(std::string_view type) const;
    // Changes whenever a variation's base does (controls keep their type chains).
    uint64_t get_variation_version() const { return variation_version_; }

    // Item names set on a type, for inspection.
    std::vector<std::string> get_color_list(std::string_view type) const { return colors_.names(type); }
    std::vector<std::string> get_stylebox_list(std::string_view type) const { return styleboxes_.names(type); }

    // Raw lookups without defaults (null when missing), for Control.
    const Color* find_color(std::string_view type, std::string_view name) const { return colors_.find(type, name); }
    const int* find_constant(std::string_view type, std::string_view name) const {
        return constants_.find(type, name);
    }
    const int* find_font_size(std::string_view type, std::string_view name) const {
        return font_sizes_.find(type, name);
    }
    const std::shared_ptr<FontVariation>* find_font(std::string_view type, std::string_view name) const {
        return fonts_.find(type, name);
    }
    const std::shared_ptr<StyleBox>* find_stylebox(std::string_view type, std::string_view name) const {
        return styleboxes_.find(type, name);
    }

    // The toolkit's own look, built once: the system default face at 16
    // pixels and plain grey faces for every control type. Shared; do not
    // change it (give controls a theme of their own instead).
    static const std::shared_ptr<const Theme>& get_default();

private:
    ThemeTable<Color> colors_;
    ThemeTable<int> constants_;
    ThemeTable<int> font_sizes_;
    ThemeTable<std::shared_ptr<FontVariation>> fonts_;
    ThemeTable<std::shared_ptr<StyleBox>> styleboxes_;
    std::map<std::string, std::string, std::less<>> variation_base_;
    uint64_t variation_version_ = 0;
};

}  // namespace engine
