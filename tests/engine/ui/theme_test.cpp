/*
 * Checks how controls find their theme items, how style boxes turn into margins, and how tweens
 * behave in a paused tree. The UiTheme tests hang one theme on the root control and go on editing
 * that same shared object, so later lookups must see the edits. Together they pin the order of a
 * lookup: an override first, then the nearest theme up the tree, then farther ones and at last the
 * default theme, with a type variation falling back to its bases. The UiTween test needs no theme
 * and drives time by stepping frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/font.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// Distinct colours let a test tell from the result alone which type or theme answered.
const Color kWhite(1, 1, 1, 1), kGrey(0.5, 0.5, 0.5, 1), kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

// Builds a two-level chain of variations: EtiquetaAviso is based on EtiquetaTenue, which is based
// on Label.
class UiTheme : public juego_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        theme = std::make_shared<Theme>();
        // Answers font size lookups when no type in the chain has a size of its own.
        theme->default_font_size = 15;
        theme->set_color("font_color", "Label", kWhite);
        theme->set_font_size("font_size", "Label", 15);
        theme->set_type_variation("EtiquetaTenue", "Label");
        theme->set_color("font_color", "EtiquetaTenue", kGrey);
        theme->set_font_size("font_size", "EtiquetaTenue", 12);
        // This variation gets a colour but no size, so its size has to come from EtiquetaTenue,
        // which says 12.
        theme->set_type_variation("EtiquetaAviso", "EtiquetaTenue");
        theme->set_color("font_color", "EtiquetaAviso", kRed);
        screen->set_theme(theme);
    }
    // Shared with the screen, so a test that edits it changes what the controls below look up.
    std::shared_ptr<Theme> theme;
};

TEST_F(UiTheme, LookupsGoThroughTheVariationAndItsBases) {
    auto* plain = screen->add_child<Label>();
    auto* dim = screen->add_child<Label>();
    dim->set_theme_type_variation("EtiquetaTenue");
    auto* warn = screen->add_child<Label>();
    warn->set_theme_type_variation("EtiquetaAviso");

    EXPECT_EQ(plain->get_theme_color("font_color"), kWhite);
    EXPECT_EQ(dim->get_theme_color("font_color"), kGrey);
    EXPECT_EQ(dim->get_theme_font_size("font_size"), 12);
    // Two levels: its own colour, the size of its base, the rest of Label.
    EXPECT_EQ(warn->get_theme_color("font_color"), kRed);
    EXPECT_EQ(warn->get_theme_font_size("font_size"), 12);
    // The chain runs from the most specific type to the most general and ends at Control.
    EXPECT_EQ(warn->get_theme_type_chain(), (std::vector<std::string>{"EtiquetaAviso", "EtiquetaTenue", "Label",
                                                                      "Control"}));
    // A variation the theme does not know falls back to the class type.
    auto* unknown = screen->add_child<Label>();
    unknown->set_theme_type_variation("NoExiste");
    EXPECT_EQ(unknown->get_theme_color("font_color"), kWhite);
}

// Each step changes one thing the lookup depends on (the variation, its base, the parent, the
// parent's theme) and asks the same control again. A stale chain would show up as the previous
// answer.
TEST_F(UiTheme, AControlsKeptChainFollowsEveryChangeOfWhatItLooksThrough) {
    // A plain control asks for its own type, so it answers from its kept chain.
    auto* box = screen->add_child<Control>();
    theme->set_color("font_color", "Control", kBlue);
    EXPECT_EQ(box->get_theme_color("font_color"), kBlue);
    box->set_theme_type_variation("EtiquetaTenue");
    EXPECT_EQ(box->get_theme_color("font_color"), kGrey);
    EXPECT_EQ(box->get_theme_font_size("font_size"), 12);
    // The theme's variation gets another base in place.
    theme->set_type_variation("EtiquetaTenue", "EtiquetaAviso");
    // SetUp made EtiquetaTenue the base of EtiquetaAviso, so the two now name each other and a
    // lookup still has to end. Without its own size, EtiquetaTenue must pass the question on to
    // EtiquetaAviso, which answers 9.
    theme->clear_font_size("font_size", "EtiquetaTenue");
    theme->set_font_size("font_size", "EtiquetaAviso", 9);
    EXPECT_EQ(box->get_theme_font_size("font_size"), 9);
    // With the link gone EtiquetaAviso's 9 is out of reach, and neither EtiquetaTenue nor Control
    // has a size.
    theme->clear_type_variation("EtiquetaTenue");
    EXPECT_EQ(box->get_theme_font_size("font_size"), 15);  // the theme's default size
    // Moved under a parent with a nearer theme.
    auto near = std::make_shared<Theme>();
    // The nearer theme gives the type a colour without declaring it as a variation.
    near->set_color("font_color", "EtiquetaTenue", kRed);
    near->default_font_size = 20;
    auto* other = screen->add_child<MarginContainer>();
    other->set_theme(near);
    // remove_child hands over ownership, so box stays valid only because moved keeps the node
    // alive until add_child takes it.
    std::unique_ptr<Node> moved = screen->remove_child(box);
    other->add_child(std::move(moved));
    EXPECT_EQ(box->get_theme_color("font_color"), kRed);
    // No theme has a size for these types any more, so only default sizes are left, and the nearer
    // theme's 20 comes before the screen's 15.
    EXPECT_EQ(box->get_theme_font_size("font_size"), 20);
    // The parent's theme goes away.
    other->set_theme(nullptr);
    EXPECT_EQ(box->get_theme_color("font_color"), kGrey);
    EXPECT_EQ(box->get_theme_font_size("font_size"), 15);
    box->set_theme_type_variation("");
    EXPECT_EQ(box->get_theme_color("font_color"), kBlue);
}

TEST_F(UiTheme, AnyControlCanAskForAnotherType) {
    auto* box = screen->add_child<Control>();
    EXPECT_EQ(box->get_theme_color("font_color", "EtiquetaTenue"), kGrey);
    EXPECT_EQ(box->get_theme_color("font_color", "Label"), kWhite);
    EXPECT_TRUE(box->has_theme_color("font_color", "EtiquetaAviso"));
    // Asked before the item exists and again after it is added, so a miss must not be remembered.
    EXPECT_FALSE(box->has_theme_color("acento", "Ui"));
    theme->set_color("acento", "Ui", kBlue);
    EXPECT_EQ(box->get_theme_color("acento", "Ui"), kBlue);
    EXPECT_TRUE(theme->has_color("acento", "Ui"));
    // A missing colour comes back as a default-constructed Color, not as an error.
    EXPECT_EQ(theme->get_color("nada", "Ui"), Color());
    // True although Label is two steps away: the whole chain is followed, while
    // get_type_variation_base gives only the direct base.
    EXPECT_TRUE(theme->is_type_variation("EtiquetaAviso", "Label"));
    EXPECT_EQ(theme->get_type_variation_base("EtiquetaAviso"), "EtiquetaTenue");
}

TEST_F(UiTheme, OverridesBeatThemesAndTheNearestThemeWins) {
    auto* inner = screen->add_child<MarginContainer>();
    auto* label = inner->add_child<Label>();
    EXPECT_EQ(label->get_theme_color("font_color"), kWhite);
    auto near = std::make_shared<Theme>();
    near->set_color("font_color", "Label", kBlue);
    inner->set_theme(near);
    EXPECT_EQ(label->get_theme_color("font_color"), kBlue);
    // Items the nearer theme lacks come from the farther one.
    EXPECT_EQ(label->get_theme_font_size("font_size"), 15);
    label->add_theme_color_override("font_color", kRed);
    EXPECT_EQ(label->get_theme_color("font_color"), kRed);
    EXPECT_TRUE(label->has_theme_color_override("font_color"));
    // Overrides answer for the control's own types only.
    EXPECT_NE(label->get_theme_color("font_color", "EtiquetaTenue"), kRed);
    label->remove_theme_color_override("font_color");
    // Removing the override uncovers the nearer theme's blue, not the white of the screen's theme.
    EXPECT_EQ(label->get_theme_color("font_color"), kBlue);
}

TEST_F(UiTheme, DefaultFontAndSizeFillTheGaps) {
    auto* button = screen->add_child<Button>();
    // No Button size in the theme: its default size, before the default theme's.
    EXPECT_EQ(button->get_theme_font_size("font_size"), 15);
    screen->set_theme(nullptr);
    // Compared with the default theme's own field, so the test doesn't depend on its number.
    EXPECT_EQ(button->get_theme_font_size("font_size"), Theme::get_default()->default_font_size);
    // Without any theme the default one still draws every control.
    EXPECT_TRUE(button->has_theme_stylebox("normal"));
    // An unknown name still yields a style box, so drawing code gets something other than null.
    EXPECT_NE(button->get_theme_stylebox("no_existe"), nullptr);
}

TEST_F(UiTheme, FontVariationsAddGlyphSpacing) {
    auto face = Font::get_default();
    if (!face) GTEST_SKIP() << "no system font";
    theme->set_default_font(face);
    theme->set_type_variation("EtiquetaLogo", "Label");
    // Adds 8 units of spacing per glyph on the same face, so the two labels differ in width only
    // by the spacing.
    theme->set_font("font", "EtiquetaLogo", FontVariation::of(face, 8.0));
    auto* plain = screen->add_child<Label>("", "ABCD");
    auto* logo = screen->add_child<Label>("", "ABCD");
    logo->set_theme_type_variation("EtiquetaLogo");
    const double extra = logo->get_combined_minimum_size().x - plain->get_combined_minimum_size().x;
    // Four letters have three gaps between them (24) or four glyph advances (32); either way of
    // counting passes.
    EXPECT_GE(extra, 3 * 8.0);
    EXPECT_LE(extra, 4 * 8.0);
    EXPECT_EQ(logo->get_theme_font("font")->spacing_glyph, 8.0);
    // The plain label's font also exposes a base_font, and that is the face set as the theme's
    // default.
    EXPECT_EQ(plain->get_theme_font("font")->base_font, face);
}

TEST_F(UiTheme, StyleBoxesSetTheContentMargins) {
    auto flat = std::make_shared<StyleBoxFlat>();
    flat->border_width = {1, 2, 3, 4};
    // Opposite sides add up: 1 + 3 = 4 across and 2 + 4 = 6 down.
    EXPECT_EQ(flat->get_minimum_size(), Vector2(4, 6));  // from the borders
    // Content margins replace the borders instead of adding to them: the width becomes 10 + 10 =
    // 20, not 24.
    flat->content_margin = {10, 6, 10, 6};
    EXPECT_EQ(flat->get_minimum_size(), Vector2(20, 12));
    // The content starts at the left and top margins and loses both sides: 100 - 20 = 80 and 50 -
    // 12 = 38.
    EXPECT_EQ(flat->content_rect(Rect2(0, 0, 100, 50)), Rect2(10, 6, 80, 38));
    StyleBoxTexture textured;
    textured.set_texture_margin_all(36);
    // The texture margin serves as the content margin until one is set explicitly.
    EXPECT_EQ(textured.get_margin(SIDE_TOP), 36.0);
    textured.set_content_margin_all(46);
    EXPECT_EQ(textured.get_margin(SIDE_TOP), 46.0);

    theme->set_stylebox("normal", "Button", flat);
    EXPECT_EQ(theme->get_stylebox("normal", "Button"), flat);
    // Asking the theme directly gives null for a missing item; the fallback seen on controls is
    // not part of Theme.
    EXPECT_EQ(theme->get_stylebox("normal", "Label"), nullptr);
    auto* button = screen->add_child<Button>();
    button->set_custom_minimum_size({0, 0});
    // The style box's side margins alone need 20; the button's own content may add to that.
    EXPECT_GE(button->get_combined_minimum_size().x, 20.0);
}

TEST_F(UiTheme, ChangingTheThemeRelaysOutTheContainer) {
    theme->set_constant("margin_left", "MarginContainer", 5);
    auto* margin = screen->add_child<MarginContainer>();
    auto* inner = margin->add_child<Control>();
    settle();
    EXPECT_EQ(inner->get_position().x, 5.0);
    theme->set_constant("margin_left", "MarginContainer", 9);
    // Taking the theme off and putting it back is the change that has to trigger a new sort. The
    // value edited in between then shows up as the new margin.
    screen->set_theme(nullptr);
    screen->set_theme(theme);
    settle();
    EXPECT_EQ(inner->get_position().x, 9.0);
}

class UiTween : public juego_test::UiFixture {};

// Both labels get the same tweens; only the process mode differs, so any difference comes from the
// pause.
TEST_F(UiTween, AControlThatRunsWhilePausedTweensWhilePaused) {
    auto* live = screen->add_child<Label>("Aviso");
    live->set_process_mode(ProcessMode::Always);
    auto* still = screen->add_child<Label>("Quieto");
    tree().set_paused(true);
    for (Label* l : {live, still}) {
        auto tw = l->create_tween();
        // The setters capture l by value because they run in later frames, after the loop variable
        // is gone.
        tw->tween_property<Color>([l](const Color& c) { l->modulate = c; }, Color(1, 1, 1, 1), Color(1, 1, 1, 0), 1.0);
        // parallel() makes the move start together with the fade. In sequence it would begin only
        // after one second, and y would still be 0 at the halfway check.
        tw->parallel().tween_property<Vector2>([l](const Vector2& p) { l->set_position(p); }, Vector2(0, 0),
                                               Vector2(0, -40), 1.0);
    }
    // 30 frames of 1/60 s make half of the one-second tween: alpha 1 → 0.5 and y 0 → -20.
    step_frames(30, 1.0 / 60.0);
    EXPECT_NEAR(live->modulate.a, 0.5, 1e-6);
    EXPECT_NEAR(live->get_position().y, -20.0, 1e-6);
    EXPECT_EQ(still->modulate.a, 1.0);
    EXPECT_EQ(still->get_position().y, 0.0);
    step_frames(30, 1.0 / 60.0);
    EXPECT_NEAR(live->modulate.a, 0.0, 1e-6);
    tree().set_paused(false);
    // The still label starts its full second only now, so it needs all 60 frames; time spent
    // paused doesn't count.
    step_frames(60, 1.0 / 60.0);
    EXPECT_NEAR(still->modulate.a, 0.0, 1e-6);
}

}  // namespace
