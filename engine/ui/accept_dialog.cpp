/*
 * Builds a modal dialog from ordinary controls inside a canvas layer, and shows or hides that
 * layer as the control's own visibility changes. popup() and cancel() just change the visibility;
 * on_visibility_changed() then runs open() or close_layer(), which register the dialog with the
 * Gui and remove it again. open() settles the look before the layout, because the inset of the
 * backing comes from the style. Entering the tree opens a dialog that was already visible, and
 * leaving it closes the layer.
 */
#include "engine/ui/accept_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box.h"

namespace engine {

AcceptDialog::AcceptDialog(std::string name) : Control(std::move(name)) {
    mouse_filter = MouseFilter::Ignore;
    // The content lives in its own canvas layer so it draws over the rest.
    auto layer = std::make_unique<CanvasLayer>("Layer");
    layer->layer = 100;
    layer->visible = false;
    // What lies under the dialog is dimmed, and the dim takes the clicks.
    dim_ = layer->add_child<ColorRect>("Dim", Color(0, 0, 0, 0.5));
    dim_->set_mouse_filter(MouseFilter::Stop);
    // Added between the dim and the panel, so that it shows through a translucent panel texture
    // and still covers the dim.
    backing_ = layer->add_child<ColorRect>("Backing", Color(0.08, 0.08, 0.08, 1));
    backing_->set_mouse_filter(MouseFilter::Ignore);
    backing_->hide();
    panel_ = layer->add_child<PanelContainer>("Panel");
    panel_->set_theme_type_variation("AcceptDialog");
    auto* column = panel_->add_child<VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 12);
    title_ = column->add_child<Label>("Title");
    title_->set_horizontal_alignment(HorizontalAlignment::Center);
    title_->hide();
    text_ = column->add_child<Label>("Text");
    text_->set_autowrap_mode(AutowrapMode::WordSmart);
    // A body made taller than its content keeps the buttons at its foot.
    text_->set_size_flags_vertical(SIZE_EXPAND_FILL);
    text_->set_custom_minimum_size({text_width, 0});
    buttons_ = column->add_child<HBoxContainer>("Buttons");
    buttons_->set_alignment(BoxContainer::Alignment::Center);
    // The default captions are the game's language: players may see them.
    ok_ = buttons_->add_child<Button>("OkButton", "Aceptar");
    // `confirmed` goes out before the dialog hides, so a handler can clear hide_on_ok to keep it
    // open. A handler may also free the dialog, hence the ObjectRef tested before any member is
    // read again.
    ok_->pressed.connect(this, [this] {
        ObjectRef<AcceptDialog> self(this);
        confirmed.emit();
        if (self && hide_on_ok) hide();
    });
    layer_ = add_child(std::move(layer));
    // Comes after layer_ is set, because close_layer() dereferences it when the visibility
    // changes.
    set_visible(false);
}

AcceptDialog::~AcceptDialog() = default;

// Puts its own type ahead of those of the base class, so the list runs from the most derived type
// to the least.
void AcceptDialog::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("AcceptDialog");
    Control::get_theme_class_types(out);
}

void ConfirmationDialog::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("ConfirmationDialog");
    AcceptDialog::get_theme_class_types(out);
}

void AcceptDialog::set_title(std::string title) {
    title_->set_visible(!title.empty());
    title_->set_text(std::move(title));
    layout_panel();
}
const std::string& AcceptDialog::get_title() const { return title_->get_text(); }

void AcceptDialog::set_text(std::string text) {
    text_->set_text(std::move(text));
    layout_panel();
}
const std::string& AcceptDialog::get_text() const { return text_->get_text(); }

void AcceptDialog::set_ok_button_text(std::string text) {
    ok_->set_text(std::move(text));
    layout_panel();
}

// Without `right` the button goes to index 0, so later ones land further left: adding A and then B
// beside OK gives B, A, OK. The action is copied into the handler and sent with each press.
Button* AcceptDialog::add_button(std::string text, bool right, std::string action) {
    auto* b = buttons_->add_child<Button>("", std::move(text));
    if (!right) buttons_->move_child(b, 0);
    b->pressed.connect(this, [this, action] { custom_action.emit(action); });
    layout_panel();
    return b;
}

// Goes through add_button, so a press also emits `custom_action` with the default action, besides
// cancelling.
Button* AcceptDialog::add_cancel_button(std::string text) {
    auto* b = add_button(std::move(text), false);
    b->pressed.connect(this, [this] { cancel(); });
    return b;
}

void AcceptDialog::set_initial_focus(Control* control) { initial_focus_ = control; }

void AcceptDialog::popup() { show(); }

// The visibility test keeps a second call from emitting `canceled` again for the same showing.
// Hiding comes first, so handlers find the dialog closed and may pop it up again.
void AcceptDialog::cancel() {
    if (!is_visible()) return;
    hide();
    canceled.emit();
}

void AcceptDialog::layout_panel() {
    // text_width is a public field with no setter, so it is read again here; a change shows at the
    // next layout.
    text_->set_custom_minimum_size({text_width, 0});
    // Centred on the canvas; without a viewport, on the parent control.
    Rect2 area;
    if (Viewport* vp = Viewport::of(this)) area = vp->get_visible_rect();
    else if (Control* parent = get_parent_control()) area = parent->get_global_rect();
    const Vector2 canvas = area.size;
    dim_->set_rect(area);
    // Two passes: the wrapped text's height follows the width it gets.
    for (int pass = 0; pass < 2; ++pass) {
        const Vector2 size = panel_->get_combined_minimum_size();
        // Rounded down to whole pixels: a panel 401 wide on a canvas of 800 starts at floor(199.5)
        // = 199.
        panel_->set_rect(Rect2(area.position + Vector2(std::floor((canvas.x - size.x) * 0.5),
                                                       std::floor((canvas.y - size.y) * 0.5)),
                               size));
        // Sorted at once from the outside in, panel, column, then buttons, since the next pass
        // measures the text at the width this one gave it.
        panel_->sort_now();
        for (Node* n : panel_->get_children())
            if (auto* c = dynamic_cast<Container*>(n)) {
                c->sort_now();
                buttons_->sort_now();
            }
    }
    const Rect2 body = panel_->get_rect();
    backing_->set_rect(Rect2(body.position + Vector2(backing_inset_, backing_inset_),
                             (body.size - Vector2(2 * backing_inset_, 2 * backing_inset_)).max(Vector2())));
}

void AcceptDialog::apply_modal_look() {
    dim_->set_color(has_theme_color("dim_color") ? get_theme_color("dim_color") : Color(0, 0, 0, 0.5));
    // The body is opaque whatever the theme's panel: a see-through dialog
    // mixes its text with the labels under it.
    if (body_override_) panel_->remove_theme_stylebox_override("panel");
    body_override_ = false;
    std::shared_ptr<StyleBox> style = panel_->get_theme_stylebox("panel");
    std::shared_ptr<StyleBox> opaque;
    if (auto* flat = dynamic_cast<const StyleBoxFlat*>(style.get())) {
        if (flat->bg_color.a < 1.0 || !flat->draw_center) {
            // The style found is shared with its other users, so the alpha is changed on a copy.
            auto copy = std::make_shared<StyleBoxFlat>(*flat);
            copy->bg_color.a = 1.0;
            copy->draw_center = true;
            opaque = copy;
        }
    } else if (auto* textured = dynamic_cast<const StyleBoxTexture*>(style.get())) {
        // The nine-patch may be translucent itself: a flat face goes under it.
        auto copy = std::make_shared<StyleBoxTexture>(*textured);
        copy->modulate_color.a = 1.0;
        copy->draw_center = true;
        opaque = copy;
    } else {
        // Covers a missing style as well as types other than flat and texture, since both casts
        // above give null for it.
        auto flat = std::make_shared<StyleBoxFlat>();
        flat->bg_color = Color(0.1, 0.1, 0.1, 1.0);
        flat->set_content_margin_all(12);
        opaque = flat;
    }
    if (opaque) {
        panel_->add_theme_stylebox_override("panel", std::move(opaque));
        body_override_ = true;
    }
    auto* textured = dynamic_cast<const StyleBoxTexture*>(style.get());
    backing_->set_visible(textured != nullptr);
    if (textured) {
        backing_->set_color(has_theme_color("body_color") ? get_theme_color("body_color")
                                                          : Color(0.08, 0.08, 0.08, 1));
        const auto& m = textured->texture_margin;
        // The inset is 35% of the smallest texture margin, which keeps the flat face inside the
        // border: margins of 20, 20, 16 and 24 give floor(5.6) = 5. layout_panel() uses it, so
        // this runs first.
        backing_inset_ = std::floor(std::min(std::min(m[0], m[1]), std::min(m[2], m[3])) * 0.35);
    }
}

void AcceptDialog::open() {
    layer_->visible = true;
    apply_modal_look();
    layout_panel();
    // Outside a tree there is no Gui to register with; enter_tree() calls open() again for a
    // dialog that is still visible.
    if (!is_inside_tree()) return;
    Gui* gui = Gui::get(get_tree());
    gui->push_modal(this);
    ObjectRef<AcceptDialog> self(this);
    // The Gui holds this callback, so it captures an ObjectRef and does nothing once the dialog is
    // freed.
    gui->set_modal_cancel(this, [self] {
        if (self) self->cancel();
    });
    Control* first = initial_focus_ ? initial_focus_.get() : ok_;
    // A chosen control that refuses the focus leaves it to the OK button.
    if (!first->grab_focus()) ok_->grab_focus();
}

void AcceptDialog::close_layer() {
    layer_->visible = false;
    // Runs on hiding and on leaving the tree, also when there is no tree or no Gui; then the layer
    // alone is hidden.
    if (Gui* gui = is_inside_tree() ? Gui::find(get_tree()) : nullptr) gui->remove_modal(this);
}

void AcceptDialog::on_visibility_changed() {
    if (is_visible()) open();
    else close_layer();
}

void AcceptDialog::enter_tree() {
    Control::enter_tree();
    if (Viewport* vp = Viewport::of(this))
        resize_connection_ = vp->size_changed.connect(this, [this] { layout_panel(); });
    if (is_visible()) open();
}

void AcceptDialog::exit_tree() {
    resize_connection_.disconnect();
    // Needs the tree to reach the Gui, so it comes before the base class handles the exit.
    close_layer();
    Control::exit_tree();
}

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    // add_cancel_button() places it at the start of the row, left of OK.
    cancel_ = add_cancel_button("Cancelar");
    cancel_->set_name("CancelButton");
}

void ConfirmationDialog::set_cancel_button_text(std::string text) { cancel_->set_text(std::move(text)); }

}  // namespace engine
