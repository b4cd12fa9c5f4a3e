// Labels fitted to a fixed box: wrap, shrink to the floor, never outside.
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// Every test here measures real glyphs, so the fixture needs a usable font as well as the root
// control that UiFixture builds.
class UiTextFit : public juego_test::UiFixture {
protected:
    // The base SetUp runs first because it creates the screen that fitted() adds its labels to.
    void SetUp() override {
        UiFixture::SetUp();
        // GTEST_SKIP in SetUp also keeps the test body from running, so no test measures text
        // without a font.
        if (!Font::get_default()) GTEST_SKIP() << "no system font";
    }
    // The box is applied last, once the font size, wrapping and floor are set. The label may end
    // up larger than asked, because a control never goes below its minimum size.
    Label* fitted(const char* text, Vector2 size, int font_size, int floor) {
        auto* l = screen->add_child<Label>("Texto", text);
        l->add_theme_font_size_override("font_size", font_size);
        l->set_autowrap_mode(AutowrapMode::Word);
        l->set_horizontal_alignment(HorizontalAlignment::Center);
        l->set_minimum_font_size(floor);
        l->set_rect(Rect2(Vector2(), size));
        return l;
    }
    // Allows half a pixel on each edge for rounding: in a box 140 wide, text ending at 140.4
    // passes and at 140.6 fails. Both rectangles must be in the same coordinate space.
    static bool inside(const Rect2& inner, const Rect2& outer) {
        return inner.position.x >= outer.position.x - 0.5 && inner.position.y >= outer.position.y - 0.5 &&
               inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5 &&
               inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5;
    }
};

TEST_F(UiTextFit, WrapsFirstThenShrinksThenKeepsWholeLinesOnly) {
    struct Caso {
        const char* text;
        Vector2 size;
        bool full_size;  // fits at the theme's size once wrapped
        bool at_floor;   // not even the floor holds it all
    };
    // Rows two and three share text and width; only the height drops from 80 to 50, which is what
    // forces the smaller font.
    const Caso casos[] = {
        {"Frecuencia de cristales", {400, 60}, true, false},
        {"Frecuencia de cristales de personaje", {140, 80}, true, false},
        {"Frecuencia de cristales de personaje", {140, 50}, false, false},
        {"Frecuencia de cristales de personaje y de juego y de arma", {90, 30}, false, true},
    };
    for (const Caso& c : casos) {
        Label* l = fitted(c.text, c.size, 20, 10);
        const Rect2 box(Vector2(), c.size);
        const Rect2 drawn = l->get_text_rect();
        EXPECT_TRUE(inside(drawn, box)) << c.text << " at " << c.size.x << "×" << c.size.y;
        if (c.full_size) EXPECT_EQ(l->get_drawn_font_size(), 20) << c.text;
        else EXPECT_LT(l->get_drawn_font_size(), 20) << c.text;
        if (c.at_floor) EXPECT_EQ(l->get_drawn_font_size(), 10) << c.text;
        // An empty rectangle at the origin would pass the inside check, so the height is checked
        // too.
        EXPECT_GT(drawn.size.y, 0.0) << c.text << " draws nothing";
        (void)screen->remove_child(l);
    }
}

TEST_F(UiTextFit, ABoxNarrowerThanAGlyphDrawsNothingOutside) {
    Label* l = fitted("Frecuencia de cristales", {3, 40}, 20, 10);
    const Rect2 drawn = l->get_text_rect();
    // Compared with the size the label really has, not with the 3 × 40 it was asked for.
    EXPECT_TRUE(inside(drawn, Rect2(Vector2(), l->get_size())));
    EXPECT_EQ(drawn.size.y, 0.0);
    // Never shorter than one line at the floor: a control keeps its minimum.
    Label* bajo = fitted("Frecuencia de cristales", {200, 4}, 20, 10);
    EXPECT_GE(bajo->get_size().y, bajo->get_combined_minimum_size().y);
    EXPECT_TRUE(inside(bajo->get_text_rect(), Rect2(Vector2(), bajo->get_size())));
}

TEST_F(UiTextFit, AColumnGivesFittedTextItsRoomBeforeStretching) {
    auto* column = screen->add_child<VBoxContainer>("Columna");
    column->set_rect(Rect2(0, 0, 120, 110));
    auto add = [&](const char* text) {
        auto* l = column->add_child<Label>("", text);
        l->add_theme_font_size_override("font_size", 18);
        l->set_autowrap_mode(AutowrapMode::Word);
        l->set_minimum_font_size(10);
        return l;
    };
    Label* title = add("Frecuencia de cristales de personaje");
    Label* last = add("+1.00 · GRATIS");
    // Wrapped height depends on the width the column hands out, so a second frame lets a follow-up
    // sort take effect.
    settle();
    settle();
    const Rect2 box(Vector2(), column->get_size());
    for (Label* l : {title, last}) {
        // The text rectangle is local to its label; adding the label's position moves it into the
        // column's space, where get_rect() also lives.
        const Rect2 drawn(l->get_position() + l->get_text_rect().position, l->get_text_rect().size);
        EXPECT_TRUE(inside(drawn, box)) << l->get_text();
        EXPECT_TRUE(inside(drawn, l->get_rect())) << l->get_text();
    }
    // The short line keeps its size; the long one gives way.
    EXPECT_EQ(last->get_drawn_font_size(), 18);
    EXPECT_LE(title->get_drawn_font_size(), 18);
    // The column is 110 high, plus the same half pixel that inside() allows.
    EXPECT_LE(last->get_rect().position.y + last->get_rect().size.y, 110.5);

    // With room to spare both show at the theme's size.
    column->set_rect(Rect2(0, 0, 120, 300));
    settle();
    settle();
    EXPECT_EQ(title->get_drawn_font_size(), 18);
    EXPECT_GE(title->get_size().y, title->get_preferred_size().y - 0.5);
}

}  // namespace
