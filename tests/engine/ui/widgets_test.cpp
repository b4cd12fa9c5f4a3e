/*
 * Drives the stock widgets through the tree's input and checks their values, signals and layout.
 * Watchers are connected before the action under test, and their counts add up over a whole test,
 * so a later count includes earlier emissions. UiWidgets places single widgets on the screen,
 * while UiScroll starts from a scroll view filled with a column of buttons. Expected numbers
 * follow from the sizes set in each test, and tests that depend on a container's sort call
 * settle() first.
 */
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/range.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/slider.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/tab_container.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/signal_watcher.h"

using namespace engine;
using juego_test::watch;

namespace {

class UiWidgets : public juego_test::UiFixture {
protected:
    // Sends one press per char with no key code, only the character, and no release. Each byte
    // becomes its own event, so the text must be plain ASCII.
    void type(const std::string& text) {
        for (char ch : text) {
            auto e = InputEvent::key(Key::None, true, false, static_cast<char32_t>(ch));
            push_input(e);
        }
    }
};

TEST_F(UiWidgets, SilentSetsEmitNothing) {
    auto* slider = screen->add_child<HSlider>();
    auto* check = screen->add_child<CheckBox>();
    auto* options = screen->add_child<OptionButton>();
    options->add_item("Bajo");
    options->add_item("Alto");
    auto* bar = screen->add_child<ProgressBar>();
    auto value = watch(slider->value_changed);
    auto toggled = watch(check->toggled);
    auto picked = watch(options->item_selected);
    auto bar_value = watch(bar->value_changed);

    slider->set_value_no_signal(40);
    check->set_pressed_no_signal(true);
    // Selecting from code is silent by itself; the signal is for picks made by the user.
    options->select(1);
    bar->set_value_no_signal(75);
    EXPECT_EQ(slider->get_value(), 40.0);
    EXPECT_TRUE(check->is_pressed());
    EXPECT_EQ(options->get_selected(), 1);
    EXPECT_EQ(options->get_text(), "Alto");
    // The bar keeps its default range, where 75 is three quarters.
    EXPECT_EQ(bar->get_as_ratio(), 0.75);
    EXPECT_NOT_EMITTED(value);
    EXPECT_NOT_EMITTED(toggled);
    EXPECT_NOT_EMITTED(picked);
    EXPECT_NOT_EMITTED(bar_value);

    // The loud setters do emit, once per change.
    slider->set_value(60);
    // Setting the same value again is no change, so the count stays at 1.
    slider->set_value(60);
    // A real change only because the silent call above left the box pressed.
    check->set_pressed(false);
    EXPECT_EMITTED_TIMES(value, 1);
    EXPECT_EMITTED_WITH(value, 60.0);
    EXPECT_EMITTED_WITH(toggled, false);
}

TEST_F(UiWidgets, RangeClampsAndSnaps) {
    Range r;
    r.set_min(0);
    r.set_max(10);
    r.set_step(0.5);
    struct Case {
        double in, out;
    };
    // 3.3 is 6.6 steps of 0.5 and rounds to 7, giving 3.5; 7.74 is 15.48 steps and rounds to 15,
    // giving 7.5. The other two fall outside 0 to 10 and are clamped.
    for (const Case& c : {Case{3.3, 3.5}, Case{-4, 0}, Case{12, 10}, Case{7.74, 7.5}}) {
        r.set_value(c.in);
        EXPECT_EQ(r.get_value(), c.out) << c.in;
    }
    // NaN compares false with both bounds, so plain comparisons wouldn't catch it. The value was
    // 7.5 before, so 0 shows that it is replaced, not ignored.
    r.set_value(std::nan(""));
    EXPECT_EQ(r.get_value(), 0.0);
    r.set_page(2);
    r.set_value(10);
    // The page takes its share of the range: the highest value is 10 - 2 = 8.
    EXPECT_EQ(r.get_value(), 8.0);
}

TEST_F(UiWidgets, SliderFollowsClicksDragsAndKeys) {
    auto* slider = screen->add_child<HSlider>();
    // Half the grabber's 20 is kept free at each end, which gives a track 200 long in a slider 220
    // wide.
    slider->add_theme_constant_override("grabber_size", 20);
    slider->set_rect(Rect2(0, 0, 220, 20));
    auto value = watch(slider->value_changed);
    auto ended = watch(slider->drag_ended);
    // The track runs from 10 to 210: x = 110 is the middle.
    auto down = InputEvent::mouse_button(MouseButton::Left, true, {110, 10});
    down.button_mask = MOUSE_MASK_LEFT;
    push_input(down);
    EXPECT_EQ(slider->get_value(), 50.0);
    auto drag = InputEvent::mouse_motion({160, 10}, {50, 0}, MOUSE_MASK_LEFT);
    push_input(drag);
    // (160 - 10) / 200 = 0.75 of the track.
    EXPECT_EQ(slider->get_value(), 75.0);
    auto up = InputEvent::mouse_button(MouseButton::Left, false, {160, 10});
    push_input(up);
    EXPECT_EMITTED_WITH(ended, true);
    // The press also took the focus, which is how the key below reaches the slider.
    EXPECT_TRUE(slider->has_focus());
    press_key(Key::Left);
    EXPECT_EQ(slider->get_value(), 74.0);
    // One each for 50, 75 and 74; releasing the button adds none.
    EXPECT_EMITTED_TIMES(value, 3);
}

TEST_F(UiWidgets, SpinBoxTakesTypedNumbers) {
    auto* spin = screen->add_child<SpinBox>();
    spin->set_min(-90);
    spin->set_max(90);
    spin->set_step(0.01);
    spin->set_rect(Rect2(0, 0, 150, 30));
    auto value = watch(spin->value_changed);
    spin->grab_focus();
    // A comma works as the decimal separator. The text stays as typed, and the value waits until
    // the entry is applied.
    type("12,345");
    EXPECT_EQ(spin->get_text(), "12,345");
    EXPECT_NOT_EMITTED(value);
    press_key(Key::Enter);
    // 12.345 lies halfway between two steps and goes up. Steps of 0.01 have no exact binary form,
    // hence the comparison with tolerance.
    EXPECT_DOUBLE_EQ(spin->get_value(), 12.35);  // snapped to the step
    EXPECT_EQ(spin->get_text(), "12.35");
    // Beyond the bounds: clamped.
    type("500");
    // Typing after Enter starts a new entry. Appended to 12.35, the digits would give about 12.36
    // and never reach the bound.
    press_key(Key::Enter);
    EXPECT_EQ(spin->get_value(), 90.0);
    // Not a number: the value's text comes back and nothing changes.
    type("abc");
    press_key(Key::Enter);
    EXPECT_EQ(spin->get_value(), 90.0);
    // The text shows two decimals, matching the step of 0.01.
    EXPECT_EQ(spin->get_text(), "90.00");
    // Leaving the control applies what was typed.
    auto* other = screen->add_child<Button>();
    type("-5");
    other->grab_focus();
    EXPECT_EQ(spin->get_value(), -5.0);
    // 12.35, 90 and -5; the rejected text adds nothing.
    EXPECT_EMITTED_TIMES(value, 3);
    spin->grab_focus();
    // The arrow key adds one step: -5 + 0.01 = -4.99.
    press_key(Key::Up);
    EXPECT_DOUBLE_EQ(spin->get_value(), -4.99);
}

TEST_F(UiWidgets, OptionButtonOpensAListAndReportsThePick) {
    auto* options = screen->add_child<OptionButton>();
    options->set_rect(Rect2(10, 10, 120, 30));
    for (const char* t : {"Bajo", "Medio", "Alto"}) options->add_item(t);
    auto picked = watch(options->item_selected);
    // The first item added becomes the selection without anyone picking it.
    EXPECT_EQ(options->get_selected(), 0);
    click({50, 20});
    ASSERT_TRUE(options->is_popup_open());
    auto buttons = options->get_popup_buttons();
    // Asserted, not just expected, because the buttons are indexed below.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_TRUE(buttons[0]->has_focus());
    // Clicks are in root coordinates, so the entry's global rectangle is needed.
    const Rect2 r = buttons[2]->get_global_rect();
    click(r.get_center());
    EXPECT_FALSE(options->is_popup_open());
    EXPECT_EMITTED_WITH(picked, 2);
    // Items added without an id answer with their index.
    EXPECT_EQ(options->get_selected_id(), 2);
    EXPECT_EQ(options->get_text(), "Alto");

    // Cancel closes it without a pick; so does a click beside it.
    click({50, 20});
    ASSERT_TRUE(options->is_popup_open());
    EXPECT_TRUE(press_key(Key::Escape));
    EXPECT_FALSE(options->is_popup_open());
    click({50, 20});
    // The click beside the list is used up by closing it, so it counts as handled and doesn't go
    // on to what lies there.
    EXPECT_TRUE(click({390, 290}));
    EXPECT_FALSE(options->is_popup_open());
    EXPECT_EMITTED_TIMES(picked, 1);
}

TEST_F(UiWidgets, TabContainerShowsOnePageAndReportsChanges) {
    auto* tabs = screen->add_child<TabContainer>();
    tabs->set_rect(Rect2(0, 0, 400, 300));
    auto* a = tabs->add_child<Control>("Sonido");
    auto* b = tabs->add_child<Control>("Pantalla");
    settle();
    EXPECT_TRUE(a->is_visible());
    EXPECT_FALSE(b->is_visible());
    // A tab without a title of its own shows the name of its page's node.
    EXPECT_EQ(tabs->get_tab_title(1), "Pantalla");
    const double bar = tabs->get_tab_bar_height();
    EXPECT_GT(bar, 0.0);
    // The page starts below the tab bar and the panel's top margin, not at the container's top.
    EXPECT_EQ(a->get_rect().position.y, bar + tabs->get_theme_stylebox("panel")->get_margin(SIDE_TOP));

    auto changed = watch(tabs->tab_changed);
    click(tabs->get_tab_rect(1).get_center());
    EXPECT_EMITTED_WITH(changed, 1);
    EXPECT_FALSE(a->is_visible());
    EXPECT_TRUE(b->is_visible());
    click(tabs->get_tab_rect(1).get_center());  // the same tab: no change
    EXPECT_EMITTED_TIMES(changed, 1);
    tabs->set_tab_disabled(0, true);
    click(tabs->get_tab_rect(0).get_center());
    // The click on the disabled tab is ignored, so the current page stays.
    EXPECT_EQ(tabs->get_current_tab(), 1);
}

// Ten rows of 40 make 400 of content in a view 100 high, so there are 300 to scroll.
class UiScroll : public juego_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scroll = screen->add_child<ScrollContainer>();
        scroll->set_rect(Rect2(0, 0, 200, 100));
        column = scroll->add_child<VBoxContainer>();
        // Without gaps row i starts at exactly 40 * i, which the positions in the tests rely on.
        column->add_theme_constant_override("separation", 0);
        for (int i = 0; i < 10; ++i) {
            rows[i] = column->add_child<Button>("Fila" + std::to_string(i));
            rows[i]->set_custom_minimum_size({0, 40});
        }
        // The rows have their final rectangles only after the sort, and the tests click by
        // position.
        settle();
    }
    ScrollContainer* scroll = nullptr;
    VBoxContainer* column = nullptr;
    // The tree owns the buttons; these pointers only watch them and are filled again for each
    // test.
    Button* rows[10] = {};
};

TEST_F(UiScroll, ContentIsAsWideAsTheViewAndScrollsUpToItsEnd) {
    EXPECT_EQ(column->get_rect(), Rect2(0, 0, 200, 400));
    EXPECT_EQ(scroll->get_v_scroll_max(), 300.0);
    // Far past the end, so it stops at 400 - 100 = 300 and the column moves up by as much.
    scroll->set_scroll_vertical(1000);
    EXPECT_EQ(scroll->get_scroll_vertical(), 300.0);
    EXPECT_EQ(column->get_position().y, -300.0);
}

TEST_F(UiScroll, WheelScrollsEvenOverAButton) {
    // The point lies on row 1, which must let the wheel through to the scroll view.
    auto wheel = InputEvent::mouse_button(MouseButton::WheelDown, true, {100, 50});
    EXPECT_TRUE(push_input(wheel));
    EXPECT_EQ(scroll->get_scroll_vertical(), 12.5);  // an eighth of the view
    auto back = InputEvent::mouse_button(MouseButton::WheelUp, true, {100, 50});
    push_input(back);
    EXPECT_EQ(scroll->get_scroll_vertical(), 0.0);
}

TEST_F(UiScroll, DraggingFromAButtonScrollsAndDoesNotPressIt) {
    auto pressed = watch(rows[1]->pressed);
    // Row 1 covers 40 to 80, so the touch at 60 lands on it.
    auto touch = InputEvent::screen_touch(0, {100, 60}, true);
    push_input(touch);
    // Moving the finger up by 40 scrolls the content down by 40 and turns the touch into a scroll,
    // so lifting it presses nothing.
    auto drag = InputEvent::screen_drag(0, {100, 20}, {0, -40});
    push_input(drag);
    auto lift = InputEvent::screen_touch(0, {100, 20}, false);
    push_input(lift);
    EXPECT_EQ(scroll->get_scroll_vertical(), 40.0);
    EXPECT_NOT_EMITTED(pressed);
    // A plain click presses (row 1 now sits at the top of the view).
    click({100, 20});
    EXPECT_EMITTED_TIMES(pressed, 1);
}

// A touch the system cancels is no release: the button under it does not act,
// and the next touch works as usual.
TEST_F(UiScroll, ACancelledTouchPressesNothing) {
    auto pressed = watch(rows[0]->pressed);
    auto touch = InputEvent::screen_touch(0, {100, 20}, true);
    push_input(touch);
    auto cancel = InputEvent::screen_touch(0, {100, 20}, false, true);
    EXPECT_TRUE(cancel.canceled);
    // A touch was being held, so the interface takes the cancel for itself.
    EXPECT_TRUE(push_input(cancel));
    EXPECT_NOT_EMITTED(pressed);
    // With nothing held, a cancel is left to the game.
    auto stray = InputEvent::screen_touch(0, {100, 20}, false, true);
    EXPECT_FALSE(push_input(stray));
    auto again = InputEvent::screen_touch(0, {100, 20}, true);
    push_input(again);
    auto lift = InputEvent::screen_touch(0, {100, 20}, false);
    push_input(lift);
    // The one press comes from the second touch, which shows that the cancelled one left nothing
    // held.
    EXPECT_EMITTED_TIMES(pressed, 1);
}

TEST_F(UiScroll, PointsOutsideTheViewReachNoChildAndFocusScrollsIntoView) {
    auto pressed = watch(rows[3]->pressed);
    // Row 3 covers 120 to 160, but the view ends at 100.
    click({100, 130});  // where row 3 lies, below the view
    EXPECT_NOT_EMITTED(pressed);
    rows[5]->grab_focus();
    // It scrolls just far enough to show the row's lower edge: 240 - 100 = 140.
    EXPECT_EQ(scroll->get_scroll_vertical(), 140.0);  // row 5 ends at 240
}

TEST_F(UiWidgets, LabelWrapsAtItsWidth) {
    if (!Font::get_default()) GTEST_SKIP() << "no system font";
    auto* box = screen->add_child<VBoxContainer>();
    box->set_size({120, 10});
    auto* label = box->add_child<Label>("", "una frase bastante larga para partir en varias líneas");
    // Measured before wrapping is turned on, while the whole text still counts as one line.
    const double one_line = label->get_combined_minimum_size().y;
    label->set_autowrap_mode(AutowrapMode::Word);
    // The first sort sets the width; the second can use the height that wrapping at that width
    // needs.
    settle();
    settle();
    EXPECT_EQ(label->get_size().x, 120.0);
    EXPECT_GT(label->get_line_count(), 2);
    EXPECT_GT(label->get_combined_minimum_size().y, 2 * one_line);
    // A wrapping label asks for no width of its own, so a container is free to make it narrower.
    EXPECT_EQ(label->get_combined_minimum_size().x, 0.0);
}

TEST_F(UiWidgets, TextureRectTakesTheTextureSizeUnlessIgnored) {
    Image img(32, 16);
    auto* pic = screen->add_child<TextureRect>();
    pic->set_texture(Texture2D::create(std::move(img)));
    EXPECT_EQ(pic->get_combined_minimum_size(), Vector2(32, 16));
    // The control was never given a size; it grew to its new minimum.
    EXPECT_EQ(pic->get_size(), Vector2(32, 16));
    pic->set_expand_mode(TextureRect::ExpandMode::IgnoreSize);
    EXPECT_EQ(pic->get_combined_minimum_size(), Vector2(0, 0));
    pic->set_stretch_mode(TextureStretch::KeepAspectCentered);
    pic->set_size({100, 100});
    // Called by hand because no frame is drawn here to fill the command list.
    pic->update_draw_commands();
    ASSERT_EQ(pic->get_draw_commands().size(), 1u);
    // std::get throws if the command is of another kind, which fails the test.
    const auto& cmd = std::get<canvas_cmd::TextureRect>(pic->get_draw_commands()[0]);
    EXPECT_EQ(cmd.stretch, TextureStretch::KeepAspectCentered);
    // The command carries the control's full rectangle; keeping the aspect is left to whoever
    // draws it, through the stretch mode.
    EXPECT_EQ(cmd.rect, Rect2(0, 0, 100, 100));
}

}  // namespace
