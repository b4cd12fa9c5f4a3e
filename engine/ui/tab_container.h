#pragma once

#include <map>
#include <string>

#include "engine/ui/container.h"

namespace engine {

// One page per child control, with a row of tabs above; only the current
// page is visible. Tab titles are the children's names unless set. A click
// on a tab, or left/right while focused, changes the page: `tab_changed`
// when the page changes, `tab_selected` on every pick.
class TabContainer : public Container {
public:
    explicit TabContainer(std::string name = {});

    int get_tab_count() const;
    int get_current_tab() const { return current_; }
    // Clamped; emits tab_changed when the page changes.
    void set_current_tab(int index);
    Control* get_current_tab_control() const;
    Control* get_tab_control(int index) const;
    std::string get_tab_title(int index) const;
    void set_tab_title(int index, std::string title);
    bool is_tab_disabled(int index) const;
    void set_tab_disabled(int index, bool disabled);
    bool are_tabs_visible() const { return tabs_visible_; }
    void set_tabs_visible(bool visible);
    // The tab row's rect, and a tab's rect in it (local coordinates).
    double get_tab_bar_height() const;
    Rect2 get_tab_rect(int index) const;

    Signal<int> tab_changed;
    Signal<int> tab_selected;

    Vector2 get_minimum_size() const override;
    void get_theme_class_types(std::vector<std::string>& out) const override;

protected:
    void sort() override;
    void draw() override;
    void gui_input(InputEvent& event) override;
    void on_hover_changed(bool hovered) override;

private:
    std::vector<Control*> pages() const;
    double tab_width(int index) const;
    void show_current();

    int current_ = 0;
    bool tabs_visible_ = true;
    int hovered_tab_ = -1;
    std::map<uint64_t, std::string> titles_;  // by page instance id
    std::map<uint64_t, bool> disabled_;
};

}  // namespace engine
