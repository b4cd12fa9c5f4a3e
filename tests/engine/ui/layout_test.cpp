/*
 * Checks the exact rectangles that containers, anchors and minimum sizes produce, with numbers
 * small enough to work out by hand. The fixture's screen is 400 × 300, and rectangles are relative
 * to the parent. Containers place their children when a queued sort runs, so those tests call
 * settle() before reading a child's rectangle. Anchors and minimum sizes of plain controls act at
 * once and need no such step. The last test builds its own tree to see how a viewport takes the
 * place of a parent control.
 */
#include <gtest/gtest.h>

#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/style_box.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class UiLayout : public juego_test::UiFixture {
protected:
    // Adds a child with a given minimum size and size flags. By default it fills the place it is
    // given in both directions but does not expand, so it claims no share of the space left over.
    template <class T = ColorRect>
    T* child(Control* parent, Vector2 min, int h = SIZE_FILL, int v = SIZE_FILL) {
        auto* c = parent->add_child<T>();
        c->set_custom_minimum_size(min);
        c->set_size_flags_horizontal(h);
        c->set_size_flags_vertical(v);
        return c;
    }
};

TEST_F(UiLayout, VerticalBoxSharesTheSpaceLeftWithItsExpandingChild) {
    auto* box = screen->add_child<VBoxContainer>();
    box->add_theme_constant_override("separation", 10);
    box->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* a = child(box, {50, 20});
    auto* b = child(box, {0, 30}, SIZE_FILL, SIZE_EXPAND_FILL);
    auto* c = child(box, {100, 40}, SIZE_SHRINK_CENTER);
    settle();
    // 20 + 30 + 40 and two gaps of 10 leave 190 for b.
    EXPECT_EQ(box->get_rect(), Rect2(0, 0, 400, 300));
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 400, 20));
    // It starts after a and one gap, 20 + 10, and gets its own 30 plus the 190.
    EXPECT_EQ(b->get_rect(), Rect2(0, 30, 400, 220));
    // It keeps its width of 100 and is centred: (400 - 100) / 2 = 150. The top is 30 + 220 + 10 =
    // 260.
    EXPECT_EQ(c->get_rect(), Rect2(150, 260, 100, 40));
    // The width is that of the widest child; the height is 90 plus the two gaps. The space that b
    // gained does not count.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(100, 110));
}

TEST_F(UiLayout, HorizontalBoxStretchRatiosAndMinimums) {
    struct Case {
        double min_a, ratio_a, ratio_b;
        double width_a, width_b;
    };
    // A child whose share is below its minimum keeps the minimum; the rest goes to the other.
    for (const Case& k : {Case{0, 1, 3, 100, 300}, Case{200, 1, 3, 200, 200}, Case{0, 1, 1, 200, 200}}) {
        auto* box = screen->add_child<HBoxContainer>();
        box->add_theme_constant_override("separation", 0);
        box->set_size({400, 50});
        auto* a = child(box, {k.min_a, 0}, SIZE_EXPAND_FILL);
        auto* b = child(box, {0, 0}, SIZE_EXPAND_FILL);
        // Ratios 1 and 3 divide 400 into 100 and 300. In the second case the share of a would be
        // 100, below its minimum of 200, so it keeps 200 and b gets the other 200 instead of 300.
        a->set_stretch_ratio(k.ratio_a);
        b->set_stretch_ratio(k.ratio_b);
        settle();
        EXPECT_EQ(a->get_rect(), Rect2(0, 0, k.width_a, 50)) << k.min_a << " " << k.ratio_a;
        EXPECT_EQ(b->get_rect(), Rect2(k.width_a, 0, k.width_b, 50)) << k.min_a << " " << k.ratio_a;
        // The box goes before the next case adds its own, so the cases do not pile up on the
        // screen.
        box->free_now();
    }
}

TEST_F(UiLayout, BoxAlignmentPlacesARunWithoutExpandingChildren) {
    struct Case {
        BoxContainer::Alignment alignment;
        double first_x;
    };
    // The run is 50 + 10 + 50 = 110 wide, which leaves 290 of 400. Center puts half of that in
    // front, 145, and End puts all of it there.
    for (const Case& k : {Case{BoxContainer::Alignment::Begin, 0}, Case{BoxContainer::Alignment::Center, 145},
                          Case{BoxContainer::Alignment::End, 290}}) {
        auto* box = screen->add_child<HBoxContainer>();
        box->add_theme_constant_override("separation", 10);
        box->set_size({400, 50});
        box->set_alignment(k.alignment);
        auto* a = child(box, {50, 0});
        auto* b = child(box, {50, 0}, SIZE_FILL, SIZE_SHRINK_END);
        b->set_custom_minimum_size({50, 20});
        settle();
        EXPECT_EQ(a->get_rect(), Rect2(k.first_x, 0, 50, 50));
        // It follows a and the gap, 50 + 10 further on. Across the row it sits at the bottom with
        // its own height: 50 - 20 = 30.
        EXPECT_EQ(b->get_rect(), Rect2(k.first_x + 60, 30, 50, 20));
        box->free_now();
    }
}

TEST_F(UiLayout, HiddenChildrenTakeNoRoomAndShowingThemSortsAgain) {
    auto* box = screen->add_child<VBoxContainer>();
    box->add_theme_constant_override("separation", 5);
    box->set_size({100, 200});
    auto* a = child(box, {0, 20});
    auto* b = child(box, {0, 20});
    a->hide();
    settle();
    // b moves right to the top: the hidden child leaves no gap behind either.
    EXPECT_EQ(b->get_rect(), Rect2(0, 0, 100, 20));
    a->show();
    settle();
    // Showing a again is enough to queue the sort, and b goes back to 20 + 5 = 25.
    EXPECT_EQ(b->get_rect(), Rect2(0, 25, 100, 20));
}

TEST_F(UiLayout, GridSizesColumnsAndRowsByTheirLargestChild) {
    auto* grid = screen->add_child<GridContainer>();
    grid->set_columns(3);
    grid->add_theme_constant_override("h_separation", 5);
    grid->add_theme_constant_override("v_separation", 7);
    // Three children fill the first row and two the second. The first column is as wide as c3, 50,
    // and the first row as high as c1, 30.
    auto* c0 = child(grid, {40, 10});
    auto* c1 = child(grid, {20, 30}, SIZE_EXPAND_FILL);
    auto* c2 = child(grid, {60, 10});
    auto* c3 = child(grid, {50, 20});
    auto* c4 = child(grid, {10, 10}, SIZE_SHRINK_BEGIN, SIZE_SHRINK_CENTER);
    // Columns 50, 20, 60 and rows 30, 20, with the gaps.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(140, 57));
    grid->set_size({300, 200});
    settle();
    // The expanding middle column takes 300 - 50 - 60 - 10.
    EXPECT_EQ(c0->get_rect(), Rect2(0, 0, 50, 30));
    // It starts at 50 + 5 = 55. No row expands, so the rows keep their 30 and 20 although the grid
    // is 200 high.
    EXPECT_EQ(c1->get_rect(), Rect2(55, 0, 180, 30));
    EXPECT_EQ(c2->get_rect(), Rect2(240, 0, 60, 30));
    EXPECT_EQ(c3->get_rect(), Rect2(0, 37, 50, 20));
    // The second row starts at 30 + 7 = 37. The child keeps its 10 × 10 and is centred in the
    // height of 20: 37 + 5 = 42.
    EXPECT_EQ(c4->get_rect(), Rect2(55, 42, 10, 10));

    grid->set_columns(2);
    // Changing the number of columns queues a sort by itself. The rows are now c0 c1, c2 c3 and c4
    // alone.
    settle();
    EXPECT_EQ(c2->get_rect().position.y, c3->get_rect().position.y);  // both on the second row
    EXPECT_EQ(c4->get_rect().position.x, 0.0);
}

TEST_F(UiLayout, MarginAndPanelContainersKeepTheirChildInside) {
    auto* margin = screen->add_child<MarginContainer>();
    // The order is left, top, right, bottom, and four different values make a swapped side
    // visible.
    margin->set_margins(10, 20, 30, 40);
    margin->set_size({200, 100});
    auto* inner = child(margin, {15, 5});
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(55, 65));
    settle();
    // 200 - 10 - 30 = 160 by 100 - 20 - 40 = 40, starting at the left and top margins.
    EXPECT_EQ(inner->get_rect(), Rect2(10, 20, 160, 40));

    auto* panel = screen->add_child<PanelContainer>();
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_border_width_all(2);  // margins default to the border widths
    // Replaces the left margin alone; the other three sides still use the border width of 2.
    box->set_content_margin(SIDE_LEFT, 12);
    panel->add_theme_stylebox_override("panel", box);
    auto* content = child(panel, {30, 30});
    EXPECT_EQ(panel->get_combined_minimum_size(), Vector2(30 + 12 + 2, 30 + 2 + 2));
    panel->set_size({100, 100});
    settle();
    // 100 - 12 - 2 = 86 by 100 - 2 - 2 = 96.
    EXPECT_EQ(content->get_rect(), Rect2(12, 2, 86, 96));
}

TEST_F(UiLayout, CenterContainerCentresEachChildAtItsMinimum) {
    auto* centre = screen->add_child<CenterContainer>();
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* a = child(centre, {100, 50});
    settle();
    // The fill flags of the child have no effect here. It stays at its minimum, with (400 - 100) /
    // 2 = 150 and (300 - 50) / 2 = 125 in front.
    EXPECT_EQ(a->get_rect(), Rect2(150, 125, 100, 50));
    EXPECT_EQ(centre->get_combined_minimum_size(), Vector2(100, 50));
}

TEST_F(UiLayout, NestedContainersGrowToTheirContent) {
    auto* margin = screen->add_child<MarginContainer>();
    margin->set_margin_all(8);
    auto* column = margin->add_child<VBoxContainer>();
    column->add_theme_constant_override("separation", 4);
    auto* a = child(column, {120, 30});
    child(column, {60, 30});
    settle();
    // Anchored at the top-left with no size, the margin grows to its minimum.
    EXPECT_EQ(margin->get_rect(), Rect2(0, 0, 136, 80));
    EXPECT_EQ(column->get_rect(), Rect2(8, 8, 120, 64));
    // The change starts two levels below the margin and has to pass through the column. The width
    // becomes 200 + 16 = 216, and the height stays.
    a->set_custom_minimum_size({200, 30});
    settle();
    EXPECT_EQ(margin->get_rect(), Rect2(0, 0, 216, 80));
}

TEST_F(UiLayout, AnchorsAndOffsetsFollowTheParentRect) {
    auto* c = screen->add_child<Control>();
    c->set_anchors(0.5, 0.5, 1, 1);
    c->set_offsets(10, 10, -10, -10);
    // An edge is the anchor times the parent size plus the offset: left 200 + 10, top 150 + 10,
    // right 400 - 10, bottom 300 - 10. That gives 180 × 130.
    EXPECT_EQ(c->get_rect(), Rect2(210, 160, 180, 130));

    auto* corner = screen->add_child<ColorRect>();
    corner->set_custom_minimum_size({40, 20});
    corner->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, 5);
    // The 5 is the distance kept from the edges: 400 - 5 - 40 = 355 and 300 - 5 - 20 = 275.
    EXPECT_EQ(corner->get_rect(), Rect2(355, 275, 40, 20));

    auto* centred = screen->add_child<ColorRect>();
    // The size is set before the preset, which uses it to work out the centred offsets.
    centred->set_size({100, 50});
    centred->set_anchors_and_offsets_preset(LayoutPreset::Center);
    EXPECT_EQ(centred->get_rect(), Rect2(150, 125, 100, 50));

    screen->set_size({600, 400});
    // The same anchors and offsets on 600 × 400 give left 310, top 210, right 590 and bottom 390.
    // The stretched control grows, while the other two keep their size and just move.
    EXPECT_EQ(c->get_rect(), Rect2(310, 210, 280, 180));
    EXPECT_EQ(corner->get_rect(), Rect2(555, 375, 40, 20));
    EXPECT_EQ(centred->get_rect(), Rect2(250, 175, 100, 50));
}

TEST_F(UiLayout, GlobalPositionThroughTheParents) {
    auto* holder = screen->add_child<Control>();
    holder->set_position({100, 50});
    auto* bar = holder->add_child<ColorRect>();
    bar->set_size({46, 7});
    bar->set_global_position({123, 86});
    // The holder is at (100, 50), so the local position is 123 - 100 = 23 and 86 - 50 = 36.
    EXPECT_EQ(bar->get_position(), Vector2(23, 36));
    EXPECT_EQ(bar->get_global_rect(), Rect2(123, 86, 46, 7));
    // This is the visible area of the whole viewport and does not depend on the bar.
    EXPECT_EQ(bar->get_viewport_rect(), Rect2(0, 0, 400, 300));
}

TEST_F(UiLayout, MinimumSizeGrowsTheRectInItsGrowDirection) {
    auto* c = screen->add_child<ColorRect>();
    c->set_anchors_preset(LayoutPreset::TopRight);
    // Both horizontal edges lie at 400 - 50 = 350, so the offsets alone give no width, and the
    // minimum size must supply it.
    c->set_offsets(-50, 0, -50, 0);
    c->grow_horizontal = GrowDirection::Begin;
    c->set_custom_minimum_size({30, 10});
    // Begin keeps the right edge at 350 and grows to the left: 350 - 30 = 320.
    EXPECT_EQ(c->get_rect(), Rect2(320, 0, 30, 10));
    c->grow_horizontal = GrowDirection::Both;
    c->set_custom_minimum_size({40, 10});
    // Both spreads the width around 350, 20 to each side. It is worked out from the offsets again
    // and not from the previous rectangle.
    EXPECT_EQ(c->get_rect(), Rect2(330, 0, 40, 10));
}

TEST_F(UiLayout, ResizingTheParentSortsTheContainerAgain) {
    auto* box = screen->add_child<HBoxContainer>();
    box->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    box->add_theme_constant_override("separation", 0);
    auto* a = child(box, {0, 0}, SIZE_EXPAND_FILL);
    auto* b = child(box, {0, 0}, SIZE_EXPAND_FILL);
    settle();
    EXPECT_EQ(b->get_rect(), Rect2(200, 0, 200, 300));
    // The box is anchored to the screen, so it grows at once, but its children wait for the sort
    // that this queues.
    screen->set_size({800, 300});
    settle();
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 400, 300));
    EXPECT_EQ(b->get_rect(), Rect2(400, 0, 400, 300));
}

TEST(UiViewportLayout, TopLevelControlsFollowTheViewportSize) {
    SceneTree tree(std::make_unique<Viewport>());
    // The cast is valid because the root is the Viewport handed to the tree one line above. The
    // tree owns it.
    auto* vp = static_cast<Viewport*>(tree.get_root());
    vp->set_size({1280, 720});
    auto* full = vp->add_child<Control>();
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 1280, 720));
    vp->set_size({800, 600});
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 800, 600));
    // With content scaling the canvas is the base size.
    vp->set_content_scale_size({400, 300});
    // The window is four times the base size in both directions, and the control still sees 400 ×
    // 300.
    vp->set_size({1600, 1200});
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 400, 300));
}

}  // namespace
