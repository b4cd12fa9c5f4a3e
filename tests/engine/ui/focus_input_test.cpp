/*
 * Drives the GUI with key, mouse and touch events and checks three results: who owns the focus,
 * which signals fire, and whether the event was consumed. The return value of push_input(),
 * click() and press_key() is that last result, true when the GUI took the event. Signal watchers
 * are created before the action they observe, because they count from then on. The UiFocus tests
 * share a grid of four buttons, while the UiMouseFilter tests place their own overlapping
 * controls. The tooltip placement test at the end needs no scene at all.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/gui.h"
#include "engine/ui/margin_container.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/signal_watcher.h"

using namespace engine;
using juego_test::watch;

namespace {

class UiFocus : public juego_test::UiFixture {
protected:
    // A 2 × 2 grid of 100 × 40 buttons at the top-left, 10 pixels apart.
    void SetUp() override {
        // The base SetUp comes first, since screen and tree() are used right after it.
        UiFixture::SetUp();
        auto* grid = screen->add_child<GridContainer>();
        grid->set_columns(2);
        grid->add_theme_constant_override("h_separation", 10);
        grid->add_theme_constant_override("v_separation", 10);
        // The buttons end up at b[0] (0, 0), b[1] (110, 0), b[2] (0, 50) and b[3] (110, 50). The
        // click points in the tests rely on this: (50, 20) hits b[0], (150, 20) hits b[1] and
        // (160, 70) hits b[3].
        for (int i = 0; i < 4; ++i) {
            b[i] = grid->add_child<Button>("B" + std::to_string(i));
            b[i]->set_custom_minimum_size({100, 40});
        }
        // Until the layout has run the buttons have no final rectangles, and both clicks and arrow
        // keys depend on those.
        settle();
    }
    // Null when no control has the focus.
    Control* focused() { return Gui::find(&tree())->get_focus_owner(); }

    Button* b[4] = {};
};

TEST_F(UiFocus, ArrowsMoveToTheNeighbourInThatDirection) {
    ASSERT_TRUE(b[0]->grab_focus());
    struct Step {
        Key key;
        int expected;
    };
    // The steps go round the grid, 0 → 1 → 3 → 2 → 0. The extra Up finds no neighbour above b[0]:
    // the focus stays, yet the key still counts as consumed.
    for (const Step& s : {Step{Key::Right, 1}, Step{Key::Down, 3}, Step{Key::Left, 2}, Step{Key::Up, 0},
                          Step{Key::Up, 0}}) {
        EXPECT_TRUE(press_key(s.key));
        EXPECT_EQ(focused(), b[s.expected]);
    }
}

TEST_F(UiFocus, TabWalksTheTreeOrderAndShiftTabWalksBack) {
    b[3]->grab_focus();
    press_key(Key::Tab);
    EXPECT_EQ(focused(), b[0]);  // wraps
    press_key(Key::Tab);
    EXPECT_EQ(focused(), b[1]);
    // The second argument is the Shift key, which turns the walk round: from b[1] back to b[0].
    press_key(Key::Tab, true);
    EXPECT_EQ(focused(), b[0]);
}

TEST_F(UiFocus, WithoutAFocusArrowsAreLeftToTheGame) {
    auto e = InputEvent::key(Key::Right, true);
    // False means that the GUI did not consume the key, so game code can still react to it.
    EXPECT_FALSE(push_input(e));
}

TEST_F(UiFocus, FocusSignalsFollowTheOwner) {
    auto entered = watch(b[1]->focus_entered);
    auto exited = watch(b[0]->focus_exited);
    b[0]->grab_focus();
    b[1]->grab_focus();
    // b[0] took the focus first and is watched for losing it, b[1] for gaining it, so one change
    // of owner gives one signal on each side.
    EXPECT_EMITTED_TIMES(entered, 1);
    EXPECT_EMITTED_TIMES(exited, 1);
    EXPECT_TRUE(b[1]->has_focus());
    EXPECT_FALSE(b[0]->has_focus());
}

TEST_F(UiFocus, ADisabledButtonTakesNoFocus) {
    b[1]->set_disabled(true);
    EXPECT_FALSE(b[1]->grab_focus());
    // Not by keyboard...
    b[0]->grab_focus();
    press_key(Key::Tab);
    // Tab skips b[1] and goes on to the next button in tree order.
    EXPECT_EQ(focused(), b[2]);
    b[0]->grab_focus();
    press_key(Key::Right);
    // Checks just that b[1] is not chosen; whether Right finds another button or stays on b[0] is
    // left open.
    EXPECT_NE(focused(), b[1]);
    // ...nor by a click, which also does not press it.
    auto pressed = watch(b[1]->pressed);
    auto down = watch(b[1]->button_down);
    EXPECT_TRUE(click({150, 20}));  // still consumed: it is a control
    EXPECT_NE(focused(), b[1]);
    EXPECT_NOT_EMITTED(pressed);
    EXPECT_NOT_EMITTED(down);
    // Disabling the focused button drops its focus.
    b[3]->grab_focus();
    b[3]->set_disabled(true);
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(UiFocus, HidingOrFreeingTheFocusedControlDropsTheFocus) {
    b[0]->grab_focus();
    b[0]->hide();
    EXPECT_EQ(focused(), nullptr);
    // A hidden control refuses the focus, just as a disabled button does.
    EXPECT_FALSE(b[0]->grab_focus());
    b[1]->grab_focus();
    // The button is gone after this line, so b[1] must not be used again. The focus owner has to
    // be cleared with it, or the GUI would keep a pointer to a dead control.
    b[1]->free_now();
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(UiFocus, AcceptPressesTheFocusedButton) {
    auto pressed = watch(b[2]->pressed);
    auto down = watch(b[2]->button_down);
    b[2]->grab_focus();
    auto key_down = InputEvent::key(Key::Enter, true);
    EXPECT_TRUE(push_input(key_down));
    // The press and the release are sent separately so that the state between them can be checked:
    // button_down has fired, pressed has not.
    EXPECT_EMITTED_TIMES(down, 1);
    EXPECT_NOT_EMITTED(pressed);  // on the release
    auto key_up = InputEvent::key(Key::Enter, false);
    EXPECT_TRUE(push_input(key_up));
    EXPECT_EMITTED_TIMES(pressed, 1);
}

TEST_F(UiFocus, AClickPressesOnReleaseInsideAndFocusesTheButton) {
    auto pressed = watch(b[0]->pressed);
    auto down = watch(b[0]->button_down);
    // click() sends a press and a release at the same point, here inside b[0].
    EXPECT_TRUE(click({50, 20}));
    EXPECT_EMITTED_TIMES(pressed, 1);
    EXPECT_TRUE(b[0]->has_focus());

    // Pressed, dragged off, released outside: only the press-down.
    auto press = InputEvent::mouse_button(MouseButton::Left, true, {50, 20});
    // The event carries the buttons held while it happens, so the left button has to be set by
    // hand.
    press.button_mask = MOUSE_MASK_LEFT;
    push_input(press);
    // The second pair is the movement since the press: 300 - 50 = 250 and 250 - 20 = 230. The
    // target lies far outside b[0], which ends at (100, 40).
    auto drag = InputEvent::mouse_motion({300, 250}, {250, 230}, MOUSE_MASK_LEFT);
    push_input(drag);
    auto release = InputEvent::mouse_button(MouseButton::Left, false, {300, 250});
    push_input(release);
    // The counts include the click above: two presses began, but one of them ended inside the
    // button.
    EXPECT_EMITTED_TIMES(down, 2);
    EXPECT_EMITTED_TIMES(pressed, 1);
}

TEST_F(UiFocus, TouchWorksTheButtonsLikeTheMouse) {
    auto pressed = watch(b[3]->pressed);
    // Finger 0 goes down and up on b[3], which covers x from 110 to 210 and y from 50 to 90.
    auto touch = InputEvent::screen_touch(0, {160, 70}, true);
    EXPECT_TRUE(push_input(touch));
    auto lift = InputEvent::screen_touch(0, {160, 70}, false);
    push_input(lift);
    EXPECT_EMITTED_TIMES(pressed, 1);
}

TEST_F(UiFocus, ToggleModeFlipsAndReportsTheState) {
    b[0]->set_toggle_mode(true);
    auto toggled = watch(b[0]->toggled);
    click({50, 20});
    EXPECT_TRUE(b[0]->is_pressed());
    click({50, 20});
    EXPECT_FALSE(b[0]->is_pressed());
    ASSERT_EQ(toggled.count(), 2u);
    // calls() keeps the arguments of each emission in order, so this checks the state reported at
    // the time and not the final one.
    EXPECT_EQ(std::get<0>(toggled.calls()[0]), true);
    EXPECT_EQ(std::get<0>(toggled.calls()[1]), false);
}

TEST_F(UiFocus, ChildControlsThatLetEventsThroughLeaveTheClickToTheButton) {
    // A card: a margin and a column of labels and a colour band over the button.
    auto* card = screen->add_child<Button>("Tarjeta1");
    card->set_rect(Rect2(0, 100, 240, 150));
    auto* margin = card->add_child<MarginContainer>();
    margin->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    margin->set_margin_all(18);
    margin->mouse_filter = MouseFilter::Ignore;
    auto* band = margin->add_child<ColorRect>();
    band->set_custom_minimum_size({0, 7});
    band->mouse_filter = MouseFilter::Ignore;
    settle();
    EXPECT_EQ(margin->get_rect(), Rect2(0, 0, 240, 150));
    // The band asks for a height of 7 but fills what the margins leave: 240 - 36 = 204 by 150 - 36
    // = 114.
    EXPECT_EQ(band->get_rect(), Rect2(18, 18, 204, 114));
    auto pressed = watch(card->pressed);
    // The point (30, 130) is (30, 30) inside the card, which lies on the band. Both layers above
    // the card must ignore the mouse for the click to arrive.
    click({30, 130});
    EXPECT_EMITTED_TIMES(pressed, 1);
    band->mouse_filter = MouseFilter::Stop;
    click({30, 130});
    // Still 1: the band now keeps the click for itself, although it does nothing with it.
    EXPECT_EMITTED_TIMES(pressed, 1);
}

TEST_F(UiFocus, OnlyControlsThatRunWhilePausedTakeInputWhilePaused) {
    auto pausable = watch(b[0]->pressed);
    auto always = watch(b[1]->pressed);
    // b[0] keeps its default mode and so stops with the tree, while b[1] goes on.
    b[1]->set_process_mode(ProcessMode::Always);
    tree().set_paused(true);
    EXPECT_TRUE(click({50, 20}));  // still a control: nothing beneath gets it
    EXPECT_TRUE(click({160, 20}));
    EXPECT_NOT_EMITTED(pausable);
    EXPECT_EMITTED_TIMES(always, 1);
    tree().set_paused(false);
    click({50, 20});
    // The click made during the pause was dropped and not saved up, so the count is 1 and not 2.
    EXPECT_EMITTED_TIMES(pausable, 1);
}

class UiMouseFilter : public juego_test::UiFixture {};

TEST_F(UiMouseFilter, StopPassAndIgnore) {
    auto* button = screen->add_child<Button>("Debajo");
    button->set_rect(Rect2(0, 0, 100, 100));
    auto pressed = watch(button->pressed);
    // Added after the button, so it lies above it and hides its left half. Its mouse filter is
    // left at the default, which acts as Stop in the first click.
    auto* cover = screen->add_child<ColorRect>("Encima");
    cover->set_rect(Rect2(0, 0, 50, 100));

    // Stop: the cover takes the click, nothing beneath sees it.
    EXPECT_TRUE(click({25, 50}));
    EXPECT_NOT_EMITTED(pressed);
    // Ignore: the click falls through to the button.
    cover->mouse_filter = MouseFilter::Ignore;
    EXPECT_TRUE(click({25, 50}));
    EXPECT_EMITTED_TIMES(pressed, 1);

    // Pass: a child that does not accept hands the event to its parent.
    auto* panel = screen->add_child<ColorRect>("Panel");
    panel->set_rect(Rect2(200, 0, 100, 100));
    int panel_events = 0;
    // Counting button events alone keeps mouse motion out of the total.
    panel->gui_event.connect([&](InputEvent& e) {
        if (e.is_mouse_button()) ++panel_events;
    });
    auto* inner = panel->add_child<ColorRect>("Dentro");
    inner->set_rect(Rect2(10, 10, 20, 20));
    inner->mouse_filter = MouseFilter::Pass;
    EXPECT_TRUE(click({215, 15}));
    // One click is two events, press and release, and both are handed up to the panel.
    EXPECT_EQ(panel_events, 2);
    inner->mouse_filter = MouseFilter::Stop;
    click({215, 15});
    EXPECT_EQ(panel_events, 2);
}

TEST_F(UiMouseFilter, EventsOverNoControlOrPassingThroughStayUnhandled) {
    // Counts the mouse button events that come out of the GUI without being consumed.
    struct Catcher : Node {
        int seen = 0;
        void unhandled_input(InputEvent& e) override {
            if (e.is_mouse_button()) ++seen;
        }
    };
    auto* catcher = add<Catcher>();
    catcher->set_process_unhandled_input(true);
    auto* overlay = screen->add_child<Control>("Capa");
    overlay->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    overlay->mouse_filter = MouseFilter::Pass;
    // The overlay passes the event on to the screen, its parent, so the screen must let it go too.
    // Otherwise the catcher would see nothing.
    screen->mouse_filter = MouseFilter::Ignore;
    EXPECT_FALSE(click({300, 200}));
    EXPECT_EQ(catcher->seen, 2);
    overlay->mouse_filter = MouseFilter::Stop;
    EXPECT_TRUE(click({300, 200}));
    EXPECT_EQ(catcher->seen, 2);
}

TEST_F(UiMouseFilter, HoverSignalsAndTooltip) {
    auto* button = screen->add_child<Button>("ConAyuda", "?");
    button->set_rect(Rect2(0, 0, 100, 40));
    button->set_tooltip_text("Ayuda del botón");
    auto entered = watch(button->mouse_entered);
    auto exited = watch(button->mouse_exited);
    move_mouse({10, 10});
    EXPECT_EMITTED_TIMES(entered, 1);
    EXPECT_TRUE(button->is_hovered());
    Gui* gui = Gui::find(&tree());
    // Hovering alone is not enough: the tooltip waits until the pointer has rested for a while.
    EXPECT_FALSE(gui->is_tooltip_visible());
    step_frames(40);  // more than half a second
    EXPECT_TRUE(gui->is_tooltip_visible());
    EXPECT_EQ(gui->get_tooltip_text(), "Ayuda del botón");
    move_mouse({300, 200});
    EXPECT_EMITTED_TIMES(exited, 1);
    // Checked without stepping a frame: leaving the control hides the tooltip at once.
    EXPECT_FALSE(gui->is_tooltip_visible());
}

TEST(UiTooltipPlace, BesideOrBelowTheControlInsideTheWindow) {
    const Rect2 window(0, 0, 1280, 720);
    const Vector2 size(300, 40);
    struct Caso {
        Rect2 control;
        Vector2 pointer;
    };
    // With a 300 × 40 tooltip, the first control ends at x = 700 and leaves enough room up to
    // 1280. The fourth ends at y = 710, and 710 + 40 would pass 720. In the fifth, a tooltip
    // starting at the pointer's y of 700 would end at 740, so it has to move up to 680 or less.
    const Caso casos[] = {
        {{500, 300, 200, 50}, {600, 320}},    // room beside: to its right
        {{1100, 300, 180, 50}, {1200, 320}},  // at the right edge: to its left
        {{0, 300, 1280, 50}, {600, 320}},     // as wide as the window: below
        {{0, 660, 1280, 50}, {600, 680}},     // wide at the bottom edge: above
        {{1000, 690, 280, 30}, {1270, 700}},  // corner: beside on the left, pulled inside
    };
    for (const Caso& c : casos) {
        const Rect2 tip(Gui::place_tooltip(c.control, size, c.pointer, window), size);
        // The two conditions together leave the exact position free: the tooltip must be fully
        // visible and must not cover its own control.
        EXPECT_TRUE(window.encloses(tip)) << c.control.position.x << "," << c.control.position.y;
        EXPECT_FALSE(tip.intersects(c.control)) << c.control.position.x << "," << c.control.position.y;
    }
}

}  // namespace
