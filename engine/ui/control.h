#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/canvas_item.h"
#include "engine/render/rect2.h"
#include "engine/ui/style_box.h"

namespace engine {

class Theme;
class FontVariation;
struct InputEvent;

// Who sees a mouse or touch event over a control: Stop takes it (it goes no
// further), Pass takes it and hands it on to the parent when not accepted,
// Ignore lets it fall through to what lies beneath (children still see it).
enum class MouseFilter : uint8_t { Stop, Pass, Ignore };
// Click: focused by clicks only; All: also by keyboard navigation.
enum class FocusMode : uint8_t { None, Click, All };
enum class GrowDirection : uint8_t { Begin, End, Both };

// How a container places a child along one axis (flags).
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

enum class LayoutPreset : uint8_t {
    TopLeft, TopRight, BottomLeft, BottomRight,
    CenterLeft, CenterTop, CenterRight, CenterBottom, Center,
    LeftWide, TopWide, RightWide, BottomWide, VCenterWide, HCenterWide, FullRect,
};

// A rectangle of the interface. Outside a container its rect follows the
// parent's (the parent control's, else the viewport's visible rect) through
// anchors (fractions of the parent size, per side) and offsets (pixels from
// those anchor lines); inside a container the container places it. It is
// never smaller than its combined minimum size.
class Control : public CanvasItem {
public:
    Control();
    explicit Control(std::string name);
    ~Control() override;

    // --- rect
    Vector2 get_position() const { return position_; }
    Vector2 get_size() const { return size_; }
    Rect2 get_rect() const { return {position_, size_}; }
    // Moves the rect, keeping its size (offsets follow).
    void set_position(const Vector2& position);
    // Resizes from the top-left corner (offsets follow).
    void set_size(const Vector2& size);
    void set_rect(const Rect2& rect);
    // On the canvas of this control's layer (before the layer's own transform).
    Vector2 get_global_position() const;
    // Moves the control so its top-left lands there (rotation and scale of
    // the ancestors taken into account).
    void set_global_position(const Vector2& position);
    // The visible canvas (the viewport's, or the parent-less control's own rect).
    Rect2 get_viewport_rect() const;
    Rect2 get_global_rect() const;
    // From canvas coordinates (layer transform included) to local ones.
    Vector2 canvas_to_local(const Vector2& canvas_point) const;
    // Transform to canvas coordinates, the canvas layer's included.
    Transform2D get_screen_transform() const;

    double get_anchor(Side side) const { return anchor_[side]; }
    double get_offset(Side side) const { return offset_[side]; }
    void set_anchor(Side side, double anchor, bool keep_offset = true);
    void set_offset(Side side, double offset);
    void set_anchors(double left, double top, double right, double bottom);
    void set_offsets(double left, double top, double right, double bottom);
    // Anchors only; offsets are kept unless asked to keep the current rect.
    void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
    // Anchors, and offsets that make the control sit at the preset's place
    // with its current (at least minimum) size, `margin` pixels from the edges.
    void set_offsets_preset(LayoutPreset preset, double margin = 0.0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, double margin = 0.0);
    GrowDirection grow_horizontal = GrowDirection::End;
    GrowDirection grow_vertical = GrowDirection::End;

    // Drawing about the pivot; layout ignores these.
    Vector2 pivot_offset;
    Vector2 scale{1.0, 1.0};
    double rotation = 0.0;
    Transform2D get_transform() const override;

    // --- minimum size
    Vector2 get_custom_minimum_size() const { return custom_minimum_size_; }
    void set_custom_minimum_size(const Vector2& size);
    // What the content needs (text, children...); Control needs nothing.
    virtual Vector2 get_minimum_size() const { return {}; }
    // What the content would like when there is room: box containers hand
    // spare space out to this before they stretch. A control that can shrink
    // its content (a label fitted to its box) reports more than its minimum.
    virtual Vector2 get_preferred_size() const { return get_combined_minimum_size(); }
    // Largest of the custom and content minimum sizes. Kept between calls:
    // whatever changes get_minimum_size() must call update_minimum_size().
    Vector2 get_combined_minimum_size() const;
    // Re-measures; when the combined minimum size moved (or was never
    // measured), tells the parent container (or this rect) about it.
    void update_minimum_size();

    // --- container hints
    int size_flags_horizontal() const { return size_flags_h_; }
    int size_flags_vertical() const { return size_flags_v_; }
    void set_size_flags_horizontal(int flags);
    void set_size_flags_vertical(int flags);
    double get_stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(double ratio);

    // --- input
    MouseFilter mouse_filter = MouseFilter::Stop;
    MouseFilter get_mouse_filter() const { return mouse_filter; }
    void set_mouse_filter(MouseFilter filter) { mouse_filter = filter; }
    // Points outside the rect are not this control's nor its children's, and
    // neither it nor they are drawn there.
    bool clip_contents = false;
    bool get_clip_rect(Rect2& local) const override;
    // Inside the rect (local coordinates); override for odd shapes.
    virtual bool has_point(const Vector2& local_point) const;
    // Marks the event being delivered as consumed.
    void accept_event();

    // --- focus
    FocusMode get_focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode mode);
    // Refused (false) when the mode is None, the control is not visible in a
    // tree, or it blocks focus (a disabled button).
    bool grab_focus();
    void release_focus();
    bool has_focus() const;
    // The focused control of this control's tree, or null.
    Control* get_focus_owner() const;
    // Whether focus may land here now (keyboard navigation asks this).
    bool can_take_focus(bool by_keyboard) const;

    // --- tooltip
    std::string tooltip_text;
    const std::string& get_tooltip_text() const { return tooltip_text; }
    void set_tooltip_text(std::string text) { tooltip_text = std::move(text); }
    virtual std::string get_tooltip(const Vector2& local_point) const { return tooltip_text; }

    // --- theme
    const std::shared_ptr<Theme>& get_theme() const { return theme_; }
    void set_theme(std::shared_ptr<Theme> theme);
    const std::string& get_theme_type_variation() const { return type_variation_; }
    void set_theme_type_variation(std::string variation);

    // Lookups: this control's overrides (when `type` is empty or one of its
    // own types), then the themes of this control and its ancestors, nearest
    // first, then the default theme; in each theme the types are tried in
    // order: the variation, its bases, the class types.
    Color get_theme_color(std::string_view name, std::string_view type = {}) const;
    int get_theme_constant(std::string_view name, std::string_view type = {}) const;
    int get_theme_font_size(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<FontVariation> get_theme_font(std::string_view name, std::string_view type = {}) const;
    // Never null: an empty box when nothing is found.
    std::shared_ptr<StyleBox> get_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    bool has_theme_color(std::string_view name, std::string_view type = {}) const;
    bool has_theme_constant(std::string_view name, std::string_view type = {}) const;
    bool has_theme_font_size(std::string_view name, std::string_view type = {}) const;
    bool has_theme_font(std::string_view name, std::string_view type = {}) const;
    bool has_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    // The nearest theme's default font and size, else the default theme's.
    std::shared_ptr<FontVariation> get_theme_default_font() const;
    int get_theme_default_font_size() const;

    void add_theme_color_override(std::string_view name, const Color& color);
    void add_theme_constant_override(std::string_view name, int value);
    void add_theme_font_size_override(std::string_view name, int size);
    void add_theme_font_override(std::string_view name, std::shared_ptr<FontVariation> font);
    void add_theme_font_override(std::string_view name, std::shared_ptr<Font> font);
    void add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box);
    void remove_theme_color_override(std::string_view name);
    void remove_theme_constant_override(std::string_view name);
    void remove_theme_font_size_override(std::string_view name);
    void remove_theme_font_override(std::string_view name);
    void remove_theme_stylebox_override(std::string_view name);
    bool has_theme_color_override(std::string_view name) const;
    bool has_theme_constant_override(std::string_view name) const;
    bool has_theme_font_size_override(std::string_view name) const;
    bool has_theme_font_override(std::string_view name) const;
    bool has_theme_stylebox_override(std::string_view name) const;

    // The class's theme types, most derived first ("Button", "BaseButton", "Control").
    virtual void get_theme_class_types(std::vector<std::string>& out) const { out.push_back("Control"); }
    // Variation chain then class types, as lookups use them.
    std::vector<std::string> get_theme_type_chain(std::string_view type = {}) const;

    // The parent when it is a control (layout and themes follow it).
    Control* get_parent_control() const;

    // --- signals
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> size_flags_changed;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> theme_changed;
    // Every event delivered to this control, before gui_input() (local positions).
    Signal<InputEvent&> gui_event;

protected:
    friend class Gui;
    friend class Container;

    void enter_tree() override;
    void exit_tree() override;
    void parent_changed() override;
    void draw() override {}

    // Events over (or captured by) this control, positions local. Set
    // event.handled (or call accept_event) to consume it.
    virtual void gui_input(InputEvent& event) {}
    // The theme in effect changed: drop cached looks, redraw.
    virtual void on_theme_changed();
    // Drop theme items kept between lookups: the theme in effect may answer
    // differently now (new ancestors). on_theme_changed() means that too.
    virtual void forget_theme_cache() {}
    virtual void on_resized() {}
    virtual void on_visibility_changed() {}
    virtual void on_focus_changed(bool focused) { queue_redraw(); }
    virtual void on_hover_changed(bool hovered) {}
    // A press that was delivered here was taken away (a scroll drag began).
    virtual void on_mouse_capture_lost() {}
    // Asked while a press held elsewhere moves (canvas points): true takes
    // the press over as a drag (a scroll container under a button).
    virtual bool capture_drag(const Vector2& from, const Vector2& to) { return false; }
    // A button says yes while disabled.
    virtual bool is_focus_blocked() const { return false; }
    // Containers leave it out of their layout (popups that place themselves).
    virtual bool is_layout_exempt() const { return false; }

    // Placement by a container (or by the anchors): no offsets recomputed
    // when `from_container`.
    void apply_rect(const Rect2& rect, bool from_container);
    // Re-derives the rect from anchors and offsets.
    void update_rect_from_anchors();
    Vector2 parent_size() const;

private:
    // What the lookups of this control's own type walk: its type chain and
    // the themes of it and its ancestors, nearest first. Kept until the
    // theme in effect changes (on_theme_changed, new ancestors) or a theme
    // on the way changes a variation's base.
    struct ThemeContext {
        std::vector<std::string> chain;
        std::vector<std::shared_ptr<const Theme>> themes;
        std::vector<uint64_t> versions;  // of themes, then of the default theme
    };
    const ThemeContext& theme_context() const;
    std::vector<std::string> build_type_chain(std::string_view type) const;
    // Whether `type` is this control's own (empty, its variation or its
    // class), so that its overrides answer the lookup.
    bool is_own_theme_type(std::string_view type) const;

    template <class T>
    const T* lookup(std::string_view name, std::string_view type, const std::map<std::string, T, std::less<>>& own,
                    const T* (Theme::*find)(std::string_view, std::string_view) const) const;
    void propagate_theme_changed();
    // Drops the kept minimum sizes of this subtree (its theme lookups may
    // answer differently under new ancestors).
    void forget_minimum_sizes();
    void handle_visibility_changed();
    bool in_container() const;
    void connect_viewport();

    std::array<double, 4> anchor_{0, 0, 0, 0};
    std::array<double, 4> offset_{0, 0, 0, 0};
    Vector2 position_;
    Vector2 size_;
    Vector2 custom_minimum_size_;
    mutable Vector2 minimum_size_cache_;
    mutable bool minimum_size_valid_ = false;
    int size_flags_h_ = SIZE_FILL;
    int size_flags_v_ = SIZE_FILL;
    double stretch_ratio_ = 1.0;
    FocusMode focus_mode_ = FocusMode::None;

    std::shared_ptr<Theme> theme_;
    std::string type_variation_;
    std::map<std::string, Color, std::less<>> color_overrides_;
    std::map<std::string, int, std::less<>> constant_overrides_;
    std::map<std::string, int, std::less<>> font_size_overrides_;
    std::map<std::string, std::shared_ptr<FontVariation>, std::less<>> font_overrides_;
    std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> stylebox_overrides_;

    mutable std::unique_ptr<ThemeContext> theme_context_;
    ObjectRef<Node> last_parent_;
    Connection viewport_connection_;
};

}  // namespace engine
