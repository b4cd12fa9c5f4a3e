#pragma once

#include <string>
#include <vector>

#include "engine/ui/button.h"

namespace engine {

class CanvasLayer;

// A button showing one of its items; pressing it opens the list over
// everything (a modal popup: a click beside it or the cancel action closes
// it). Picking an item selects it and emits `item_selected(index)`;
// select() changes the selection silently.
class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = {});
    ~OptionButton() override;

    // A negative id takes the item's index.
    void add_item(std::string text, int id = -1);
    void clear();
    int get_item_count() const { return static_cast<int>(items_.size()); }
    std::string get_item_text(int index) const;
    void set_item_text(int index, std::string text);
    int get_item_id(int index) const;
    // -1 when no item has that id.
    int get_item_index(int id) const;
    void set_item_disabled(int index, bool disabled);
    bool is_item_disabled(int index) const;

    // -1 when nothing is selected.
    int get_selected() const { return selected_; }
    int get_selected_id() const { return selected_ >= 0 ? get_item_id(selected_) : -1; }
    // Silent; -1 clears the selection; out of range is ignored.
    void select(int index);

    bool is_popup_open() const;
    void show_popup();
    void hide_popup();
    // The popup's item buttons while it is open, in item order.
    std::vector<Button*> get_popup_buttons() const;

    Signal<int> item_selected;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void on_pressed() override;
    void on_visibility_changed() override;
    void draw() override;

private:
    struct Item {
        std::string text;
        int id;
        bool disabled = false;
    };
    void pick(int index);

    std::vector<Item> items_;
    int selected_ = -1;
    ObjectRef<CanvasLayer> popup_layer_;
    ObjectRef<Control> popup_root_;
    std::vector<ObjectRef<Button>> popup_buttons_;
};

}  // namespace engine
