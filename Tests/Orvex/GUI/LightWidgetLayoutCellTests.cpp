/*
 * Pins down how a layout cell and the light widget it wraps keep size, position and visibility in
 * step. The tests wrap a widget that lives on the stack in a cell, switch layout on, then change
 * one side and read the other. Widget sizes are the cell's sizes times its scaling, so the tables
 * work in both units. The widget double counts what arrives through its setters, which tells the
 * cell's writes apart from a change the widget makes in its graphics. Clearing the counts after
 * set-up keeps the first layout out of the result.
 */
#include "Orvex/GUI/CLightWidgetLayoutCell.h"

#include "Orvex/Layout/CLayoutOptions.h"

#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>

namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::CLightWidgetLayoutCell;
using Orvex::Layout::CGroupLayoutCell;
using Orvex::Layout::CLayoutOptions;

// A light widget that counts the moves, sizes and shows it is given; its own
// size changes (through its graphics, as a text measured again) go round the
// counts.
class CCellCountingLightWidget final : public CFillWidget
{
public:
    explicit CCellCountingLightWidget(C2DSize size) : CFillWidget(size) {}

    void SetPosition(const C2DPoint& position) override
    {
        ++moves;
        CFillWidget::SetPosition(position);
    }
    void SetSize(const C2DSize& size) override
    {
        ++sizes;
        CFillWidget::SetSize(size);
    }
    void Show(bool shown) override
    {
        ++shows;
        CFillWidget::Show(shown);
    }
    void ResizeItself(const C2DSize& size) { Fill().SetSize(size); }
    void ResetCounts() { moves = sizes = shows = 0; }

    int moves = 0;
    int sizes = 0;
    int shows = 0;
};

// Alignment 0 on both axes leaves no share of spare room in a cell's position, so the positions
// expected below come from margins and offsets alone.
CLayoutOptions TopLeft()
{
    CLayoutOptions options;
    options.SetHAlign(0);
    options.SetVAlign(0);
    return options;
}

TEST(LightWidgetLayoutCellTest, AWidgetResizingItselfMovesTheRequestedSizeAndLaysOutOnce)
{
    // The requested size is the grown size divided by the scaling. In the last row 41 / 2 = 20.5
    // gives 21 and 29 / 2 = 14.5 gives 15; rounding half to even would give 20 and 14 and fail.
    const struct
    {
        const char* name;
        double scaling;
        C2DSize grown;
        C2DSize requested;
    } rows[] = {
        {"scaling 1", 1.0, C2DSize(40, 30), C2DSize(40, 30)},
        {"scaling 2", 2.0, C2DSize(40, 30), C2DSize(20, 15)},
        {"scaling 2, rounded half away from zero", 2.0, C2DSize(41, 29), C2DSize(21, 15)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CCellCountingLightWidget widget(C2DSize(20, 10));
        CLightWidgetLayoutCell cell(&widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        cell.SetScaling(row.scaling);
        cell.SetLayoutEnabled(true, true);
        // Switching layout on runs a first layout that may already move and size the widget, so
        // the counts start again here.
        widget.ResetCounts();

        widget.ResizeItself(row.grown);
        EXPECT_EQ(cell.GetRequestedSize(), row.requested);
        EXPECT_EQ(cell.GetSize(), row.requested);
        EXPECT_EQ(widget.moves, 1) << "one layout";
        EXPECT_EQ(widget.sizes, 1) << "the cell's own resize starts no second";

        // A size the cell gives comes back silently as the requested size.
        widget.ResetCounts();
        cell.SetFixedSize(C2DSize(30, 25));
        EXPECT_EQ(widget.sizes, 1);
        EXPECT_EQ(widget.GetSize(), C2DSize(static_cast<int>(30 * row.scaling), static_cast<int>(25 * row.scaling)));
        EXPECT_EQ(cell.GetRequestedSize(), C2DSize(30, 25));
    }
}

// At scaling 2 the widget grows itself to 300 x 200, which is 150 x 100 in cell units. With resize
// enabled the cell takes that size, while its requested size stays at the explicit 100 x 20;
// without it both stay at 100 x 20.
TEST(LightWidgetLayoutCellTest, AnExplicitSizeIgnoresTheWidgetUnlessResizeIsEnabled)
{
    const struct
    {
        bool enableResize;
        C2DSize cellSize;
        C2DSize requested;
    } rows[] = {
        {false, C2DSize(100, 20), C2DSize(100, 20)},
        // Both axes fixed at the widget's size in cell units.
        {true, C2DSize(150, 100), C2DSize(100, 20)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "enable resize " << row.enableResize);
        CCellCountingLightWidget widget(C2DSize(20, 10));
        CLightWidgetLayoutCell cell(&widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        cell.SetScaling(2.0);
        cell.SetEnableResize(row.enableResize);
        cell.SetLayoutEnabled(true, true);
        cell.SetRequestedSize(C2DSize(100, 20));
        // The explicit size must have reached the widget first, 100 x 20 times 2, or the resize
        // below would start from the wrong state.
        ASSERT_EQ(widget.GetSize(), C2DSize(200, 40));
        widget.ResetCounts();

        widget.ResizeItself(C2DSize(300, 200));
        EXPECT_EQ(cell.GetSize(), row.cellSize);
        EXPECT_EQ(cell.GetRequestedSize(), row.requested);
        // A later layout keeps the explicit size rather than reading the
        // widget again.
        cell.InvalidateSize();
        EXPECT_EQ(cell.GetSize(), row.cellSize);
        // With resize disabled this also shows the widget pushed back from its own 300 x 200 to
        // 200 x 40.
        EXPECT_EQ(widget.GetSize(), C2DSize(row.cellSize.width * 2, row.cellSize.height * 2));
    }
}

// The parent widget's cell holds the child widget's cell; child widgets are
// placed in their parent widget's coordinates.
TEST(LightWidgetLayoutCellTest, AnOffsetMovesTheWidgetAndItsChildrenGoWithIt)
{
    const struct
    {
        double outerScaling;
        C2DPoint offset;
        C2DPoint parentAt;
    } rows[] = {
        {1.0, C2DPoint(0, 0), C2DPoint(7, 3)},
        {1.0, C2DPoint(5, 0), C2DPoint(12, 3)},
        // The outer margins scale as well: (14, 6), then the offset times 2.
        {2.0, C2DPoint(5, 0), C2DPoint(24, 6)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "offset " << row.offset.x << " under scaling " << row.outerScaling);
        CCellCountingLightWidget parentWidget(C2DSize(60, 40));
        CCellCountingLightWidget childWidget(C2DSize(10, 10));
        // The false leaves ownership with the stack; the parent widget only links to the child.
        parentWidget.AddChild(&childWidget, false, nullptr);
        // Declared after the widgets, so it is destroyed before them and no cell outlives the
        // widget it points to.
        CGroupLayoutCell outer(0, 0, 7, 3, 0, Orvex::Layout::kLayoutStack);
        outer.SetScaling(row.outerScaling);
        auto* parentCell = new CLightWidgetLayoutCell(&parentWidget, 4, 2, 0, Orvex::Layout::kLayoutStack);
        parentCell->SetOffset(row.offset);
        auto* childCell = new CLightWidgetLayoutCell(&childWidget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        parentCell->AddCell(childCell, TopLeft(), 1);
        outer.AddCell(parentCell, TopLeft(), 1);
        // Switched on at the outermost cell alone, after the tree is complete; the positions below
        // show that the layout reaches both nested cells.
        outer.SetLayoutEnabled(true, true);

        EXPECT_EQ(parentWidget.GetPosition(), row.parentAt);
        // Inside the parent's margins, in its own coordinates, whatever the
        // offset.
        EXPECT_EQ(childWidget.GetPosition(), C2DPoint(static_cast<int>(4 * row.outerScaling),
                                                      static_cast<int>(2 * row.outerScaling)));
        parentWidget.RemoveChild(&childWidget);
    }
}

// Two conditions decide whether the widget is shown: the cell's own visible flag and the display
// state passed down from its parent. The test turns each off in turn and checks that the other
// cannot bring the widget back.
TEST(LightWidgetLayoutCellTest, TheWidgetShowsOnlyWhileVisibleAndDisplayed)
{
    CCellCountingLightWidget widget(C2DSize(20, 10));
    CGroupLayoutCell parent(0, 0, 0, 0, 0, Orvex::Layout::kLayoutStack);
    auto* cell = new CLightWidgetLayoutCell(&widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
    EXPECT_TRUE(cell->IsVisible()) << "shown at construction";
    parent.AddCell(cell, CLayoutOptions(), 1);
    parent.SetLayoutEnabled(true, true);
    ASSERT_TRUE(widget.IsShown());

    parent.SetDisplay(false);
    EXPECT_FALSE(widget.IsShown()) << "a hidden parent hides it, visible or not";
    cell->SetVisible(true);
    EXPECT_FALSE(widget.IsShown()) << "not displayed: it stays hidden";
    parent.SetDisplay(true);
    EXPECT_TRUE(widget.IsShown());

    cell->SetVisible(false);
    EXPECT_FALSE(widget.IsShown());
    // Applying the flags again must keep the widget hidden, since the display state is on but the
    // visible flag is still off.
    cell->UpdateVisibility();
    EXPECT_FALSE(widget.IsShown());
    EXPECT_FALSE(cell->IsVisible());

    // A widget hidden when its cell is made stays hidden until asked.
    CCellCountingLightWidget hidden(C2DSize(5, 5));
    // Hidden before the cell is built, because the constructor takes its visible flag from the
    // widget's state at that moment.
    hidden.Show(false);
    CLightWidgetLayoutCell hiddenCell(&hidden, 0, 0, 0, Orvex::Layout::kLayoutStack);
    EXPECT_FALSE(hiddenCell.IsVisible());
    hiddenCell.SetLayoutEnabled(true, true);
    EXPECT_FALSE(hidden.IsShown());
    hiddenCell.SetVisible(true);
    EXPECT_TRUE(hidden.IsShown());
}

TEST(LightWidgetLayoutCellTest, AHiddenCellLeavesItsWidgetAndPlacesItsChildrenAtZero)
{
    CCellCountingLightWidget widget(C2DSize(20, 10));
    CLightWidgetLayoutCell cell(&widget, 3, 3, 0, Orvex::Layout::kLayoutStack);
    cell.SetOffset(C2DPoint(5, 6));
    auto leaf = std::make_unique<Orvex::Layout::Testing::CountingLeafCell>(4, 4);
    cell.AddCell(leaf.get(), TopLeft(), 0);
    cell.SetLayoutEnabled(true, true);
    ASSERT_EQ(widget.GetPosition(), C2DPoint(5, 6));
    // The leaf's origin is the margin of 3 without the offset of 5, which already went into the
    // widget's position.
    ASSERT_DOUBLE_EQ(leaf->lastOrigin.x, 3.0);
    widget.ResetCounts();

    cell.SetDisplay(false);
    // Runs an arrangement at a new size and place by hand. The leaf's origin falling from 3 to 0
    // proves that the pass ran, so the zero counts mean that the cell held back from its widget.
    cell.SetSizeAndArrange(Orvex::Core::CDoublePoint(40, 40), C2DPoint(40, 40));
    EXPECT_FALSE(widget.IsShown());
    EXPECT_EQ(widget.moves, 0);
    EXPECT_EQ(widget.sizes, 0);
    EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 6));
    EXPECT_DOUBLE_EQ(leaf->lastOrigin.x, 0.0);
    EXPECT_DOUBLE_EQ(leaf->lastOrigin.y, 0.0);
    EXPECT_EQ(leaf->GetPosition(), C2DPoint(0, 0));
    // The false keeps the cell from deleting the leaf, which the unique_ptr owns. The leaf is also
    // destroyed before the cell, so it has to be out of the cell by then.
    cell.RemoveCell(leaf.get(), false);
}

TEST(LightWidgetLayoutCellTest, SizeTrackingRunsOnlyWhileLayoutIsOnAndEndsWithTheCell)
{
    // Lives outside the inner block so that it survives the cell and can change size once more
    // afterwards.
    CCellCountingLightWidget widget(C2DSize(20, 10));
    {
        CLightWidgetLayoutCell cell(&widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        widget.ResizeItself(C2DSize(25, 12));
        EXPECT_EQ(cell.GetRequestedSize(), C2DSize(20, 10)) << "layout off: not tracked";
        EXPECT_EQ(widget.sizes, 0);

        cell.SetLayoutEnabled(true, true);
        EXPECT_EQ(cell.GetSize(), C2DSize(25, 12)) << "the first layout reads the widget";

        cell.SetLayoutEnabled(false, false);
        widget.ResetCounts();
        widget.ResizeItself(C2DSize(70, 30));
        EXPECT_EQ(cell.GetRequestedSize(), C2DSize(25, 12));
        EXPECT_EQ(widget.sizes, 0);
        // Tracking is on again when the block ends, so the cell is destroyed while it listens. A
        // connection left behind would call into a dead cell at the next resize.
        cell.SetLayoutEnabled(true, false);
    }
    // The cell is gone while it tracked: the widget's changes reach nothing.
    widget.ResizeItself(C2DSize(80, 40));
    EXPECT_EQ(widget.GetSize(), C2DSize(80, 40));
}

} // namespace
} // namespace OrvexTest
