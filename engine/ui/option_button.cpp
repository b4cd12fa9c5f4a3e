/*
 * A button that keeps a list of items and shows the selected one as its own text. Pressing it
 * toggles a popup, built afresh on each opening as a canvas layer holding a panel and one button
 * per item. Those buttons lead to pick(), which closes the popup, selects, and emits the signal,
 * whereas select() stays silent. The popup is held through object references that hide_popup()
 * clears, and it is registered with the Gui as a modal while open.
 */
#include "engine/ui/option_button.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/gui.h"
#include "engine/ui/panel_container.h"

namespace engine {

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
    set_text_alignment(HorizontalAlignment::Left);
}

OptionButton::~OptionButton() = default;

void OptionButton::get_theme_class_types(std::vector<std::string>& out) const {
    out.push_back("OptionButton");
    Button::get_theme_class_types(out);
}

void OptionButton::add_item(std::string text, int id) {
    // The count is read before the item is added, so it equals the new item's index.
    items_.push_back({std::move(text), id < 0 ? get_item_count() : id});
    // The first item is selected, as a list with items always shows one.
    if (selected_ < 0) select(0);
    update_minimum_size();
}

void OptionButton::clear() {
    // Closed first, because the popup's buttons carry indices into the list about to be emptied.
    hide_popup();
    items_.clear();
    selected_ = -1;
    set_text("");
    update_minimum_size();
}

std::string OptionButton::get_item_text(int index) const {
    return index >= 0 && index < get_item_count() ? items_[index].text : std::string();
}

// Changes the button's text too when the item is the selected one. An open popup keeps the text it
// was built with.
void OptionButton::set_item_text(int index, std::string text) {
    if (index < 0 || index >= get_item_count()) return;
    items_[index].text = std::move(text);
    if (index == selected_) set_text(items_[index].text);
    update_minimum_size();
}

int OptionButton::get_item_id(int index) const {
    return index >= 0 && index < get_item_count() ? items_[index].id : -1;
}

int OptionButton::get_item_index(int id) const {
    for (int i = 0; i < get_item_count(); ++i)
        if (items_[i].id == id) return i;
    return -1;
}

void OptionButton::set_item_disabled(int index, bool disabled) {
    if (index >= 0 && index < get_item_count()) items_[index].disabled = disabled;
}

bool OptionButton::is_item_disabled(int index) const {
    return index >= 0 && index < get_item_count() && items_[index].disabled;
}

void OptionButton::select(int index) {
    if (index < -1 || index >= get_item_count()) return;
    selected_ = index;
    set_text(index >= 0 ? items_[index].text : std::string());
    queue_redraw();
}

// Handles a choice made in the popup. The disabled flag is checked again here, since it may have
// changed after the popup's buttons were built. The signal goes out last, when the popup is closed
// and the selection already updated.
void OptionButton::pick(int index) {
    hide_popup();
    if (index < 0 || index >= get_item_count() || items_[index].disabled) return;
    select(index);
    grab_focus();
    item_selected.emit(index);
}

void OptionButton::on_pressed() {
    if (is_popup_open()) hide_popup();
    else show_popup();
}

void OptionButton::on_visibility_changed() {
    if (!is_visible()) hide_popup();
}

bool OptionButton::is_popup_open() const {
    Control* root = popup_root_.get();
    return root && root->is_visible() && root->is_inside_tree();
}

// Buttons that no longer exist are skipped.
std::vector<Button*> OptionButton::get_popup_buttons() const {
    std::vector<Button*> out;
    if (!is_popup_open()) return out;
    for (const auto& b : popup_buttons_)
        if (Button* p = b.get()) out.push_back(p);
    return out;
}

void OptionButton::show_popup() {
    if (!is_inside_tree() || items_.empty()) return;
    // Closes any earlier popup, so at most one is tracked at a time.
    hide_popup();
    auto layer = std::make_unique<CanvasLayer>("PopupLayer");
    layer->layer = 120;
    auto* root = layer->add_child<Control>("Popup");
    root->mouse_filter = MouseFilter::Ignore;
    auto* panel = root->add_child<PanelContainer>("Panel");
    panel->set_theme_type_variation("PopupMenu");
    auto* column = panel->add_child<VBoxContainer>("Items");
    column->add_theme_constant_override("separation", 0);
    popup_buttons_.clear();
    for (int i = 0; i < get_item_count(); ++i) {
        auto* b = column->add_child<Button>("Item" + std::to_string(i), items_[i].text);
        b->set_flat(true);
        b->set_text_alignment(HorizontalAlignment::Left);
        b->set_disabled(items_[i].disabled);
        // Captures the index, not the item, so the connection holds no reference into items_.
        b->pressed.connect(this, [this, i] { pick(i); });
        popup_buttons_.emplace_back(b);
    }
    popup_root_ = root;
    popup_layer_ = add_child(std::move(layer));

    // Under the button, as wide as it, kept inside the visible canvas.
    const Transform2D t = get_screen_transform();
    // The bottom left corner of the button in screen coordinates, where the list starts.
    Vector2 pos = t.xform(Vector2(0, get_size().y));
    Vector2 size = panel->get_combined_minimum_size().max(Vector2(get_size().x, 0));
    if (Viewport* vp = Viewport::of(this)) {
        const Vector2 vs = vp->get_visible_rect().size;
        // No room below, so the list goes above the button, but not past the top. With 600
        // visible, a button from 560 to 590 and a list 100 high, 690 is too low and the list
        // starts at 460.
        if (pos.y + size.y > vs.y) pos.y = std::max(0.0, t.xform(Vector2()).y - size.y);
        pos.x = std::clamp(pos.x, 0.0, std::max(0.0, vs.x - size.x));
    }
    panel->set_rect(Rect2(pos, size));
    // Laid out at once, outer first: the panel's sort gives the column its rect, which the column
    // then divides among the buttons.
    panel->sort_now();
    column->sort_now();

    Gui* gui = Gui::get(get_tree());
    // The callbacks may run after this button is gone, so they hold a reference they can test
    // instead of a bare pointer.
    ObjectRef<OptionButton> self(this);
    gui->push_modal(root, [self] {
        if (self) self->hide_popup();
    });
    // Cancelling hands focus back to the button; the plain close callback above leaves focus
    // alone.
    gui->set_modal_cancel(root, [self] {
        if (!self) return;
        self->hide_popup();
        self->grab_focus();
    });
    // Focus starts on the selected item, or the first when none is selected. If that button
    // refuses it, the first one that accepts gets it.
    const int focus_index = selected_ >= 0 ? selected_ : 0;
    if (Button* b = popup_buttons_[focus_index].get(); b && !b->grab_focus())
        for (auto& other : popup_buttons_)
            if (other && other->grab_focus()) break;
}

// With no popup open this only resets empty references, so callers need not check first.
void OptionButton::hide_popup() {
    if (Control* root = popup_root_.get()) {
        root->hide();
        if (Gui* gui = Gui::find(get_tree())) gui->remove_modal(root);
    }
    if (CanvasLayer* layer = popup_layer_.get()) {
        layer->visible = false;
        // Freeing is queued, since this can run inside the pressed signal of one of the layer's
        // own buttons.
        if (layer->is_inside_tree()) layer->queue_free();
        else layer->get_parent()->remove_child(layer);
    }
    popup_root_.reset();
    popup_layer_.reset();
    popup_buttons_.clear();
}

// Widens the base minimum to the widest item, so the width does not jump with the selection: if
// the widest is 80 and the current text 50, 30 is added. Room for the arrow comes on top.
Vector2 OptionButton::get_minimum_size() const {
    Vector2 m = Button::get_minimum_size();
    auto font = get_theme_font("font");
    if (font->base_font) {
        const int size = get_theme_font_size("font_size");
        double widest = 0.0;
        for (const Item& it : items_)
            widest = std::max(widest, font->base_font->get_string_size(it.text, size, font->spacing_glyph).x);
        const double text_w = get_text().empty() ? 0.0
                                                 : font->base_font->get_string_size(get_text(), size,
                                                                                    font->spacing_glyph).x;
        m.x += std::max(0.0, widest - text_w);
        m.x += size + get_theme_constant("arrow_margin");
    }
    return m;
}

void OptionButton::draw() {
    Button::draw();
    // The arrow at the right.
    const double s = std::max(6.0, get_theme_font_size("font_size") * 0.5);
    const double x = get_size().x - get_theme_stylebox("normal")->get_margin(SIDE_RIGHT) - s;
    const double y = get_size().y * 0.5;
    draw_colored_polygon({{x, y - s * 0.3}, {x + s, y - s * 0.3}, {x + s * 0.5, y + s * 0.3}}, state_font_color());
}

}  // namespace engine
