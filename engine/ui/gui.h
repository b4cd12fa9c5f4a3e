#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/render/rect2.h"

namespace engine {

class Control;
class Label;
class Node;
class PanelContainer;
class SceneTree;
class SceneTreeTimer;
struct InputEvent;

// The interface stage of a tree's input: routes mouse, touch and key events
// to controls, keeps the keyboard focus, the hovered control, the modal
// popups and the tooltip. One per tree, owned by the tree (it is the tree's
// interface input handler) and made when the first control enters it.
//
// Mouse and touch: the topmost visible control under the point whose filter
// is not Ignore gets the event, then its parents while it is not accepted
// and the filter passes (wheel events also pass Stop controls, so a scroll
// container under a button still scrolls). A press captures the following
// motion and release. Touch of the first finger acts as the left button.
// Keys go to the focused control and its parents; unconsumed arrows, Tab
// (Shift+Tab back) move the focus, and the cancel action closes the top modal
// popup. Events are handled when consumed, or when a modal popup blocks them.
// A control that cannot process (paused with the game) gets no events; its
// mouse filter still applies.
class Gui : public std::enable_shared_from_this<Gui> {
public:
    explicit Gui(SceneTree* tree);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The tree's interface, made and installed when missing.
    static Gui* get(SceneTree* tree);
    // Null when the tree has none.
    static Gui* find(const SceneTree* tree);

    // The handler installed into the tree: true when consumed.
    bool handle_input(InputEvent& event);

    Control* get_focus_owner() const { return focus_.get(); }
    Control* get_hovered() const { return hovered_.get(); }
    // Topmost control under a canvas point that takes mouse events.
    Control* find_control_at(const Vector2& canvas_point) const;

    // Focus order: visible controls that take keyboard focus, in tree order,
    // inside the top modal popup when there is one.
    Control* find_next_focus(Control* from, bool backwards) const;
    // Nearest focusable control in a direction (unit vector, y down).
    Control* find_focus_neighbor(Control* from, const Vector2& direction) const;

    // A popup that takes every event while visible. Clicks outside it are
    // swallowed; with `on_outside_click` they also call it (to close).
    void push_modal(Control* popup, std::function<void()> on_outside_click = {});
    void remove_modal(Control* popup);
    Control* get_modal() const;
    // Called by the cancel action on the top modal popup; consumed when set.
    void set_modal_cancel(Control* popup, std::function<void()> on_cancel);

    // Seconds the pointer must rest on a control before its tooltip shows.
    double tooltip_delay = 0.5;
    bool is_tooltip_visible() const;
    std::string get_tooltip_text() const;
    // Where the shown tooltip sits on the canvas (empty when hidden).
    Rect2 get_tooltip_rect() const;
    // Where a tooltip of `size` goes for a control's canvas rect: to its
    // right, else left, below or above, whole inside `window` and off the
    // control.
    static Vector2 place_tooltip(const Rect2& control, const Vector2& size, const Vector2& pointer,
                                 const Rect2& window);

    // Called by controls.
    void set_focus(Control* control);
    void control_exiting(Control* control);
    void control_hidden(Control* control);
    // Controls whose parent is not a control: where picking starts, so the
    // rest of the tree (the 3D world) is never walked.
    void add_root(Control* control);
    void remove_root(Control* control);

private:
    struct Modal {
        ObjectRef<Control> popup;
        std::function<void()> on_outside_click;
        std::function<void()> on_cancel;
    };
    struct Target {
        Control* control;
        int layer;
        int order;
    };

    bool handle_mouse_button(InputEvent& event);
    bool handle_motion(InputEvent& event);
    bool handle_key(InputEvent& event);
    // Delivers to `target` and up its parents; true when consumed.
    bool deliver_up(Control* target, InputEvent& event, bool through_stop);
    bool deliver(Control* control, InputEvent& event);
    void set_hovered(Control* control, const Vector2& canvas_point);
    // Visible controls in drawing order (layer, then tree order).
    std::vector<Target> collect_targets() const;
    void collect(Control* control, int layer, std::vector<Target>& out) const;
    std::vector<Control*> focus_candidates() const;
    bool inside_modal_scope(const Control* control) const;
    void prune_modals();
    void schedule_tooltip(Control* control);
    void show_tooltip();
    void hide_tooltip();
    Vector2 to_canvas(const Vector2& window_point) const;

    SceneTree* tree_;
    ObjectRef<Control> focus_;
    ObjectRef<Control> hovered_;
    ObjectRef<Control> mouse_focus_;  // holds a press
    Vector2 press_origin_;
    Vector2 last_mouse_;
    bool drag_captured_ = false;
    std::vector<Modal> modals_;
    mutable std::vector<ObjectRef<Control>> roots_;

    ObjectRef<Control> tooltip_owner_;
    ObjectRef<Node> tooltip_layer_;
    ObjectRef<Label> tooltip_label_;
    ObjectRef<PanelContainer> tooltip_panel_;
    std::shared_ptr<SceneTreeTimer> tooltip_timer_;
    uint64_t tooltip_serial_ = 0;
};

}  // namespace engine
