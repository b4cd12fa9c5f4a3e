/*
 * Input enters through handle_input(), which first drops popups that are no longer drawn and then
 * passes the event to the button, motion or key handler. Pointer events are picked against a list
 * of controls rebuilt from the registered roots on demand, then bubble from the hit control to its
 * parents through deliver_up(). Focus, hover, press and tooltip owner are held as object
 * references, because the callbacks run here may free controls or call back in. For the same
 * reason state is changed before callbacks are told of it, and checked again afterwards.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/scene_tree_timer.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"

namespace engine {

namespace {
// The interface reference is weak because the handler installed in the tree holds the owning one.
// A strong reference here would keep the interface alive after its tree is gone.
struct Entry {
    ObjectRef<SceneTree> tree;
    std::weak_ptr<Gui> gui;
};
// Which tree each interface serves. The tree owns the interface (through
// its input handler), so entries die with their trees.
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

// Drawn at all: every canvas item and canvas layer above is visible (the
// renderer skips a hidden item's whole subtree, nested layers included).
bool is_drawn(const Node* node) {
    if (!node->is_inside_tree()) return false;
    for (const Node* n = node; n; n = n->get_parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            if (!ci->is_visible()) return false;
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            if (!layer->visible) return false;
        }
    }
    return true;
}

bool is_wheel(MouseButton b) {
    return b == MouseButton::WheelUp || b == MouseButton::WheelDown || b == MouseButton::WheelLeft ||
           b == MouseButton::WheelRight;
}
}  // namespace

Gui::Gui(SceneTree* tree) : tree_(tree) {}
Gui::~Gui() = default;

Gui* Gui::find(const SceneTree* tree) {
    if (!tree) return nullptr;
    auto& r = registry();
    for (auto it = r.begin(); it != r.end();) {
        // The search also clears out entries whose tree or interface has died. erase() returns the
        // next valid position, which is why the loop advances by hand.
        auto gui = it->gui.lock();
        if (!gui || !it->tree) {
            it = r.erase(it);
            continue;
        }
        if (it->tree.get() == tree) return gui.get();
        ++it;
    }
    return nullptr;
}

Gui* Gui::get(SceneTree* tree) {
    if (!tree || !ObjectRef<SceneTree>(tree)) return nullptr;
    if (Gui* g = find(tree)) return g;
    auto gui = std::make_shared<Gui>(tree);
    registry().push_back({ObjectRef<SceneTree>(tree), gui});
    // The captured shared pointer is what keeps the interface alive; the local one ends with this
    // call and the registry holds only a weak one.
    tree->set_gui_input_handler([gui](InputEvent& e) { return gui->handle_input(e); });
    return gui.get();
}

Vector2 Gui::to_canvas(const Vector2& p) const {
    if (auto* vp = dynamic_cast<Viewport*>(tree_->get_root())) return vp->window_to_canvas(p);
    return p;
}

// --- picking

void Gui::collect(Control* control, int layer, std::vector<Target>& out) const {
    if (!control->is_visible()) return;
    // A parent is added before its children, so within a layer later entries lie on top, and
    // picking walks the list backwards. Descent stops at a hidden control and at children that are
    // not controls; controls below those have to be registered as roots themselves.
    out.push_back({control, layer, static_cast<int>(out.size())});
    const int n = control->get_child_count();
    for (int i = 0; i < n; ++i)
        if (auto* c = dynamic_cast<Control*>(control->get_child(i))) collect(c, layer, out);
}

void Gui::add_root(Control* control) {
    for (const auto& r : roots_)
        if (r.get() == control) return;
    roots_.emplace_back(control);
}

void Gui::remove_root(Control* control) {
    // Dead references are swept out along with the given control.
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [control](const ObjectRef<Control>& r) { return !r || r.get() == control; }),
                 roots_.end());
}

std::vector<Gui::Target> Gui::collect_targets() const {
    struct Root {
        Control* control;
        int layer;
        std::vector<int> path;  // child indices from the top: sorts in tree order
    };
    std::vector<Root> roots;
    for (const auto& ref : roots_) {
        Control* c = ref.get();
        if (!c || !is_drawn(c)) continue;
        Root r{c, 0, {}};
        // The path compares lexicographically, which gives tree order: the second child's first
        // child is {1, 0}, which comes after its parent {1} and before its sibling {1, 1}.
        for (const Node* n = c; n && n->get_parent(); n = n->get_parent()) r.path.push_back(n->get_index());
        std::reverse(r.path.begin(), r.path.end());
        if (const CanvasLayer* layer = c->get_canvas_layer()) r.layer = layer->layer;
        roots.push_back(std::move(r));
    }
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.path < b.path; });
    std::vector<Target> out;
    for (const Root& r : roots) collect(r.control, r.layer, out);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].order = static_cast<int>(i);
    // The sort must be stable, so that controls on the same layer stay in tree order. The order
    // field keeps the tree position for focus_candidates(), which undoes the layer sort.
    std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) { return a.layer < b.layer; });
    return out;
}

bool Gui::inside_modal_scope(const Control* control) const {
    Control* modal = get_modal();
    return !modal || modal == control || modal->is_ancestor_of(control);
}

Control* Gui::find_control_at(const Vector2& p) const {
    const std::vector<Target> targets = collect_targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Control* c = it->control;
        // Ignore rules out this control alone. Its children are separate entries in the list and
        // can still be hit.
        if (c->mouse_filter == MouseFilter::Ignore || !inside_modal_scope(c)) continue;
        if (!c->has_point(c->canvas_to_local(p))) continue;
        // A point inside the control still misses it when a clipping ancestor cuts that part off,
        // so the whole chain of parent controls is checked.
        bool clipped = false;
        for (Control* a = c->get_parent_control(); a && !clipped; a = a->get_parent_control())
            if (a->clip_contents && !a->has_point(a->canvas_to_local(p))) clipped = true;
        if (!clipped) return c;
    }
    return nullptr;
}

// --- delivery

bool Gui::deliver(Control* control, InputEvent& event) {
    // The signal may free the control, so the reference is tested before the virtual call that
    // follows it.
    ObjectRef<Control> ref(control);
    const Vector2 saved = event.position;
    const bool positional = event.is_mouse_button() || event.is_mouse_motion();
    // The position comes from last_mouse_, which the pointer handlers must set before delivering.
    // It is restored afterwards, so the event leaves with the position it came with and each
    // parent gets a fresh conversion into its own space.
    if (positional) event.position = control->canvas_to_local(last_mouse_);
    // A control that stands still while the game is paused takes no input
    // then (its filter still applies); panels meant for the pause run Always.
    if (control->can_process()) {
        control->gui_event.emit(event);
        if (!event.handled && ref) control->gui_input(event);
    }
    event.position = saved;
    return event.handled;
}

bool Gui::deliver_up(Control* target, InputEvent& event, bool through_stop) {
    bool stopped = false;
    ObjectRef<Control> cur(target);
    while (Control* c = cur.get()) {
        // The parent is fetched before delivery, because a handler may free the current control or
        // move it in the tree.
        ObjectRef<Control> next(c->get_parent_control());
        if (c->mouse_filter != MouseFilter::Ignore) {
            if (deliver(c, event)) return true;
            // The filter is read only if the control outlived its handler. With through_stop the
            // walk goes on past a Stop control but remembers it.
            if (cur && c->mouse_filter == MouseFilter::Stop) {
                stopped = true;
                if (!through_stop) break;
            }
        }
        cur = next;
    }
    // A Stop control consumes the event even if nobody accepted it, so a wheel turn over a plain
    // Stop panel does not reach the game.
    if (stopped) event.handled = true;
    return event.handled;
}

bool Gui::handle_input(InputEvent& event) {
    prune_modals();
    switch (event.kind) {
        case InputEventKind::MouseButton:
            return handle_mouse_button(event);
        case InputEventKind::MouseMotion:
            return handle_motion(event);
        case InputEventKind::ScreenTouch: {
            // The first finger works the controls as the left button does.
            if (event.index != 0) return false;
            if (event.canceled) {
                // Not a release: the control holding the press lets go without acting.
                Control* holder = mouse_focus_.get();
                if (!holder) return false;
                // The capture is released before the notification, so the control's callback
                // already finds no press held.
                mouse_focus_.reset();
                holder->on_mouse_capture_lost();
                return true;
            }
            InputEvent e = InputEvent::mouse_button(MouseButton::Left, event.pressed, event.position);
            // The empty mask on release is what makes handle_mouse_button() let go of the capture.
            e.button_mask = event.pressed ? MOUSE_MASK_LEFT : 0;
            const bool consumed = handle_mouse_button(e);
            return consumed;
        }
        case InputEventKind::ScreenDrag: {
            if (event.index != 0) return false;
            InputEvent e = InputEvent::mouse_motion(event.position, event.relative, MOUSE_MASK_LEFT);
            return handle_motion(e);
        }
        case InputEventKind::Key:
            return handle_key(event);
        default:
            return false;
    }
}

bool Gui::handle_mouse_button(InputEvent& event) {
    const Vector2 p = to_canvas(event.position);
    last_mouse_ = p;
    Control* modal = get_modal();

    if (is_wheel(event.button_index)) {
        // Wheel releases are not delivered to controls; they are swallowed only while a popup is
        // up.
        if (!event.pressed) return modal != nullptr;
        Control* target = find_control_at(p);
        if (!target) return modal != nullptr;
        return deliver_up(target, event, true);
    }

    if (event.pressed) {
        hide_tooltip();
        Control* target = find_control_at(p);
        // Picking already skips controls outside the popup, so no target here means that the click
        // missed the popup or hit a part of it that takes no mouse events.
        if (modal && !target) {
            // A click beside a modal popup goes nowhere (and may close it).
            for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
                if (it->popup.get() == modal) {
                    // The function is copied before the call because it may well remove the popup,
                    // which would destroy the stored function while it runs. The loop ends right
                    // after, as its iterator may then be invalid.
                    if (auto fn = it->on_outside_click) fn();
                    break;
                }
            return true;
        }
        if (!target) return false;
        // Focus moves before the press is delivered, so the handler already sees the new focus. It
        // moves even if the press is not consumed afterwards.
        if (event.button_index == MouseButton::Left && target->can_take_focus(false)) target->grab_focus();
        // Only a consumed press captures what follows; otherwise the game
        // sees the whole gesture.
        ObjectRef<Control> pressed_on(target);
        const bool consumed = deliver_up(target, event, false);
        // The control that was hit takes the capture, even when one of its parents consumed the
        // press. If a handler freed it, nothing is captured.
        if (consumed && pressed_on) {
            mouse_focus_ = target;
            press_origin_ = p;
            drag_captured_ = false;
        }
        return consumed || modal != nullptr;
    }

    // Release: to the control that holds the press.
    if (Control* holder = mouse_focus_.get()) {
        // The capture lasts until the last of these buttons is up: releasing right while left is
        // still down keeps it. It is cleared before delivery, so a handler that looks at the state
        // or opens a popup does so with the gesture over.
        if ((event.button_mask & (MOUSE_MASK_LEFT | MOUSE_MASK_RIGHT | MOUSE_MASK_MIDDLE)) == 0) mouse_focus_.reset();
        deliver_up(holder, event, false);
        return true;
    }
    Control* target = find_control_at(p);
    if (!target) return modal != nullptr;
    return deliver_up(target, event, false) || modal != nullptr;
}

bool Gui::handle_motion(InputEvent& event) {
    const Vector2 p = to_canvas(event.position);
    last_mouse_ = p;
    if (Control* holder = mouse_focus_.get()) {
        // While a press is held, each motion offers the drag to the holder's parents, nearest
        // first, until one takes it. That parent then gets the rest of the gesture, and the old
        // holder is told that it lost the press. Later motions skip the offer. Hover is not
        // updated during a press.
        if (!drag_captured_) {
            for (Control* a = holder->get_parent_control(); a; a = a->get_parent_control())
                if (a->capture_drag(press_origin_, p)) {
                    drag_captured_ = true;
                    mouse_focus_ = a;
                    holder->on_mouse_capture_lost();
                    holder = a;
                    break;
                }
        }
        deliver_up(holder, event, false);
        return true;
    }
    Control* target = find_control_at(p);
    set_hovered(target, p);
    if (!target) return get_modal() != nullptr;
    return deliver_up(target, event, false) || get_modal() != nullptr;
}

void Gui::set_hovered(Control* control, const Vector2& p) {
    if (hovered_.get() == control) return;
    ObjectRef<Control> old = hovered_;
    // The new value is stored before the exit callbacks, so they already see it and a nested call
    // compares against it.
    hovered_ = control;
    hide_tooltip();
    if (Control* o = old.get()) {
        o->on_hover_changed(false);
        o->mouse_exited.emit();
    }
    // An exit callback may have changed the hover again or freed the control. In that case the
    // entry callbacks are skipped.
    if (control && hovered_.get() == control) {
        control->on_hover_changed(true);
        control->mouse_entered.emit();
        schedule_tooltip(control);
    }
}

bool Gui::handle_key(InputEvent& event) {
    Control* modal = get_modal();
    ObjectRef<Control> focus = focus_;
    // Focus outside the popup is ignored for this event only; focus_ itself stays as it is.
    if (focus && !inside_modal_scope(focus.get())) focus.reset();
    if (event.pressed) hide_tooltip();

    // Keys climb through all parent controls whatever their mouse filter, until one handles the
    // event.
    for (ObjectRef<Control> cur = focus; Control* c = cur.get();) {
        ObjectRef<Control> next(c->get_parent_control());
        if (c->can_process()) {
            c->gui_event.emit(event);
            if (!event.handled && cur) c->gui_input(event);
        }
        if (event.handled) return true;
        cur = next;
    }
    // What follows acts on presses. A release that no control wanted is swallowed only under a
    // popup.
    if (!event.pressed) return modal != nullptr;

    if (modal && event.is_action_pressed("ui_cancel")) {
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
            if (it->popup.get() == modal) {
                // Copied for the same reason as the outside click callback. Without a cancel
                // callback the key falls through to the navigation below and is finally swallowed
                // by the popup.
                if (auto fn = it->on_cancel) {
                    fn();
                    return true;
                }
                break;
            }
    }

    const bool next = event.is_action_pressed("ui_focus_next", true);
    // With Shift held, a press matching the next action sets both flags. The search is given prev,
    // so it goes backwards.
    const bool prev = event.is_action_pressed("ui_focus_prev", true) || (next && event.shift);
    Vector2 dir;
    if (event.is_action_pressed("ui_left", true)) dir = {-1, 0};
    else if (event.is_action_pressed("ui_right", true)) dir = {1, 0};
    else if (event.is_action_pressed("ui_up", true)) dir = {0, -1};
    else if (event.is_action_pressed("ui_down", true)) dir = {0, 1};
    const bool navigation = next || prev || dir != Vector2();
    if (navigation) {
        Control* from = focus.get();
        Control* to = nullptr;
        if (!from) {
            // Nothing focused: only a modal popup hands out a first focus.
            if (modal) to = find_next_focus(nullptr, prev);
        } else if (next || prev) {
            to = find_next_focus(from, prev);
        } else {
            to = find_focus_neighbor(from, dir);
        }
        if (to) to->grab_focus();
        // The key counts as consumed even when no neighbour was found, so an arrow pressed at the
        // edge of a menu does not leak into the game.
        if (from || modal) return true;
    }
    return modal != nullptr;
}

// --- focus

void Gui::set_focus(Control* control) {
    if (focus_.get() == control) return;
    ObjectRef<Control> old = focus_;
    // Stored before the callbacks, so a nested call from the exit signal works on the new state.
    focus_ = control;
    if (Control* o = old.get()) {
        o->on_focus_changed(false);
        o->focus_exited.emit();
    }
    // If an exit callback moved the focus elsewhere, the entry steps for this control are dropped
    // and the nested change stands.
    if (control && focus_.get() == control) {
        // Scroll containers bring the control into view, innermost first, before it is told about
        // the focus.
        for (Control* a = control->get_parent_control(); a; a = a->get_parent_control())
            if (auto* scroll = dynamic_cast<ScrollContainer*>(a); scroll && scroll->follow_focus)
                scroll->ensure_control_visible(control);
        control->on_focus_changed(true);
        control->focus_entered.emit();
    }
}

std::vector<Control*> Gui::focus_candidates() const {
    // Tab order is tree order, whatever the layers.
    std::vector<Target> targets = collect_targets();
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.order < b.order; });
    std::vector<Control*> out;
    for (const Target& t : targets)
        if (t.control->can_take_focus(true) && inside_modal_scope(t.control)) out.push_back(t.control);
    return out;
}

Control* Gui::find_next_focus(Control* from, bool backwards) const {
    const std::vector<Control*> list = focus_candidates();
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    const int n = static_cast<int>(list.size());
    // This covers a null start as well as a control that can no longer take focus: the search
    // begins at one end of the list.
    if (it == list.end()) return backwards ? list.back() : list.front();
    const int i = static_cast<int>(it - list.begin());
    // Adding n - 1 steps back without going negative: from index 0 of 4, (0 + 3) % 4 gives 3. A
    // lone candidate leads back to itself, which is reported as no move.
    Control* to = list[(i + (backwards ? n - 1 : 1)) % n];
    return to == from ? nullptr : to;
}

Control* Gui::find_focus_neighbor(Control* from, const Vector2& dir) const {
    auto center = [](const Control* c) {
        const Transform2D t = c->get_screen_transform();
        return t.xform(c->get_size() * 0.5);
    };
    const Vector2 c0 = center(from);
    Control* best = nullptr;
    double best_score = 0.0;
    for (Control* c : focus_candidates()) {
        if (c == from) continue;
        const Vector2 v = center(c) - c0;
        const double along = v.dot(dir);
        // Drops controls that lie behind or level with the start, measured between centres along
        // the direction.
        if (along <= 0.5) continue;
        // Straight ahead beats diagonal: sideways distance counts double.
        const double score = along + 2.0 * std::abs(v.cross(dir));
        // The lowest score wins: a control 100 ahead scores 100 and beats one 60 ahead and 30
        // aside, which scores 120. On a tie the earlier one in tree order stays.
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best;
}

// --- modal popups

void Gui::push_modal(Control* popup, std::function<void()> on_outside_click) {
    // Pushing a popup again moves it to the top instead of listing it twice. It also clears its
    // cancel callback, so set_modal_cancel() has to come after this call.
    remove_modal(popup);
    modals_.push_back({ObjectRef<Control>(popup), std::move(on_outside_click), {}});
    // The popup limits the scope only once it is drawn. If it is pushed while hidden, focus
    // outside it stays, and the next input event prunes the entry.
    if (Control* f = focus_.get(); f && !inside_modal_scope(f)) set_focus(nullptr);
    hide_tooltip();
}

void Gui::set_modal_cancel(Control* popup, std::function<void()> on_cancel) {
    for (Modal& m : modals_)
        if (m.popup.get() == popup) m.on_cancel = std::move(on_cancel);
}

void Gui::remove_modal(Control* popup) {
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(),
                                 [popup](const Modal& m) { return !m.popup || m.popup.get() == popup; }),
                  modals_.end());
}

void Gui::prune_modals() {
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(),
                                 [](const Modal& m) {
                                     Control* c = m.popup.get();
                                     return !c || !is_drawn(c);
                                 }),
                  modals_.end());
}

Control* Gui::get_modal() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (Control* c = it->popup.get(); c && is_drawn(c)) return c;
    return nullptr;
}

// --- bookkeeping

void Gui::control_exiting(Control* control) {
    remove_root(control);
    // Losing the focus runs the usual callbacks and signal, while the hover and the held press are
    // dropped silently.
    if (focus_.get() == control) set_focus(nullptr);
    if (hovered_.get() == control) hovered_.reset();
    if (mouse_focus_.get() == control) mouse_focus_.reset();
    if (tooltip_owner_.get() == control) hide_tooltip();
    remove_modal(control);
}

void Gui::control_hidden(Control* control) {
    // Hiding affects the whole subtree, so state held by a descendant is released too, this time
    // with callbacks. The popup list is left alone, since get_modal() already ignores popups that
    // are not drawn.
    auto within = [control](Control* c) { return c && (c == control || control->is_ancestor_of(c)); };
    if (within(focus_.get())) set_focus(nullptr);
    if (within(hovered_.get())) {
        Control* h = hovered_.get();
        hovered_.reset();
        h->on_hover_changed(false);
        h->mouse_exited.emit();
    }
    if (within(mouse_focus_.get())) {
        Control* m = mouse_focus_.get();
        mouse_focus_.reset();
        m->on_mouse_capture_lost();
    }
    if (within(tooltip_owner_.get())) hide_tooltip();
}

// --- tooltips

void Gui::schedule_tooltip(Control* control) {
    // Timers are not cancelled; they are outdated by number. If a timer captured 7 and the pointer
    // has since moved to another control, the serial is higher and the timeout does nothing.
    ++tooltip_serial_;
    if (control->get_tooltip(control->canvas_to_local(last_mouse_)).empty()) return;
    tooltip_owner_ = control;
    tooltip_timer_ = tree_->create_timer(tooltip_delay, true, false, true);
    // The timer's callback must not keep the interface alive, hence the weak reference.
    std::weak_ptr<Gui> self = weak_from_this();
    const uint64_t serial = tooltip_serial_;
    tooltip_timer_->timeout.connect([self, serial] {
        auto gui = self.lock();
        if (gui && gui->tooltip_serial_ == serial) gui->show_tooltip();
    });
}

void Gui::show_tooltip() {
    Control* owner = tooltip_owner_.get();
    // The owner may have been freed, left or hidden during the delay, and its text is asked for
    // again because it can depend on the pointer position.
    if (!owner || hovered_.get() != owner || !owner->is_visible_in_tree()) return;
    const std::string text = owner->get_tooltip(owner->canvas_to_local(last_mouse_));
    if (text.empty()) return;
    // Built on first use and then reused. If the layer has been freed in the meantime, its
    // reference is empty and a new one is built.
    if (!tooltip_layer_) {
        auto layer = std::make_unique<CanvasLayer>("Tooltip");
        layer->layer = 128;
        auto* panel = layer->add_child<PanelContainer>("Panel");
        panel->set_theme_type_variation("TooltipPanel");
        // Without Ignore on the panel and the label, the tooltip could take the hover from the
        // control it explains and so hide itself.
        panel->mouse_filter = MouseFilter::Ignore;
        auto* label = panel->add_child<Label>("Text");
        label->set_theme_type_variation("TooltipLabel");
        label->mouse_filter = MouseFilter::Ignore;
        tooltip_panel_ = panel;
        tooltip_label_ = label;
        tooltip_layer_ = tree_->get_root()->add_child(std::move(layer));
    }
    auto* layer = static_cast<CanvasLayer*>(tooltip_layer_.get());
    PanelContainer* panel = tooltip_panel_.get();
    Label* label = tooltip_label_.get();
    if (!panel || !label) return;
    // The tooltip takes the look of the control it explains.
    std::shared_ptr<Theme> theme;
    // The nearest theme up the chain wins; with none, the panel's own theme is cleared, so the
    // last owner's look does not linger.
    for (Control* c = owner; c && !theme; c = c->get_parent_control()) theme = c->get_theme();
    panel->set_theme(theme);
    label->set_text(text);
    // Measured after the theme and text are set, since both affect the size.
    const Vector2 size = panel->get_combined_minimum_size();
    Rect2 window(Vector2(), Vector2(1e9, 1e9));
    if (auto* vp = dynamic_cast<Viewport*>(tree_->get_root())) window = vp->get_visible_rect();
    panel->set_rect(Rect2(place_tooltip(owner->get_global_rect(), size, last_mouse_, window), size));
    // The label is laid out at once, so the panel is not shown with the layout of the previous
    // text.
    panel->sort_now();
    layer->visible = true;
}

Vector2 Gui::place_tooltip(const Rect2& control, const Vector2& size, const Vector2& pointer, const Rect2& window) {
    // Beside or below the control, never over its caption: right, left,
    // below, above, the first that lies whole inside the window. Beside
    // first: in a column of buttons, below would cover the next caption.
    constexpr double gap = 6.0;
    const double wx0 = window.position.x, wy0 = window.position.y;
    const double wx1 = wx0 + window.size.x, wy1 = wy0 + window.size.y;
    // The lower bound is applied last, so a tooltip wider than the window starts at the left edge
    // and overflows on the right. clamp_y does the same for the top.
    auto clamp_x = [&](double x) { return std::max(wx0, std::min(x, wx1 - size.x)); };
    auto clamp_y = [&](double y) { return std::max(wy0, std::min(y, wy1 - size.y)); };
    // In an 800 by 600 window, a 120 by 30 tooltip for an 80 by 20 control at (100, 100) goes
    // right, to (186, 95). With the control at x = 700, the right side would end at 906, so it
    // goes left, to x = 574.
    const double cx0 = control.position.x, cy0 = control.position.y;
    const double cx1 = cx0 + control.size.x, cy1 = cy0 + control.size.y;
    const double beside_y = clamp_y(cy0 + std::floor((control.size.y - size.y) * 0.5));
    const Vector2 candidates[] = {
        {cx1 + gap, beside_y},
        {cx0 - gap - size.x, beside_y},
        {clamp_x(pointer.x + 12.0), cy1 + gap},
        {clamp_x(pointer.x + 12.0), cy0 - gap - size.y},
    };
    for (const Vector2& p : candidates) {
        const bool inside = p.x >= wx0 && p.y >= wy0 && p.x + size.x <= wx1 && p.y + size.y <= wy1;
        if (inside) return p;
    }
    // Too large for any side: below, kept inside the window.
    return Vector2(clamp_x(pointer.x + 12.0), clamp_y(cy1 + gap));
}

Rect2 Gui::get_tooltip_rect() const {
    PanelContainer* panel = tooltip_panel_.get();
    return is_tooltip_visible() && panel ? panel->get_rect() : Rect2();
}

void Gui::hide_tooltip() {
    // Raised even when nothing is shown, so a timer still waiting for its delay is outdated as
    // well.
    ++tooltip_serial_;
    tooltip_owner_.reset();
    if (auto* layer = static_cast<CanvasLayer*>(tooltip_layer_.get())) layer->visible = false;
}

bool Gui::is_tooltip_visible() const {
    auto* layer = static_cast<CanvasLayer*>(tooltip_layer_.get());
    return layer && layer->visible;
}

std::string Gui::get_tooltip_text() const {
    Label* label = tooltip_label_.get();
    return is_tooltip_visible() && label ? label->get_text() : std::string();
}

}  // namespace engine
