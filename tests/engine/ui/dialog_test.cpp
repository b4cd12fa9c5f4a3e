/*
 * Sends clicks and keys to modal dialogs and checks focus, blocked input, drawing, signals and
 * centring. The fixture puts a button over the whole canvas behind a confirmation dialog, so a
 * click that gets past the dialog shows up as a press. A dialog starts hidden; popup shows it,
 * gives focus to one of its buttons and makes it modal, and confirming or cancelling hides it
 * again. The results of click and push_input tell whether the interface consumed the event.
 */
#include <gtest/gtest.h>

#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/signal_watcher.h"

using namespace engine;
using juego_test::watch;

namespace {

class UiDialog : public juego_test::UiFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below add their controls to its
        // screen.
        UiFixture::SetUp();
        behind = screen->add_child<Button>("Detras", "Detrás");
        behind->set_rect(Rect2(0, 0, 400, 300));
        dialog = screen->add_child<ConfirmationDialog>("Confirmar");
        dialog->set_text("¿Borrar la partida guardada?");
        dialog->set_ok_button_text("Borrar");
        dialog->set_cancel_button_text("Conservar");
    }
    Control* focused() { return Gui::find(&tree())->get_focus_owner(); }
    Vector2 center_of(Control* c) { return c->get_global_rect().get_center(); }

    Button* behind = nullptr;
    ConfirmationDialog* dialog = nullptr;
};

TEST_F(UiDialog, HiddenUntilShownAndThenModal) {
    EXPECT_FALSE(dialog->is_visible());
    auto behind_pressed = watch(behind->pressed);
    // Proves that this spot reaches the button while the dialog is hidden, so an unchanged count
    // later can only mean that the click was blocked.
    click({5, 5});
    EXPECT_EMITTED_TIMES(behind_pressed, 1);

    dialog->popup();
    EXPECT_TRUE(dialog->get_ok_button()->has_focus());
    EXPECT_EQ(dialog->get_ok_button()->get_text(), "Borrar");
    EXPECT_EQ(dialog->get_cancel_button()->get_text(), "Conservar");
    // Clicks beside it and keys for the game go nowhere.
    EXPECT_NE(Gui::find(&tree())->get_modal(), nullptr);
    EXPECT_TRUE(click({5, 5}));
    // A click outside is swallowed but does not close the dialog.
    EXPECT_NE(Gui::find(&tree())->get_modal(), nullptr);
    EXPECT_EMITTED_TIMES(behind_pressed, 1);
    auto f3 = InputEvent::key(Key::F3, true);
    EXPECT_TRUE(push_input(f3));
    // Tab stays inside the dialog.
    press_key(Key::Tab);
    // There are two buttons, so three presses are enough to run past the last one, where focus
    // must wrap round and not escape to the button behind.
    press_key(Key::Tab);
    press_key(Key::Tab);
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(dialog->is_ancestor_of(focused()));
}

TEST_F(UiDialog, DrawsAnOpaqueBodyOverADimmedCanvas) {
    // A theme whose panels are see-through, as the game's are.
    auto theme = std::make_shared<Theme>();
    auto glass = std::make_shared<StyleBoxFlat>();
    glass->bg_color = Color(0.1, 0.1, 0.1, 0.6);
    theme->set_stylebox("panel", "PanelContainer", glass);
    screen->set_theme(theme);
    dialog->popup();
    auto* body = dynamic_cast<const StyleBoxFlat*>(dialog->get_panel()->get_theme_stylebox("panel").get());
    ASSERT_NE(body, nullptr);
    // The dialog shows an opaque box although the theme's has an alpha of 0.6. Other panels share
    // the theme's box, so the dialog must alter a copy of its own, which the check on glass
    // confirms.
    EXPECT_DOUBLE_EQ(body->bg_color.a, 1.0);
    EXPECT_TRUE(body->draw_center);
    EXPECT_DOUBLE_EQ(glass->bg_color.a, 0.6) << "the theme's own box was changed";
    auto* dim = dynamic_cast<ColorRect*>(dialog->find_child("Dim"));
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->is_visible_in_tree());
    EXPECT_GT(dim->get_color().a, 0.3);
    // The dimming covers the whole canvas of 400 by 300, not just the area around the body.
    EXPECT_EQ(dim->get_rect(), Rect2(0, 0, 400, 300));
    // The dim is under the body.
    EXPECT_LT(dim->get_index(), dialog->get_panel()->get_index());
    dialog->hide();
    EXPECT_FALSE(dim->is_visible_in_tree());
}

TEST_F(UiDialog, OkConfirmsCancelKeyCancels) {
    auto confirmed = watch(dialog->confirmed);
    auto canceled = watch(dialog->canceled);
    dialog->popup();
    click(center_of(dialog->get_ok_button()));
    EXPECT_EMITTED_TIMES(confirmed, 1);
    EXPECT_FALSE(dialog->is_visible());

    dialog->popup();
    // Escape counts as a cancel and is consumed while the dialog is open; after closing, the same
    // key passes through.
    EXPECT_TRUE(press_key(Key::Escape));
    EXPECT_EMITTED_TIMES(canceled, 1);
    EXPECT_FALSE(dialog->is_visible());
    // Closed: the game gets its keys again.
    auto esc = InputEvent::key(Key::Escape, true);
    EXPECT_FALSE(push_input(esc));

    dialog->popup();
    click(center_of(dialog->get_cancel_button()));
    // The counts add up over the whole test: one cancel from Escape and one from the button, with
    // the single confirm left from the first click.
    EXPECT_EMITTED_TIMES(canceled, 2);
    EXPECT_EMITTED_TIMES(confirmed, 1);
}

TEST_F(UiDialog, AThirdButtonAndAChosenInitialFocus) {
    // The last argument is the string that custom_action carries when this button is pressed.
    Button* extra = dialog->add_button("Copiar", true, "copiar");
    auto action = watch(dialog->custom_action);
    // Replaces the default focus on the OK button. It is set before popup, which is the moment
    // focus is given.
    dialog->set_initial_focus(dialog->get_cancel_button());
    dialog->popup();
    EXPECT_TRUE(dialog->get_cancel_button()->has_focus());
    click(center_of(extra));
    EXPECT_EMITTED_WITH(action, std::string("copiar"));
    EXPECT_TRUE(dialog->is_visible());  // custom buttons leave it open
    // Keyboard confirm on the focused button.
    dialog->get_ok_button()->grab_focus();
    auto confirmed = watch(dialog->confirmed);
    press_key(Key::Enter);
    EXPECT_EMITTED_TIMES(confirmed, 1);
}

TEST_F(UiDialog, ADialogUnderAHiddenPanelBlocksNothing) {
    auto* panel = screen->add_child<Control>("Opciones");
    auto* inner = panel->add_child<AcceptDialog>("Error");
    inner->popup();
    EXPECT_TRUE(press_key(Key::F3));
    // Hides only the parent. The dialog itself was never closed, yet it must stop holding the
    // input once it can no longer be seen, or the keys would stay blocked with nothing on screen.
    panel->hide();
    auto f3 = InputEvent::key(Key::F3, true);
    EXPECT_FALSE(push_input(f3));
}

TEST_F(UiDialog, AcceptDialogHasOnlyOk) {
    auto* note = screen->add_child<AcceptDialog>("Aviso");
    note->set_title("Opciones");
    note->set_text("No se pudieron guardar las opciones. Los cambios siguen pendientes.");
    note->popup();
    EXPECT_TRUE(note->get_ok_button()->has_focus());
    // The default label, since no text was set for the button.
    EXPECT_EQ(note->get_ok_button()->get_text(), "Aceptar");
    auto confirmed = watch(note->confirmed);
    // Space presses the focused button just as Enter does.
    press_key(Key::Space);
    EXPECT_EMITTED_TIMES(confirmed, 1);
    EXPECT_FALSE(note->is_visible());
}

TEST(UiDialogCentre, SitsInTheMiddleOfTheCanvas) {
    // Uses a bare tree with a viewport as its root, so the test can choose and change the canvas
    // size itself.
    SceneTree tree(std::make_unique<Viewport>());
    auto* vp = static_cast<Viewport*>(tree.get_root());
    vp->set_size({1280, 720});
    auto* dialog = vp->add_child<AcceptDialog>();
    dialog->set_text("Hola");
    dialog->popup();
    const Rect2 r = dialog->get_panel()->get_global_rect();
    // The middle of 1280 by 720 is (640, 360); a tolerance of one unit leaves room for rounding of
    // the panel's position.
    EXPECT_NEAR(r.get_center().x, 640.0, 1.0);
    EXPECT_NEAR(r.get_center().y, 360.0, 1.0);
    // Resizing while the dialog is open must centre it again without another popup: 800 / 2 = 400.
    vp->set_size({800, 600});
    EXPECT_NEAR(dialog->get_panel()->get_global_rect().get_center().x, 400.0, 1.0);
}

}  // namespace
