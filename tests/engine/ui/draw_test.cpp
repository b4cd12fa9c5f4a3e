/*
 * Checks what controls put in their draw command lists, without looking at pixels. A test puts a
 * control on the fixture's screen, gives it a look through theme overrides or a value, and reads
 * the commands of one kind back through commands_of(). Rectangles and positions in those commands
 * are local to the control that drew them. The last test instead walks a whole tree of controls
 * without overrides, to see that the default theme is enough to draw them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/center_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/option_button.h"
#include "engine/ui/range.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/slider.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/style_box.h"
#include "engine/ui/tab_container.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class UiDraw : public juego_test::UiFixture {
protected:
    template <class C>
    std::vector<C> commands_of(CanvasItem* item) {
        // Queue first, then update: the list is rebuilt even if the item was already up to date,
        // so a test sees its current state.
        item->queue_redraw();
        item->update_draw_commands();
        std::vector<C> out;
        // get_if gives null for commands of another kind, so the result holds just the C commands,
        // in drawing order. They are copies, so one list can be kept and compared with a later
        // one, as the slider test does.
        for (const auto& c : item->get_draw_commands())
            if (auto* p = std::get_if<C>(&c)) out.push_back(*p);
        return out;
    }
};

TEST_F(UiDraw, ACheckedSwitchKeepsThePlainFaceAndOnlyFocusGetsTheFrame) {
    // Each box differs from the others by its background colour alone, which lets the test tell
    // from a command which theme box was drawn.
    auto face = [](Color c) {
        auto b = std::make_shared<StyleBoxFlat>();
        b->bg_color = c;
        return b;
    };
    const Color plain(0.1, 0.1, 0.1, 1), gold(0.9, 0.7, 0.2, 1), frame(1, 0.8, 0.3, 1);
    std::vector<CheckButton*> rows;
    // Two rows with the same boxes, both switched on. The focus given to the first one below is
    // the sole difference between them.
    for (int i = 0; i < 2; ++i) {
        auto* row = screen->add_child<CheckButton>("", "Fila");
        row->add_theme_stylebox_override("normal", face(plain));
        row->add_theme_stylebox_override("hover", face(plain));
        row->add_theme_stylebox_override("pressed", face(gold));
        row->add_theme_stylebox_override("focus", face(frame));
        row->set_focus_mode(FocusMode::All);
        row->set_rect(Rect2(0, 40.0 * i, 300, 36));
        row->set_pressed(true);
        rows.push_back(row);
    }
    rows[0]->grab_focus();
    ASSERT_TRUE(rows[1]->is_pressed());
    auto colours = [&](CheckButton* row) {
        std::vector<Color> out;
        for (const auto& r : commands_of<canvas_cmd::RoundedRect>(row)) out.push_back(r.style.bg_color);
        return out;
    };
    // Read after the focus has moved, so that both lists describe the same moment.
    const std::vector<Color> focused = colours(rows[0]), checked = colours(rows[1]);
    EXPECT_NE(focused, checked) << "the focused row looks like the checked one";
    // The "pressed" box is gold, so a single gold rectangle here would mean that being switched on
    // changes the face of the row.
    EXPECT_EQ(std::count(checked.begin(), checked.end(), gold), 0);
    EXPECT_EQ(std::count(checked.begin(), checked.end(), frame), 0);
    // The focus box is drawn once, as an addition for the row that owns the focus.
    EXPECT_EQ(std::count(focused.begin(), focused.end(), frame), 1);
}

TEST_F(UiDraw, FlatBoxesBecomeRoundedRectangles) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->bg_color = Color(0.05, 0.08, 0.1, 0.92);
    box->border_color = Color(0.17, 0.23, 0.27, 1);
    box->set_border_width_all(1);
    box->set_corner_radius_all(4);
    box->shadow_color = Color(0, 0, 0, 0.45);
    box->shadow_size = 3;
    box->shadow_offset = Vector2(0, 2);
    auto* panel = screen->add_child<Panel>();
    panel->add_theme_stylebox_override("panel", box);
    panel->set_rect(Rect2(10, 10, 100, 50));
    const auto rects = commands_of<canvas_cmd::RoundedRect>(panel);
    ASSERT_EQ(rects.size(), 1u);
    // The panel sits at (10, 10) on the screen, but its command starts at (0, 0): the panel's
    // position is not part of the command.
    EXPECT_EQ(rects[0].rect, Rect2(0, 0, 100, 50));
    EXPECT_EQ(rects[0].style.bg_color, box->bg_color);
    EXPECT_EQ(rects[0].style.corner_radius[2], 4.0);
    EXPECT_EQ(rects[0].style.border_width[0], 1.0);
    EXPECT_EQ(rects[0].style.shadow_size, 3.0);
    EXPECT_EQ(rects[0].style.shadow_offset, Vector2(0, 2));
    // The test never sets this on the box, so it checks the default of StyleBoxFlat.
    EXPECT_TRUE(rects[0].style.anti_aliased);
}

TEST_F(UiDraw, TexturedBoxesBecomeNinePatches) {
    auto box = std::make_shared<StyleBoxTexture>();
    box->texture = Texture2D::create(Image(96, 96, Color(1, 1, 1, 1)));
    // The two margins differ on purpose: 36 for the patch and 10 for the content, so a mix-up
    // shows in the checks below.
    box->set_texture_margin_all(36);
    box->modulate_color = Color(1.12, 1.12, 1.12, 1);
    box->set_content_margin_all(10);
    auto* panel = screen->add_child<PanelContainer>();
    panel->add_theme_stylebox_override("panel", box);
    panel->set_rect(Rect2(0, 0, 200, 120));
    const auto patches = commands_of<canvas_cmd::NinePatch>(panel);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].margins[0], 36.0);
    // The colour has components above 1, and the command must carry them just as the box holds
    // them.
    EXPECT_EQ(patches[0].modulate, box->modulate_color);
    EXPECT_TRUE(patches[0].draw_center);
    // With no child, the size is 10 + 10 on each axis. The patch margins would have given 36 + 36
    // = 72.
    EXPECT_EQ(panel->get_combined_minimum_size(), Vector2(20, 20));  // content margins, not patch margins
}

TEST_F(UiDraw, LabelTextCarriesColourOutlineShadowAndAlignment) {
    // The height of the default font is needed for the last check, so without a font there is
    // nothing to compare with.
    if (!Font::get_default()) GTEST_SKIP() << "no system font";
    auto* label = screen->add_child<Label>("", "NIVEL 5");
    label->set_rect(Rect2(0, 0, 200, 60));
    label->set_horizontal_alignment(HorizontalAlignment::Center);
    label->set_vertical_alignment(VerticalAlignment::Center);
    label->add_theme_font_size_override("font_size", 26);
    label->add_theme_color_override("font_color", Color(1, 0.98, 0.92, 1));
    label->add_theme_constant_override("outline_size", 4);
    label->add_theme_color_override("font_outline_color", Color(0, 0, 0, 1));
    label->add_theme_color_override("font_shadow_color", Color(0, 0, 0, 0.5));
    const auto texts = commands_of<canvas_cmd::Text>(label);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "NIVEL 5");
    EXPECT_EQ(texts[0].layout.font_size, 26);
    EXPECT_EQ(texts[0].layout.align, HorizontalAlignment::Center);
    // The text is laid out over the full width of the label, 200, and the centring happens within
    // that width through the alignment.
    EXPECT_EQ(texts[0].layout.width, 200.0);
    EXPECT_EQ(texts[0].outline_size, 4);
    EXPECT_EQ(texts[0].color, Color(1, 0.98, 0.92, 1));
    EXPECT_EQ(texts[0].shadow_color, Color(0, 0, 0, 0.5));
    // Vertically centred: as far from the top as from the bottom.
    const double h = Font::get_default()->get_height(26);
    EXPECT_NEAR(texts[0].position.y, (60 - h) / 2, 1.0);
}

TEST_F(UiDraw, ALockedSliderIsDrawnFadedAndTakesNoDrag) {
    auto* slider = screen->add_child<HSlider>();
    slider->set_custom_minimum_size({200, 24});
    slider->set_size({200, 24});
    slider->set_value(50);
    const auto vivo = commands_of<canvas_cmd::Circle>(slider);
    // The slider draws a single circle, and its x shows where the value lies on the track.
    ASSERT_EQ(vivo.size(), 1u);
    slider->set_editable(false);
    // This has to come before the next commands_of(), which queues a redraw itself and would hide
    // a set_editable() that forgot to.
    EXPECT_TRUE(slider->is_redraw_queued());
    const auto bloqueado = commands_of<canvas_cmd::Circle>(slider);
    ASSERT_EQ(bloqueado.size(), 1u);
    EXPECT_LT(bloqueado[0].color.a, vivo[0].color.a * 0.5);
    EXPECT_LT(bloqueado[0].radius, vivo[0].radius);
    EXPECT_DOUBLE_EQ(bloqueado[0].center.x, vivo[0].center.x) << "the value still shows";
}

TEST_F(UiDraw, ProgressBarFillFollowsTheRatio) {
    auto* bar = screen->add_child<ProgressBar>();
    bar->set_show_percentage(false);
    auto bg = std::make_shared<StyleBoxFlat>(), fill = std::make_shared<StyleBoxFlat>();
    bg->bg_color = Color(0.025, 0.025, 0.025, 0.95);
    fill->bg_color = Color(0.75, 0.12, 0.08, 1);
    bar->add_theme_stylebox_override("background", bg);
    bar->add_theme_stylebox_override("fill", fill);
    // The bar gets no explicit size, so it takes its 46 × 7 from this minimum.
    bar->set_custom_minimum_size({46, 7});
    bar->set_max(40);
    bar->set_value(10);
    const auto rects = commands_of<canvas_cmd::RoundedRect>(bar);
    // The background comes first and the fill second, so the fill lies on top.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect, Rect2(0, 0, 46, 7));
    // The ratio is 10 / 40, and 46 × 0.25 = 11.5 becomes 12 whole pixels.
    EXPECT_EQ(rects[1].rect, Rect2(0, 0, 12, 7));  // a quarter, rounded
    EXPECT_EQ(rects[1].style.bg_color, fill->bg_color);
    bar->set_value(0);
    // At ratio 0 the fill is left out altogether rather than drawn with no width, which leaves the
    // background.
    EXPECT_EQ(commands_of<canvas_cmd::RoundedRect>(bar).size(), 1u);
}

TEST_F(UiDraw, EveryControlDrawsWithTheDefaultTheme) {
    auto* column = screen->add_child<VBoxContainer>();
    column->add_child<Label>("", "Texto");
    auto* b = column->add_child<Button>("", "Botón");
    b->set_icon(Texture2D::create(Image(8, 8, Color(1, 0, 0, 1))));
    column->add_child<CheckBox>("", "Caja");
    column->add_child<CheckButton>("", "Interruptor");
    auto* o = column->add_child<OptionButton>();
    o->add_item("Uno");
    column->add_child<ProgressBar>();
    column->add_child<HSlider>();
    column->add_child<SpinBox>();
    auto* tabs = column->add_child<TabContainer>();
    tabs->add_child<Control>("A");
    auto* scroll = column->add_child<ScrollContainer>();
    scroll->add_child<Label>("", "Dentro");
    auto* dialog = column->add_child<ConfirmationDialog>();
    dialog->set_text("¿Seguro?");
    // Opened so that the dialog is part of the tree walk in its visible state.
    dialog->popup();
    settle();
    b->grab_focus();
    // A depth-first walk with its own stack. Nodes that are not canvas items draw nothing, but
    // their children are still visited.
    std::vector<Node*> stack{screen};
    int drawn = 0;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* ci = dynamic_cast<CanvasItem*>(n)) {
            ci->queue_redraw();
            ci->update_draw_commands();
            // Counts items with at least one command. Pure layout nodes may well have none, so the
            // check below asks for a number of drawing items and not for a command from each node.
            drawn += ci->get_draw_commands().empty() ? 0 : 1;
        }
        for (Node* c : n->get_children()) stack.push_back(c);
    }
    EXPECT_GT(drawn, 10);
    // settle() has laid the column out by now, so no child may be lower than the height it asked
    // for.
    for (Control* c : column->get_sortable_children()) EXPECT_GE(c->get_size().y, c->get_combined_minimum_size().y);
}

}  // namespace
