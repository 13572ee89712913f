/*
 * Checks what layout cells do besides arranging a row: when they lay out, how sizes are limited,
 * how scaling reaches child origins, when change events fire, and how children are added, hidden
 * and removed. Leaves count their arrangements and record the last origin they were given, so a
 * test can tell both that a layout ran and how often. Layout starts switched off and runs after
 * SetLayoutEnabled(true, true); from then on a change to a child or its display state reaches the
 * parent without a further call. The last argument of AddCell decides ownership: cells on the
 * stack are mostly added with 0, cells made with new are handed over with 1.
 */
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutCell.h"
#include "Orvex/Layout/LayoutRounding.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvex::Layout
{
namespace
{

using Testing::CountingLeafCell;

// Counts how often the event it is connected to fires.
class CountingEventCommand final : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The second argument decides whether enabling also lays out at once: with false the count stays
// at 0, with true it becomes 1. A plain UpdateLayout on a disabled cell does nothing.
TEST(LayoutCellTest, NewCellLaysOutNothingUntilEnabledThenOnce)
{
    CountingLeafCell cell(10, 10);
    cell.UpdateLayout();
    EXPECT_EQ(cell.arrangements, 0);
    EXPECT_FALSE(cell.IsLayoutEnabled());
    cell.SetLayoutEnabled(true, false);
    EXPECT_EQ(cell.arrangements, 0);
    cell.SetLayoutEnabled(false, false);
    cell.SetLayoutEnabled(true, true);
    EXPECT_EQ(cell.arrangements, 1);
}

// A limit of -1 leaves that axis free. The maximum is applied before the minimum: in the first
// case 120 is cut to 100 and then raised to 150. With no limits even a negative width of -4 passes
// unchanged.
TEST(LayoutCellTest, SetSizeKeepsFixedAxesAndLimitsWithTheMinimumWinning)
{
    struct Case
    {
        Core::C2DSize maxSize, minSize;
        Core::C2DSize requested;
        Core::C2DSize expected;
    };
    const Case cases[] = {
        {{100, -1}, {150, -1}, {120, 10}, {150, 10}},
        {{100, 20}, {-1, -1}, {120, 30}, {100, 20}},
        {{-1, -1}, {5, 5}, {1, 1}, {5, 5}},
        {{-1, -1}, {-1, -1}, {-4, 7}, {-4, 7}},
    };
    for (const Case& testCase : cases)
    {
        CountingLeafCell cell;
        cell.SetMaxSize(testCase.maxSize);
        cell.SetMinSize(testCase.minSize);
        cell.SetSize(testCase.requested);
        EXPECT_EQ(cell.GetSize(), testCase.expected);
    }

    CountingLeafCell fixedWidth;
    // Fixes the width alone, so the 999 is ignored and the height still comes from SetSize.
    fixedWidth.SetFixedWidth(Core::C2DSize(200, 999));
    fixedWidth.SetSize(Core::C2DSize(50, 50));
    EXPECT_EQ(fixedWidth.GetSize(), Core::C2DSize(200, 50));

    // Imposed sizes pass the limits.
    CountingLeafCell fixedSize;
    fixedSize.SetMaxSize(Core::C2DSize(10, 10));
    fixedSize.SetFixedSize(Core::C2DSize(40, 30));
    fixedSize.SetSize(Core::C2DSize(1, 1));
    EXPECT_EQ(fixedSize.GetSize(), Core::C2DSize(40, 30));
}

// Updates nest: the inner EndUpdate still leaves one batch open, so the two changes cause no
// layout. The outer one then runs a single layout for both, and the cell is enabled as before.
TEST(LayoutCellTest, BatchesLayOutOnceWhenTheOutermostEnds)
{
    CountingLeafCell cell(10, 10);
    cell.SetLayoutEnabled(true, true);
    cell.arrangements = 0;
    cell.BeginUpdate();
    cell.BeginUpdate();
    cell.SetMinSize(Core::C2DSize(20, 20));
    cell.SetOffset(Core::C2DPoint(1, 1));
    cell.EndUpdate();
    EXPECT_EQ(cell.arrangements, 0);
    cell.EndUpdate();
    EXPECT_EQ(cell.arrangements, 1);
    EXPECT_TRUE(cell.IsLayoutEnabled());
}

// Absolute scaling is the product up the tree, 1.5 * 2.0 = 3.0. A child's origin is the group's
// origin plus position and margin, both scaled: 100 + (10 + 5) * 3 = 145. The vertical margin is
// 0, so y stays at 7.
TEST(LayoutCellTest, AbsoluteScalingMultipliesAndChildOriginsScale)
{
    CGroupLayoutCell outer(0, 0, 0, 0, 0, kLayoutHorizontal);
    auto* inner = new CGroupLayoutCell(0, 0, 5, 0, 0, kLayoutHorizontal);
    outer.AddCell(inner, CLayoutOptions(), 1);
    outer.SetScaling(1.5);
    inner->SetScaling(2.0);
    EXPECT_DOUBLE_EQ(inner->GetAbsoluteScaling(), 3.0);

    Core::CDoublePoint origin;
    inner->GetChildOrigin(origin, Core::CDoublePoint(100.0, 7.0), Core::C2DPoint(10, 0), inner->GetAbsoluteScaling());
    EXPECT_DOUBLE_EQ(origin.x, 145.0);
    EXPECT_DOUBLE_EQ(origin.y, 7.0);
    // The group's offset moves its children in its parent's units.
    inner->SetOffset(Core::C2DPoint(2, 4));
    inner->GetChildOrigin(origin, Core::CDoublePoint(100.0, 7.0), Core::C2DPoint(10, 0), inner->GetAbsoluteScaling());
    EXPECT_DOUBLE_EQ(origin.x, 148.0);
    EXPECT_DOUBLE_EQ(origin.y, 13.0);
}

TEST(LayoutCellTest, RoundingIsHalfAwayFromZeroAndCarried)
{
    const struct
    {
        double value;
        std::int32_t rounded;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.5, -1}, {0.0, 0}, {-2.49, -2}};
    for (const auto& testCase : cases)
        EXPECT_EQ(RoundLayoutValue(testCase.value), testCase.rounded) << testCase.value;
    EXPECT_EQ(TruncateLayoutValue(99.9), 99);

    // Each Take rounds the value plus what earlier rounding left over: 2.5 gives 3 and leaves
    // -0.5, then 2.0 gives 2 and leaves nothing. The four results add up to the exact 10.
    CCarriedRounding gaps;
    std::vector<std::int32_t> taken;
    for (int index = 0; index < 4; ++index)
        taken.push_back(gaps.Take(2.5));
    EXPECT_EQ(taken, (std::vector<std::int32_t>{3, 2, 3, 2}));
}

// SetNotificationsEnabled returns the previous state. While events are off nothing fires;
// switching them on compares the cell with its state at the time they were switched off and fires
// at most once for each kind of change.
TEST(LayoutCellTest, ResumedNotificationsReportOnlyARealChange)
{
    CountingLeafCell cell(10, 10);
    CountingEventCommand sizeEvents;
    CountingEventCommand positionEvents;
    cell.GetSizeChangedEvent().Connect(sizeEvents);
    cell.GetPositionChangedEvent().Connect(positionEvents);

    EXPECT_TRUE(cell.SetNotificationsEnabled(false));
    cell.SetSize(Core::C2DSize(20, 10));
    cell.SetSize(Core::C2DSize(30, 10));
    // Moves the cell from (0, 0) to (4, 4), which is the one position event expected later.
    cell.SetSizeAndArrange(Core::CDoublePoint(), Core::C2DPoint(4, 4));
    EXPECT_EQ(sizeEvents.count, 0);
    EXPECT_FALSE(cell.SetNotificationsEnabled(true));
    EXPECT_EQ(sizeEvents.count, 1);
    EXPECT_EQ(positionEvents.count, 1);

    // The width goes from 30 to 1 and back to 30, so resuming finds no difference and the count
    // stays at 1.
    cell.SetNotificationsEnabled(false);
    cell.SetSize(Core::C2DSize(1, 1));
    cell.SetSize(Core::C2DSize(30, 10));
    cell.SetNotificationsEnabled(true);
    EXPECT_EQ(sizeEvents.count, 1);
    // Unchanged state: no second round of events.
    EXPECT_TRUE(cell.SetNotificationsEnabled(true));
    EXPECT_EQ(sizeEvents.count, 1);
}

// A hidden child takes no room: the row shrinks from 20 to 10 and the second leaf moves to 0.
TEST(LayoutCellTest, HidingAChildReLaysTheParentAndAHiddenGroupZeroesItsChildren)
{
    CountingLeafCell first(10, 10);
    CountingLeafCell second(10, 10);
    CGroupLayoutCell row(0, 0, 0, 0, 0, kLayoutHorizontal);
    row.AddCell(&first, CLayoutOptions(), 0);
    row.AddCell(&second, CLayoutOptions(), 0);
    row.SetLayoutEnabled(true, true);
    EXPECT_EQ(row.GetSize().width, 20);
    EXPECT_DOUBLE_EQ(second.lastOrigin.x, 10.0);

    first.SetDisplay(false);
    EXPECT_EQ(row.GetSize().width, 10);
    EXPECT_DOUBLE_EQ(second.lastOrigin.x, 0.0);
    EXPECT_FALSE(first.IsDisplayed());

    row.SetSizeAndArrange(Core::CDoublePoint(50.0, 50.0), Core::C2DPoint());
    EXPECT_DOUBLE_EQ(second.lastOrigin.x, 50.0);
    // The second leaf's own display flag is untouched, yet it reports hidden through its parent.
    // The same arrangement at (50, 50) that moved it before now gives it an origin of zero.
    row.SetDisplay(false);
    EXPECT_FALSE(second.IsDisplayed());
    row.SetSizeAndArrange(Core::CDoublePoint(50.0, 50.0), Core::C2DPoint());
    EXPECT_DOUBLE_EQ(second.lastOrigin.x, 0.0);
    EXPECT_DOUBLE_EQ(second.lastOrigin.y, 0.0);
}

// The options belong to the group, so a detached cell must not reach for them, or for its parent,
// in later layouts.
TEST(LayoutCellTest, RemovedCellIsDetachedAndOutlivesItsGroup)
{
    CountingLeafCell kept(10, 10);
    {
        CGroupLayoutCell row(0, 0, 0, 0, 0, kLayoutHorizontal);
        ILayoutOptions* options = row.AddCell(&kept, CLayoutOptions(), 1);
        ASSERT_NE(options, nullptr);
        options->SetRelativeWidth(0.5f);
        row.SetLayoutEnabled(true, true);
        EXPECT_EQ(kept.GetParentCell(), &row);
        // The cell is on the stack but was handed over with 1. Passing false detaches it without
        // deleting it, and this has to happen before the row is destroyed.
        row.RemoveCell(&kept, false);
        EXPECT_EQ(kept.GetParentCell(), nullptr);
        EXPECT_EQ(row.GetCellCount(), 0u);
    }
    // Laid out again after its group and the group's options are gone.
    kept.SetSize(Core::C2DSize(40, 40));
    kept.UpdateLayout();
    kept.SetFixedSize(Core::C2DSize(5, 5));
    EXPECT_EQ(kept.GetSize(), Core::C2DSize(5, 5));
}

// Detaching also takes the cell back from the group that owned it, so the test deletes it. The row
// lays out again and shrinks to 0.
TEST(LayoutCellTest, RemoveFromParentLeavesTheGroupWithoutTheCell)
{
    auto* child = new CountingLeafCell(10, 10);
    CGroupLayoutCell row(0, 0, 0, 0, 0, kLayoutHorizontal);
    row.AddCell(child, CLayoutOptions(), 1);
    row.SetLayoutEnabled(true, true);
    child->RemoveFromParent();
    EXPECT_EQ(child->GetParentCell(), nullptr);
    EXPECT_EQ(row.GetCellCount(), 0u);
    EXPECT_EQ(row.GetSize().width, 0);
    delete child;
}

// The insertion point is the child after which the next one goes; null means the front. Each
// insertion moves it to the new cell. The widths 1, 2, 4 and 8 differ so that every origin shows
// which cells come before: d starts at 4 + 1 = 5 and b at 5 + 8 = 13.
TEST(LayoutCellTest, InsertionPointMovesAndGoesToTheEndAfterARemoval)
{
    CountingLeafCell a(1, 1);
    CountingLeafCell b(2, 1);
    CountingLeafCell c(4, 1);
    CountingLeafCell d(8, 1);
    CGroupLayoutCell row(0, 0, 0, 0, 0, kLayoutHorizontal);
    EXPECT_EQ(row.AddCell(nullptr, CLayoutOptions(), 0), nullptr);
    row.AddCell(&a, CLayoutOptions(), 0);
    row.AddCell(&b, CLayoutOptions(), 0);
    EXPECT_EQ(row.GetInsertAfter(), &b);
    row.SetInsertAfter(nullptr);
    EXPECT_EQ(row.GetInsertAfter(), nullptr);
    row.AddCell(&c, CLayoutOptions(), 0);
    EXPECT_EQ(row.GetInsertAfter(), &c);
    row.SetInsertAfter(&a);
    row.AddCell(&d, CLayoutOptions(), 0);
    // c, a, d, b
    row.SetLayoutEnabled(true, true);
    EXPECT_DOUBLE_EQ(c.lastOrigin.x, 0.0);
    EXPECT_DOUBLE_EQ(a.lastOrigin.x, 4.0);
    EXPECT_DOUBLE_EQ(d.lastOrigin.x, 5.0);
    EXPECT_DOUBLE_EQ(b.lastOrigin.x, 13.0);

    // Removing the cell before d moves the insertion point to b, the last child, and not to a
    // neighbour of the removed one.
    row.RemoveCell(&a, false);
    EXPECT_EQ(row.GetInsertAfter(), &b);
    // Not a child: nothing happens.
    row.RemoveCell(&a, false);
    EXPECT_EQ(row.GetCellCount(), 3u);
}

// Twenty rows of nine leaves make 200 cells below the root. Building the tree lays out nothing,
// and switching on the root arranges each leaf exactly once, although the rows are nested and
// every second leaf flexes.
TEST(LayoutCellTest, TreeOf200CellsLaysOutExactlyOnceWhenSwitchedOn)
{
    CGroupLayoutCell root(0, 0, 2, 2, 1, kLayoutVertical);
    // These pointers just observe; the tree owns the cells, so they are valid while root exists.
    std::vector<CountingLeafCell*> leaves;
    std::vector<CGroupLayoutCell*> rows;
    for (int rowIndex = 0; rowIndex < 20; ++rowIndex)
    {
        auto* row = new CGroupLayoutCell(0, 0, 1, 1, 3, kLayoutHorizontal);
        root.AddCell(row, CLayoutOptions(), 1);
        rows.push_back(row);
        for (int column = 0; column < 9; ++column)
        {
            auto* leaf = new CountingLeafCell(5 + column, 4 + rowIndex % 3);
            CLayoutOptions options;
            options.SetFlex(static_cast<float>(column % 2));
            row->AddCell(leaf, options, 1);
            leaves.push_back(leaf);
        }
    }
    ASSERT_EQ(leaves.size() + rows.size(), 200u);
    for (const CountingLeafCell* leaf : leaves)
        EXPECT_EQ(leaf->arrangements, 0);

    root.SetLayoutEnabled(true, true);
    for (const CountingLeafCell* leaf : leaves)
        EXPECT_EQ(leaf->arrangements, 1);
    EXPECT_GT(root.GetSize().width, 0);
}

} // namespace
} // namespace Orvex::Layout
