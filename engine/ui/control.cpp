/*
 * Turns anchors and offsets into a rect, keeps minimum sizes up to date, and resolves theme items
 * and focus for a control. Rect changes end in apply_rect(), which enforces the minimum size and
 * passes a new size on to the children. Minimum sizes are cached; update_minimum_size() drops the
 * cache and carries a change up through parent containers, which then sort. Theme lookups go
 * through a cached context of type names and ancestor themes, so anything that alters either has
 * to reach on_theme_changed() or forget_minimum_sizes(). Focus is held by the tree's Gui, not by
 * the control.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/container.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace engine {

Control::Control() : Control(std::string()) {}

Control::Control(std::string name) {
    if (!name.empty()) set_name(std::move(name));
    visibility_changed.connect(this, [this] { handle_visibility_changed(); });
}

Control::~Control() { invalidate_handles(); }

// --- rect

Control* Control::get_parent_control() const { return dynamic_cast<Control*>(get_parent()); }

// Looks at the direct parent alone: a plain node in between puts the control back under its
// anchors.
bool Control::in_container() const { return dynamic_cast<Container*>(get_parent()) != nullptr; }

// Under a parent that is not a control, anchors refer to the viewport. With neither, the size is
// zero and the offsets alone give the rect.
Vector2 Control::parent_size() const {
    if (Control* p = get_parent_control()) return p->size_;
    if (Viewport* vp = Viewport::of(this)) return vp->get_visible_rect().size;
    return {};
}

void Control::apply_rect(const Rect2& rect, bool from_container) {
    Rect2 r = rect;
    const Vector2 min = get_combined_minimum_size();
    // Makes up for a size below the minimum. With 30 given and 50 needed, 20 are missing: Begin
    // moves the start back by 20, Both by 10, and otherwise the far edge moves out. A negative
    // size from crossed edges is lifted the same way.
    auto grow = [](double& pos, double& size, double min_size, GrowDirection dir) {
        if (size >= min_size) return;
        const double missing = min_size - size;
        if (dir == GrowDirection::Begin) pos -= missing;
        else if (dir == GrowDirection::Both) pos -= missing * 0.5;
        size = min_size;
    };
    if (!from_container) {
        grow(r.position.x, r.size.x, min.x, grow_horizontal);
        grow(r.position.y, r.size.y, min.y, grow_vertical);
    } else {
        // The container chose the position, so it stays put and the rect grows right and down,
        // whatever the grow directions say.
        r.size = r.size.max(min);
    }
    const bool moved = r.position != position_;
    const bool resized_now = r.size != size_;
    // Stored before any notification, so that handlers and children read the new rect.
    position_ = r.position;
    size_ = r.size;
    if (moved || resized_now) queue_redraw();
    // Child rects are relative to this control and depend on its size, so a mere move ends here.
    if (!resized_now) return;
    on_resized();
    resized.emit();
    for (Node* child : get_children())
        if (auto* c = dynamic_cast<Control*>(child)) {
            // A container's children wait for the sort that on_resized() has queued.
            if (!dynamic_cast<Container*>(this)) c->update_rect_from_anchors();
        }
}

// Each edge is a fraction of the parent's size plus an offset. In a parent 400 wide, anchors of
// 0.5 with offsets -50 and 50 give edges at 150 and 250. Does nothing inside a container, which
// owns the rects of its children.
void Control::update_rect_from_anchors() {
    if (in_container()) return;
    const Vector2 ps = parent_size();
    const double left = anchor_[SIDE_LEFT] * ps.x + offset_[SIDE_LEFT];
    const double top = anchor_[SIDE_TOP] * ps.y + offset_[SIDE_TOP];
    const double right = anchor_[SIDE_RIGHT] * ps.x + offset_[SIDE_RIGHT];
    const double bottom = anchor_[SIDE_BOTTOM] * ps.y + offset_[SIDE_BOTTOM];
    apply_rect(Rect2(left, top, right - left, bottom - top), false);
}

// The reverse of update_rect_from_anchors(): finds the offsets that give this rect at the parent's
// present size, with the anchors unchanged. With a right anchor of 1 in a parent 400 wide, an edge
// at 390 becomes offset -10, and follows to 490 when the parent grows to 500.
void Control::set_rect(const Rect2& rect) {
    const Vector2 ps = parent_size();
    offset_[SIDE_LEFT] = rect.position.x - anchor_[SIDE_LEFT] * ps.x;
    offset_[SIDE_TOP] = rect.position.y - anchor_[SIDE_TOP] * ps.y;
    offset_[SIDE_RIGHT] = rect.position.x + rect.size.x - anchor_[SIDE_RIGHT] * ps.x;
    offset_[SIDE_BOTTOM] = rect.position.y + rect.size.y - anchor_[SIDE_BOTTOM] * ps.y;
    if (in_container()) {
        // Anchors are ignored here, so the rect is applied directly; it holds until the
        // container's next sort places the child again.
        apply_rect(rect, true);
        return;
    }
    update_rect_from_anchors();
}

// Passes on the current size, which may already have been raised to the minimum, so the offsets
// take over that raised size.
void Control::set_position(const Vector2& position) { set_rect(Rect2(position, size_)); }
void Control::set_size(const Vector2& size) { set_rect(Rect2(position_, size)); }

Transform2D Control::get_transform() const {
    // Scale and rotation about the pivot, then the position.
    Transform2D t = Transform2D::from_parts(rotation, scale, Vector2());
    // Picks the origin that leaves the pivot where it was. At scale 2 without rotation, pivot (10,
    // 10) gives position + 10 - 20, and the pivot then maps to position - 10 + 20, which is
    // position + 10 as before.
    t.origin = position_ + pivot_offset - t.basis_xform(pivot_offset);
    return t;
}

Transform2D Control::get_screen_transform() const {
    Transform2D t = get_global_transform();
    const Node* n = this;
    // Climbs to the first ancestor that is not a canvas item. If that is a canvas layer, its
    // transform goes on last, outside the global transform.
    for (n = get_parent(); n && dynamic_cast<const CanvasItem*>(n); n = n->get_parent()) {}
    if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) t = layer->get_transform() * t;
    return t;
}

Vector2 Control::get_global_position() const { return get_global_transform().origin; }

void Control::set_global_position(const Vector2& position) {
    Transform2D parent;
    // Without a canvas item as parent the transform stays the identity, and the global position is
    // used as the local one.
    if (auto* ci = dynamic_cast<const CanvasItem*>(get_parent())) parent = ci->get_global_transform();
    set_position(parent.affine_inverse().xform(position));
}

Rect2 Control::get_viewport_rect() const {
    if (Viewport* vp = Viewport::of(this)) return vp->get_visible_rect();
    // Outside a viewport, the topmost control of the unbroken parent chain stands in for the
    // screen.
    const Control* top = this;
    while (Control* p = top->get_parent_control()) top = p;
    return top->get_rect();
}

// Measures the sides along the transformed axes from the transformed top-left corner. For a
// rotated control this is therefore not the bounding box.
Rect2 Control::get_global_rect() const {
    const Transform2D t = get_global_transform();
    return {t.origin, Vector2(size_.x * t.x.length(), size_.y * t.y.length())};
}

Vector2 Control::canvas_to_local(const Vector2& canvas_point) const {
    return get_screen_transform().affine_inverse().xform(canvas_point);
}

void Control::set_anchor(Side side, double anchor, bool keep_offset) {
    if (!keep_offset) {
        // Keep the edge where it is.
        const Vector2 ps = parent_size();
        const double extent = (side == SIDE_LEFT || side == SIDE_RIGHT) ? ps.x : ps.y;
        // In a parent 400 wide, moving an edge from anchor 0 with offset 100 to anchor 1 changes
        // the offset by (0 - 1) * 400 to -300, and 400 - 300 is again 100.
        offset_[side] += (anchor_[side] - anchor) * extent;
    }
    anchor_[side] = anchor;
    update_rect_from_anchors();
}

void Control::set_offset(Side side, double offset) {
    offset_[side] = offset;
    update_rect_from_anchors();
}

// Keeps the offsets as numbers, so the edges move with the new anchors, unlike set_anchor()
// without keep_offset.
void Control::set_anchors(double left, double top, double right, double bottom) {
    anchor_ = {left, top, right, bottom};
    update_rect_from_anchors();
}

void Control::set_offsets(double left, double top, double right, double bottom) {
    offset_ = {left, top, right, bottom};
    update_rect_from_anchors();
}

namespace {
// The values are in Side order: left, top, right, bottom. Equal values on an axis pin it to a
// point, differing ones stretch it with the parent.
std::array<double, 4> preset_anchors(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::TopLeft: return {0, 0, 0, 0};
        case LayoutPreset::TopRight: return {1, 0, 1, 0};
        case LayoutPreset::BottomLeft: return {0, 1, 0, 1};
        case LayoutPreset::BottomRight: return {1, 1, 1, 1};
        case LayoutPreset::CenterLeft: return {0, 0.5, 0, 0.5};
        case LayoutPreset::CenterTop: return {0.5, 0, 0.5, 0};
        case LayoutPreset::CenterRight: return {1, 0.5, 1, 0.5};
        case LayoutPreset::CenterBottom: return {0.5, 1, 0.5, 1};
        case LayoutPreset::Center: return {0.5, 0.5, 0.5, 0.5};
        case LayoutPreset::LeftWide: return {0, 0, 0, 1};
        case LayoutPreset::TopWide: return {0, 0, 1, 0};
        case LayoutPreset::RightWide: return {1, 0, 1, 1};
        case LayoutPreset::BottomWide: return {0, 1, 1, 1};
        case LayoutPreset::VCenterWide: return {0, 0.5, 1, 0.5};
        case LayoutPreset::HCenterWide: return {0.5, 0, 0.5, 1};
        case LayoutPreset::FullRect: return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}
}  // namespace

void Control::set_anchors_preset(LayoutPreset preset, bool keep_offsets) {
    const auto a = preset_anchors(preset);
    if (keep_offsets) {
        anchor_ = a;
        update_rect_from_anchors();
        return;
    }
    // Each call corrects its own offset, so the rect keeps its place through all four steps. With
    // keep_offsets the rect jumps to the new anchors instead.
    for (int s = 0; s < 4; ++s) set_anchor(static_cast<Side>(s), a[s], false);
}

void Control::set_offsets_preset(LayoutPreset preset, double margin) {
    const auto a = preset_anchors(preset);
    const Vector2 ps = parent_size();
    // Starts from at least the minimum size; otherwise apply_rect() would enlarge the rect
    // afterwards and spoil the margin or the centring.
    const Vector2 sz = size_.max(get_combined_minimum_size());
    // Per axis: an edge anchored at 0 sits `margin` in, at 1 `margin` out,
    // at 0.5 centred; a stretched axis keeps margins on both sides.
    auto axis = [&](double a0, double a1, double extent, double size, double& o0, double& o1) {
        if (a0 == a1) {
            double start;
            if (a0 == 0.0) start = margin;
            else if (a0 == 1.0) start = extent - size - margin;
            else start = extent * a0 - size * 0.5;
            // Offsets are the wanted edges minus the anchor's position. For an extent of 400, a
            // size of 100 and a margin of 10, anchor 0 gives 10 and 110, anchor 1 gives -110 and
            // -10, and anchor 0.5 gives -50 and 50.
            o0 = start - a0 * extent;
            o1 = start + size - a1 * extent;
        } else {
            o0 = margin;
            o1 = -margin;
        }
    };
    axis(a[SIDE_LEFT], a[SIDE_RIGHT], ps.x, sz.x, offset_[SIDE_LEFT], offset_[SIDE_RIGHT]);
    axis(a[SIDE_TOP], a[SIDE_BOTTOM], ps.y, sz.y, offset_[SIDE_TOP], offset_[SIDE_BOTTOM]);
    // Offsets were computed for these anchors.
    anchor_ = a;
    update_rect_from_anchors();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, double margin) {
    // A plain assignment, so no rect is computed from new anchors and old offsets;
    // set_offsets_preset() makes the one update.
    anchor_ = preset_anchors(preset);
    set_offsets_preset(preset, margin);
}

// --- minimum size and flags

void Control::set_custom_minimum_size(const Vector2& size) {
    if (size == custom_minimum_size_) return;
    // Negative components become 0.
    custom_minimum_size_ = size.max(Vector2());
    update_minimum_size();
}

// Measured on demand and kept until invalidated. The custom size can raise the control's own
// minimum on each axis, not lower it.
Vector2 Control::get_combined_minimum_size() const {
    if (!minimum_size_valid_) {
        minimum_size_cache_ = get_minimum_size().max(custom_minimum_size_);
        minimum_size_valid_ = true;
    }
    return minimum_size_cache_;
}

void Control::update_minimum_size() {
    // The old value can be compared only if it was valid. After an invalidation with no
    // measurement since, the change has to be announced even if the size turns out equal.
    const bool known = minimum_size_valid_;
    const Vector2 before = minimum_size_cache_;
    minimum_size_valid_ = false;
    // An unchanged size leaves the layout as it is: no sort, no re-measure above.
    if (known && get_combined_minimum_size() == before) return;
    minimum_size_changed.emit();
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        // A hidden child takes no part in the sort or in the container's minimum, so the container
        // need not react.
        if (is_visible()) {
            c->queue_sort();
            // Recurses upward while parents are containers, and stops at the first one whose known
            // minimum comes out unchanged.
            c->update_minimum_size();
        }
    } else {
        // Derives the rect afresh from the anchors, so a smaller minimum also lets the control
        // shrink back.
        update_rect_from_anchors();
    }
}

// Flags affect how a container places the child, not the child's minimum size, so a sort is
// enough.
void Control::set_size_flags_horizontal(int flags) {
    if (flags == size_flags_h_) return;
    size_flags_h_ = flags;
    size_flags_changed.emit();
    if (auto* c = dynamic_cast<Container*>(get_parent())) c->queue_sort();
}

void Control::set_size_flags_vertical(int flags) {
    if (flags == size_flags_v_) return;
    size_flags_v_ = flags;
    size_flags_changed.emit();
    if (auto* c = dynamic_cast<Container*>(get_parent())) c->queue_sort();
}

void Control::set_stretch_ratio(double ratio) {
    if (ratio == stretch_ratio_) return;
    stretch_ratio_ = ratio;
    if (auto* c = dynamic_cast<Container*>(get_parent())) c->queue_sort();
}

// --- tree

void Control::connect_viewport() {
    // Dropped first, so that a control moved under another control stops following the viewport,
    // and repeated calls do not pile up connections. Controls with a parent control hear of size
    // changes from its apply_rect().
    viewport_connection_.disconnect();
    if (get_parent_control()) return;
    if (Viewport* vp = Viewport::of(this))
        viewport_connection_ = vp->size_changed.connect(this, [this] { update_rect_from_anchors(); });
}

void Control::enter_tree() {
    CanvasItem::enter_tree();
    if (Gui* gui = Gui::get(get_tree()); gui && !get_parent_control()) gui->add_root(this);
    connect_viewport();
    // Comes before the rect: fonts and boxes found through the new ancestors decide the minimum
    // size that the rect must respect.
    on_theme_changed();
    update_rect_from_anchors();
}

void Control::exit_tree() {
    viewport_connection_.disconnect();
    if (Gui* gui = Gui::find(get_tree())) gui->control_exiting(this);
}

// Clears cached sizes and theme contexts in the whole subtree, through nodes that are not controls
// too, because inherited themes may differ under a new parent. It emits nothing and starts no
// layout; the next reader measures again.
void Control::forget_minimum_sizes() {
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) {
            c->minimum_size_valid_ = false;
            c->theme_context_.reset();
            c->forget_theme_cache();
        }
        for (Node* g : n->get_children()) stack.push_back(g);
    }
}

void Control::parent_changed() {
    // Has to come first: the containers notified below measure this control again and must not
    // meet values from the old parent.
    forget_minimum_sizes();
    // get_parent() already gives the new parent, so the old one is taken from last_parent_. It has
    // to close the gap the child leaves.
    if (auto* old = dynamic_cast<Container*>(last_parent_.get())) {
        old->queue_sort();
        old->update_minimum_size();
    }
    last_parent_ = get_parent();
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->queue_sort();
        c->update_minimum_size();
    } else if (is_inside_tree()) {
        connect_viewport();
        update_rect_from_anchors();
    }
}

// The container reacts both to showing and to hiding, since its sort and its minimum size count
// visible children only.
void Control::handle_visibility_changed() {
    if (auto* c = dynamic_cast<Container*>(get_parent())) {
        c->queue_sort();
        c->update_minimum_size();
    }
    if (!is_visible())
        if (Gui* gui = is_inside_tree() ? Gui::find(get_tree()) : nullptr) gui->control_hidden(this);
    on_visibility_changed();
}

// --- input and focus

bool Control::has_point(const Vector2& p) const { return Rect2(Vector2(), size_).has_point(p); }

void Control::accept_event() {
    if (SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    // A control that can no longer take focus must not go on holding it.
    if (mode == FocusMode::None && has_focus()) release_focus();
}

bool Control::can_take_focus(bool by_keyboard) const {
    if (focus_mode_ == FocusMode::None) return false;
    // Keyboard navigation needs the All mode; any other mode except None still lets focus be taken
    // by other means, such as grab_focus().
    if (by_keyboard && focus_mode_ != FocusMode::All) return false;
    return is_visible_in_tree() && !is_focus_blocked();
}

// Returns false and leaves the current owner alone when this control cannot take focus. The
// keyboard restriction does not apply here.
bool Control::grab_focus() {
    if (!can_take_focus(false)) return false;
    Gui* gui = Gui::get(get_tree());
    gui->set_focus(this);
    return true;
}

void Control::release_focus() {
    // Without this check, a control that is not the owner would clear another one's focus.
    if (!has_focus()) return;
    if (Gui* gui = Gui::find(get_tree())) gui->set_focus(nullptr);
}

Control* Control::get_focus_owner() const {
    Gui* gui = is_inside_tree() ? Gui::find(get_tree()) : nullptr;
    return gui ? gui->get_focus_owner() : nullptr;
}

bool Control::has_focus() const {
    if (!is_inside_tree()) return false;
    Gui* gui = Gui::find(get_tree());
    return gui && gui->get_focus_owner() == this;
}

// --- theme

void Control::set_theme(std::shared_ptr<Theme> theme) {
    // Compares pointers, so setting the same theme object again does not propagate anything.
    if (theme == theme_) return;
    theme_ = std::move(theme);
    propagate_theme_changed();
}

void Control::set_theme_type_variation(std::string variation) {
    if (variation == type_variation_) return;
    type_variation_ = std::move(variation);
    // A variation is not inherited by children, so this control alone has to resolve its items
    // again.
    on_theme_changed();
}

void Control::propagate_theme_changed() {
    on_theme_changed();
    for (Node* child : get_children()) {
        // Through non-control nodes too (a dialog's canvas layer).
        std::vector<Node*> stack{child};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* c = dynamic_cast<Control*>(n)) {
                c->propagate_theme_changed();
                // The recursive call has covered everything below that control, so its children
                // must not go on the stack as well.
                continue;
            }
            for (Node* g : n->get_children()) stack.push_back(g);
        }
    }
}

void Control::on_theme_changed() {
    // The context goes first, because the signal's handlers and the new measurement below look up
    // theme items again.
    theme_context_.reset();
    queue_redraw();
    theme_changed.emit();
    update_minimum_size();
}

// Builds the context on first use and again when a theme's variation version has moved on.
// versions holds one entry more than themes, the last being the default theme's: with two ancestor
// themes, entries 0 and 1 are theirs and entry 2 is the default's. The returned reference lasts
// until the context is reset or rebuilt.
const Control::ThemeContext& Control::theme_context() const {
    if (theme_context_) {
        const ThemeContext& k = *theme_context_;
        bool fresh = k.versions.back() == Theme::get_default()->get_variation_version();
        for (std::size_t i = 0; fresh && i < k.themes.size(); ++i)
            fresh = k.versions[i] == k.themes[i]->get_variation_version();
        if (fresh) return k;
    }
    auto k = std::make_unique<ThemeContext>();
    k->chain = build_type_chain({});
    // Walks outward from this control, so the nearest theme comes first and wins in lookups.
    for (const Node* n = this; n; n = n->get_parent())
        if (auto* c = dynamic_cast<const Control*>(n); c && c->theme_) {
            k->themes.push_back(c->theme_);
            k->versions.push_back(c->theme_->get_variation_version());
        }
    k->versions.push_back(Theme::get_default()->get_variation_version());
    theme_context_ = std::move(k);
    return *theme_context_;
}

std::vector<std::string> Control::get_theme_type_chain(std::string_view type) const {
    if (type.empty()) return theme_context().chain;
    return build_type_chain(type);
}

// Lists type names from most to least specific, without repeats. An explicit type gives that name
// and its bases alone. Otherwise the control's variation and its bases come first, then the class
// names: a CheckBox with variation A based on B starts with A, B, CheckBox, Button.
std::vector<std::string> Control::build_type_chain(std::string_view type) const {
    std::vector<std::string> out;
    auto add_with_bases = [&](std::string_view t) {
        std::vector<std::string> pending{std::string(t)};
        while (!pending.empty()) {
            std::string cur = std::move(pending.back());
            pending.pop_back();
            // Stopping at a name already listed also ends the walk when variations name each other
            // as base.
            if (cur.empty() || std::find(out.begin(), out.end(), cur) != out.end()) continue;
            out.push_back(cur);
            // The base as the nearest theme that knows the variation declares it.
            std::string base;
            for (const Node* n = this; n && base.empty(); n = n->get_parent())
                if (auto* c = dynamic_cast<const Control*>(n); c && c->theme_)
                    base = c->theme_->get_type_variation_base(cur);
            if (base.empty()) base = Theme::get_default()->get_type_variation_base(cur);
            if (!base.empty()) pending.push_back(std::move(base));
        }
    };
    if (!type.empty()) {
        add_with_bases(type);
        return out;
    }
    if (!type_variation_.empty()) add_with_bases(type_variation_);
    std::vector<std::string> classes;
    get_theme_class_types(classes);
    for (const std::string& c : classes)
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Tells whether overrides apply to a request: for no type, the variation, or the most derived
// class name. A CheckBox asked for a "Button" item skips its own overrides.
bool Control::is_own_theme_type(std::string_view type) const {
    if (type.empty() || type == type_variation_) return true;
    std::vector<std::string> classes;
    get_theme_class_types(classes);
    return !classes.empty() && classes.front() == type;
}

// Searches overrides, then ancestor themes from nearest outward, then the default theme. Themes
// form the outer loop, so a general type in a near theme beats a specific type in a farther one.
// Returns a pointer to the stored item, or null if nothing matches.
template <class T>
const T* Control::lookup(std::string_view name, std::string_view type, const std::map<std::string, T, std::less<>>& own,
                         const T* (Theme::*find)(std::string_view, std::string_view) const) const {
    const ThemeContext& k = theme_context();
    // Declared outside the expression because chain may refer to it for the rest of the function.
    std::vector<std::string> asked;
    const std::vector<std::string>& chain = type.empty() ? k.chain : (asked = build_type_chain(type));
    if (is_own_theme_type(type)) {
        auto it = own.find(name);
        if (it != own.end()) return &it->second;
    }
    for (const auto& theme : k.themes)
        for (const std::string& t : chain)
            if (const T* v = ((*theme).*find)(t, name)) return v;
    const Theme& def = *Theme::get_default();
    for (const std::string& t : chain)
        if (const T* v = (def.*find)(t, name)) return v;
    return nullptr;
}

Color Control::get_theme_color(std::string_view name, std::string_view type) const {
    const Color* c = lookup(name, type, color_overrides_, &Theme::find_color);
    // A missing colour reads as a default Color, as a missing constant reads as 0; the has_theme_
    // methods tell a missing item from such a value.
    return c ? *c : Color();
}

int Control::get_theme_constant(std::string_view name, std::string_view type) const {
    const int* v = lookup(name, type, constant_overrides_, &Theme::find_constant);
    return v ? *v : 0;
}

std::shared_ptr<FontVariation> Control::get_theme_default_font() const {
    for (const auto& theme : theme_context().themes)
        if (theme->has_default_font()) return theme->default_font;
    if (auto f = Theme::get_default()->default_font) return f;
    // The last resort is a variation with nothing set in it, so callers get an object but still
    // have to check its base_font.
    return std::make_shared<FontVariation>();
}

int Control::get_theme_default_font_size() const {
    for (const auto& theme : theme_context().themes)
        if (theme->has_default_font_size()) return theme->default_font_size;
    return Theme::get_default()->default_font_size;
}

int Control::get_theme_font_size(std::string_view name, std::string_view type) const {
    const int* v = lookup(name, type, font_size_overrides_, &Theme::find_font_size);
    // A size of 0 or less counts as unset and gives the default size, though has_theme_font_size()
    // still reports the item.
    return v && *v > 0 ? *v : get_theme_default_font_size();
}

std::shared_ptr<FontVariation> Control::get_theme_font(std::string_view name, std::string_view type) const {
    // Items of the nearest themes beat the default theme's items, but a
    // theme's own default font beats the default theme's items too.
    const ThemeContext& k = theme_context();
    // lookup() does not fit here, because the ancestor themes' default fonts have to be tried
    // between their items and those of the default theme.
    std::vector<std::string> asked;
    const std::vector<std::string>& chain = type.empty() ? k.chain : (asked = build_type_chain(type));
    if (is_own_theme_type(type))
        if (auto it = font_overrides_.find(name); it != font_overrides_.end()) return it->second;
    for (const auto& theme : k.themes)
        for (const std::string& t : chain)
            if (const auto* v = theme->find_font(t, name)) return *v;
    for (const auto& theme : k.themes)
        if (theme->has_default_font()) return theme->default_font;
    const Theme& def = *Theme::get_default();
    for (const std::string& t : chain)
        if (const auto* v = def.find_font(t, name)) return *v;
    return get_theme_default_font();
}

std::shared_ptr<StyleBox> Control::get_theme_stylebox(std::string_view name, std::string_view type) const {
    const auto* b = lookup(name, type, stylebox_overrides_, &Theme::find_stylebox);
    if (b && *b) return *b;
    // One shared box serves all misses, including a stored null, so callers can use the result
    // without a null check.
    static const std::shared_ptr<StyleBox> empty = std::make_shared<StyleBoxEmpty>();
    return empty;
}

// These tests search overrides and themes alike, while the has_theme_..._override methods look at
// this control's own maps.
bool Control::has_theme_color(std::string_view name, std::string_view type) const {
    return lookup(name, type, color_overrides_, &Theme::find_color) != nullptr;
}
bool Control::has_theme_constant(std::string_view name, std::string_view type) const {
    return lookup(name, type, constant_overrides_, &Theme::find_constant) != nullptr;
}
bool Control::has_theme_font_size(std::string_view name, std::string_view type) const {
    return lookup(name, type, font_size_overrides_, &Theme::find_font_size) != nullptr;
}
// Default fonts do not count, so this can be false while get_theme_font() still returns one.
bool Control::has_theme_font(std::string_view name, std::string_view type) const {
    return lookup(name, type, font_overrides_, &Theme::find_font) != nullptr;
}
bool Control::has_theme_stylebox(std::string_view name, std::string_view type) const {
    return lookup(name, type, stylebox_overrides_, &Theme::find_stylebox) != nullptr;
}

namespace {
// Stores a value override; false when it already held that value (nothing to redo).
template <class M, class T>
bool store_override(M& m, std::string_view name, T&& value) {
    // The map compares string views directly; a string is built only when a new entry is inserted.
    auto it = m.find(name);
    if (it == m.end()) {
        m.emplace(std::string(name), std::forward<T>(value));
        return true;
    }
    if (it->second == value) return false;
    it->second = std::forward<T>(value);
    return true;
}
}  // namespace

void Control::add_theme_color_override(std::string_view name, const Color& color) {
    // Overrides belong to this control and are not passed to children, so no propagation is
    // needed.
    if (store_override(color_overrides_, name, color)) on_theme_changed();
}
void Control::add_theme_constant_override(std::string_view name, int value) {
    if (store_override(constant_overrides_, name, value)) on_theme_changed();
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
    if (store_override(font_size_overrides_, name, size)) on_theme_changed();
}
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<FontVariation> font) {
    if (!font) return remove_theme_font_override(name);
    // Always re-measured: the same font may come back changed in place.
    font_overrides_[std::string(name)] = std::move(font);
    on_theme_changed();
}
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<Font> font) {
    // A null font passes through as null, which removes the override.
    add_theme_font_override(name, font ? FontVariation::of(std::move(font)) : nullptr);
}
void Control::add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box) {
    if (!box) return remove_theme_stylebox_override(name);
    // Always re-measured: the same box may come back changed in place.
    stylebox_overrides_[std::string(name)] = std::move(box);
    on_theme_changed();
}

namespace {
// Reports whether something was erased, so that removing an absent override costs no redraw or
// measurement.
template <class M>
bool erase_key(M& m, std::string_view name) {
    auto it = m.find(name);
    if (it == m.end()) return false;
    m.erase(it);
    return true;
}
}  // namespace

void Control::remove_theme_color_override(std::string_view name) {
    if (erase_key(color_overrides_, name)) on_theme_changed();
}
void Control::remove_theme_constant_override(std::string_view name) {
    if (erase_key(constant_overrides_, name)) on_theme_changed();
}
void Control::remove_theme_font_size_override(std::string_view name) {
    if (erase_key(font_size_overrides_, name)) on_theme_changed();
}
void Control::remove_theme_font_override(std::string_view name) {
    if (erase_key(font_overrides_, name)) on_theme_changed();
}
void Control::remove_theme_stylebox_override(std::string_view name) {
    if (erase_key(stylebox_overrides_, name)) on_theme_changed();
}
bool Control::has_theme_color_override(std::string_view name) const { return color_overrides_.count(name) > 0; }
bool Control::has_theme_constant_override(std::string_view name) const { return constant_overrides_.count(name) > 0; }
bool Control::has_theme_font_size_override(std::string_view name) const {
    return font_size_overrides_.count(name) > 0;
}
bool Control::has_theme_font_override(std::string_view name) const { return font_overrides_.count(name) > 0; }
bool Control::has_theme_stylebox_override(std::string_view name) const {
    return stylebox_overrides_.count(name) > 0;
}

// When it returns false, local is left untouched, so callers must check the result first.
bool Control::get_clip_rect(Rect2& local) const {
    if (!clip_contents) return false;
    local = Rect2(Vector2(), size_);
    return true;
}

}  // namespace engine
