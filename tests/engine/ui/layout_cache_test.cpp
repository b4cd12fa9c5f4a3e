/*
 * Checks that layout work is done when something really changed and goes no further up the tree
 * than needed. The evidence is indirect: how often a leaf is measured, how many containers have a
 * sort queued, which signals fired and whether a redraw is pending. Minimum sizes are correct as
 * soon as they are asked for, while positions and sizes inside containers wait for settle(). The
 * tests therefore settle first, reset their counters or watchers, make one change and look at what
 * it set off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/range.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/theme.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/signal_watcher.h"

using namespace engine;
using juego_test::watch;

namespace {

// Needs the theme constant "lado" squared, and counts how often it is measured.
class Medido : public Control {
public:
    using Control::Control;
    // Mutable because measuring is a const call. Tests set it to 0 just before the step they want
    // to observe.
    mutable int medidas = 0;
    Vector2 get_minimum_size() const override {
        ++medidas;
        // Looked up at each measurement, so the result follows the theme in effect. Where no theme
        // or override sets the constant, it is 0.
        const double lado = get_theme_constant("lado");
        return {lado, lado};
    }
    // Asks for a new measurement although nothing that feeds the size has changed.
    void cambiar() { update_minimum_size(); }
};

class UiLayoutCache : public juego_test::UiFixture {
protected:
    // screen > Margen > Panel > Caja > (hoja, Label)
    void SetUp() override {
        UiFixture::SetUp();
        margen = screen->add_child<MarginContainer>("Margen");
        margen->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        panel = margen->add_child<PanelContainer>("Panel");
        caja = panel->add_child<VBoxContainer>("Caja");
        hoja = caja->add_child<Medido>("Hoja");
        hoja->add_theme_constant_override("lado", 10);
        etiqueta = caja->add_child<Label>("Texto");
        // Larger than the short texts used here, so the text has no influence on the minimum size
        // of the label.
        etiqueta->set_custom_minimum_size({300, 40});
        etiqueta->set_text("12");
        settle();
    }

    std::vector<Container*> contenedores() const { return {margen, panel, caja}; }
    // Between 0 and 3: how many of the three nested containers wait for a sort. The leaf and the
    // label are not containers and do not count.
    int ordenes_pendientes() const {
        int n = 0;
        for (Container* c : contenedores()) n += c->is_sort_queued() ? 1 : 0;
        return n;
    }

    MarginContainer* margen = nullptr;
    PanelContainer* panel = nullptr;
    VBoxContainer* caja = nullptr;
    Medido* hoja = nullptr;
    Label* etiqueta = nullptr;
};

TEST_F(UiLayoutCache, SettledTreeIsNotMeasuredAgain) {
    hoja->medidas = 0;
    step_frames(5);
    EXPECT_EQ(hoja->medidas, 0);
    EXPECT_EQ(ordenes_pendientes(), 0);
    // The label gives the width, 300. The height is the leaf, the default separation of 4 and the
    // label: 10 + 4 + 40 = 54.
    EXPECT_EQ(caja->get_combined_minimum_size(), Vector2(300, 10 + 4 + 40));
    // Asking for the size did not measure the leaf either, so the answer came from the stored
    // value.
    EXPECT_EQ(hoja->medidas, 0);
}

TEST_F(UiLayoutCache, TextWithinTheMinimumSizeRedrawsOnlyTheLabel) {
    auto cambios = watch(etiqueta->minimum_size_changed);
    etiqueta->update_draw_commands();  // what the renderer does each frame
    ASSERT_FALSE(etiqueta->is_redraw_queued());

    struct Caso {
        const char* texto;
        bool redibuja;
    };
    // The same text does nothing; another one inside the custom minimum only redraws.
    for (const Caso& c : {Caso{"12", false}, Caso{"34", true}, Caso{"", true}}) {
        etiqueta->set_text(c.texto);
        EXPECT_EQ(etiqueta->is_redraw_queued(), c.redibuja) << c.texto;
        EXPECT_EQ(ordenes_pendientes(), 0) << c.texto;
        // Runs a frame and then clears the redraw flag, so that the next case starts from a clean
        // label.
        step_frames(1);
        etiqueta->update_draw_commands();
    }
    // Zero over the whole loop: the label never reported a new minimum size, which is why no
    // container was queued.
    EXPECT_EQ(cambios.count(), 0);
}

TEST_F(UiLayoutCache, GrowingLeafResortsItsAncestorsOnce) {
    auto cambios = watch(caja->minimum_size_changed);
    hoja->add_theme_constant_override("lado", 50);
    // The override alone has queued the box, the panel and the margin, before any frame has run.
    EXPECT_EQ(ordenes_pendientes(), 3);
    EXPECT_EQ(cambios.count(), 1);
    settle();
    EXPECT_EQ(ordenes_pendientes(), 0);
    // The margin covers the 400 wide screen, so the leaf is stretched to 400 although it asks for
    // 50. Its height is its minimum.
    EXPECT_EQ(hoja->get_size(), Vector2(400, 50));
    EXPECT_EQ(etiqueta->get_position().y, 54);
    EXPECT_EQ(caja->get_combined_minimum_size(), Vector2(300, 50 + 4 + 40));
}

TEST_F(UiLayoutCache, UnchangedMeasureStopsAtTheLeaf) {
    // Re-measured, found equal: nothing above it is sorted or re-measured.
    hoja->medidas = 0;
    hoja->cambiar();
    // The new measurement happens within the call itself, without waiting for a frame.
    EXPECT_EQ(hoja->medidas, 1);
    EXPECT_EQ(ordenes_pendientes(), 0);
}

TEST_F(UiLayoutCache, EqualOverridesAndFlagsChangeNothing) {
    auto temas = watch(caja->theme_changed);
    caja->add_theme_constant_override("separation", 4);
    caja->add_theme_constant_override("separation", 4);
    // The first override counts even though 4 is also the default separation, because the override
    // itself is new. The second one changes nothing.
    EXPECT_EQ(temas.count(), 1);
    settle();
    caja->add_theme_constant_override("separation", 4);
    caja->add_theme_color_override("font_color", Color(1, 0, 0));
    caja->add_theme_color_override("font_color", Color(1, 0, 0));
    etiqueta->set_size_flags_horizontal(etiqueta->size_flags_horizontal());
    etiqueta->set_custom_minimum_size(etiqueta->get_custom_minimum_size());
    // One for the separation and one for the colour. The repeated values have added nothing.
    EXPECT_EQ(temas.count(), 2);
    // Uses up the work queued by the real changes above, so that the zeros below speak for the
    // repeated settings alone.
    settle();
    hoja->medidas = 0;
    etiqueta->update_draw_commands();
    etiqueta->set_horizontal_alignment(etiqueta->get_horizontal_alignment());
    EXPECT_FALSE(etiqueta->is_redraw_queued());
    EXPECT_EQ(ordenes_pendientes(), 0);
    EXPECT_EQ(hoja->medidas, 0);
}

TEST_F(UiLayoutCache, HiddenChildLeavesTheMinimumAndComesBack) {
    hoja->hide();
    // The gap goes along with the child: 54 - 10 - 4 = 40.
    EXPECT_EQ(caja->get_combined_minimum_size(), Vector2(300, 40));
    settle();
    hoja->show();
    EXPECT_EQ(caja->get_combined_minimum_size(), Vector2(300, 54));
    // The minimum is already right, but the children keep their old places until the queued sort
    // has run.
    EXPECT_TRUE(caja->is_sort_queued());
}

TEST_F(UiLayoutCache, SubtreeMovedUnderAnotherThemeIsMeasuredWithIt) {
    // Built and measured outside any tree, then given to a themed parent.
    auto suelto = std::make_unique<VBoxContainer>("Suelto");
    auto* medido = suelto->add_child<Medido>("Medido");
    // No theme sets "lado" here, so the size is 0. Asking now matters: it makes the box store a
    // size that the move below must throw away.
    EXPECT_EQ(suelto->get_combined_minimum_size(), Vector2(0, 0));
    auto padre = std::make_unique<PanelContainer>("Padre");
    auto tema = std::make_shared<Theme>();
    // Stored under "Control", and found for Medido, which derives from it.
    tema->set_constant("lado", "Control", 30);
    padre->set_theme(tema);
    // Ownership moves to the parent, but the nodes stay where they are in memory, so medido
    // remains valid.
    padre->add_child(std::move(suelto));
    EXPECT_EQ(medido->get_combined_minimum_size(), Vector2(30, 30));
    EXPECT_EQ(padre->get_combined_minimum_size(), Vector2(30, 30));
}

TEST_F(UiLayoutCache, LabelMeasuresNewTextWithTheThemeInEffectNow) {
    // The label keeps the items it measures with; each way the theme in
    // effect can change must reach it, and the next text is measured anew.
    auto* texto = caja->add_child<Label>("Medida", "1234");
    settle();
    const double base = texto->get_combined_minimum_size().x;
    // A width of zero means that no text could be measured, and the comparisons below would say
    // nothing.
    if (base <= 0.0) GTEST_SKIP() << "no system font";
    auto tema = std::make_shared<Theme>();
    tema->set_font_size("font_size", "Label", 32);
    // Set two levels above the label, so the change has to travel down through the box.
    panel->set_theme(tema);
    const double grande = texto->get_combined_minimum_size().x;
    EXPECT_GT(grande, base * 1.5);
    texto->set_text("12345678");
    // Twice as many digits at the same size. The factor 1.5 leaves room for differences between
    // fonts.
    EXPECT_GT(texto->get_combined_minimum_size().x, grande * 1.5);

    // An override on the label itself wins over the theme of the panel.
    texto->add_theme_font_size_override("font_size", 8);
    const double pequena = texto->get_combined_minimum_size().x;
    EXPECT_LT(pequena, grande);
    texto->remove_theme_font_size_override("font_size");
    texto->set_text("1234");
    // Exactly the earlier width: with the override gone and the old text back, nothing of the size
    // 8 may remain.
    EXPECT_EQ(texto->get_combined_minimum_size().x, grande);

    // Moved, outside any tree, from under the theme to a plain parent.
    auto suelto = std::make_unique<VBoxContainer>("Suelto");
    auto* movida = suelto->add_child<Label>("Movida", "1234");
    auto tematizado = std::make_unique<PanelContainer>("Tematizado");
    tematizado->set_theme(tema);
    tematizado->add_child(std::move(suelto));
    EXPECT_EQ(movida->get_combined_minimum_size().x, grande);
    auto liso = std::make_unique<PanelContainer>("Liso");
    // remove_child() hands back the ownership, and add_child() takes it. The box and its label
    // move together.
    liso->add_child(tematizado->remove_child(tematizado->get_child(0)));
    // Back to the width under the default theme, although this label was last measured with the
    // large font.
    EXPECT_EQ(movida->get_combined_minimum_size().x, base);
}

TEST_F(UiLayoutCache, CenterContainerTopLeftDropsTheMinimum) {
    auto* centro = screen->add_child<CenterContainer>();
    auto* dentro = centro->add_child<Control>();
    dentro->set_custom_minimum_size({40, 20});
    EXPECT_EQ(centro->get_combined_minimum_size(), Vector2(40, 20));
    centro->set_use_top_left(true);
    // The child still wants 40 × 20, but in this mode the container asks for no room on its
    // behalf. Changing the mode must discard the stored size.
    EXPECT_EQ(centro->get_combined_minimum_size(), Vector2(0, 0));
}

TEST_F(UiLayoutCache, RangeBoundsSignalOnlyWhenTheyMove) {
    auto* barra = screen->add_child<ProgressBar>();
    barra->set_value(50);
    barra->update_draw_commands();
    auto cambios = watch(barra->changed);
    // These four calls repeat the values the bar already has, so they must neither signal nor
    // redraw.
    barra->set_max(100);
    barra->set_min(0);
    barra->set_step(0.01);
    barra->set_page(0);
    EXPECT_EQ(cambios.count(), 0);
    EXPECT_FALSE(barra->is_redraw_queued());
    // The value stays but its share of the bar does not: drawn again.
    barra->set_max(200);
    EXPECT_EQ(cambios.count(), 1);
    // 50 was half of 100 and is now a quarter of 200.
    EXPECT_EQ(barra->get_value(), 50);
    EXPECT_TRUE(barra->is_redraw_queued());
}

TEST_F(UiLayoutCache, SpinBoxWidensWithItsValueText) {
    auto* caja_numero = screen->add_child<HBoxContainer>();
    auto* numero = caja_numero->add_child<SpinBox>();
    // Raised first so that the nine-digit value below lies within the range.
    numero->set_max(1e9);
    const double ancho = numero->get_combined_minimum_size().x;
    numero->set_value(123456789);
    EXPECT_GT(numero->get_combined_minimum_size().x, ancho);
    // The spin box is the sole child, so the row has no gaps to add and both widths are equal.
    EXPECT_EQ(caja_numero->get_combined_minimum_size().x, numero->get_combined_minimum_size().x);
    const double sin_sufijo = caja_numero->get_combined_minimum_size().x;
    numero->set_suffix("unidades");
    EXPECT_EQ(numero->get_text(), "123456789 unidades");
    // Read without settling: a longer suffix reaches the minimum of the row at once.
    EXPECT_GT(caja_numero->get_combined_minimum_size().x, sin_sufijo);
}

}  // namespace
