/*
 * Lays out small tables of leaves with known sizes and compares column counts, sizes and leaf
 * origins with sums worked out by hand. The fixture owns one table and its leaves; a test calls
 * MakeTable, then AddRow, then AddLeaf for the cells of that row. Layout is first enabled once
 * those cells are in place, and the leaves then tell where they were put. Other cases move the
 * insertion point, remove rows and cells, or fill an emptied table again.
 */
#include "Orvex/Layout/CTableLayoutCell.h"

#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Orvex::Layout
{
namespace
{

using Testing::CountingLeafCell;

class TableLayoutTest : public ::testing::Test
{
protected:
    // A width or height of 0 leaves that axis automatic, while a positive one turns automatic
    // sizing off. Calling it again destroys the earlier table, so older references to it dangle.
    CTableLayoutCell& MakeTable(std::int32_t width, std::int32_t height, std::int32_t hMargin, std::int32_t vMargin,
                                std::int32_t hSpacing, std::int32_t vSpacing)
    {
        m_table = std::make_unique<CTableLayoutCell>(width, height, hMargin, vMargin, hSpacing, vSpacing);
        if (width > 0)
            m_table->SetAutoWidth(false);
        if (height > 0)
            m_table->SetAutoHeight(false);
        return *m_table;
    }

    // The leaf goes into the table's current insertion row, so MakeTable and AddRow must come
    // first. It lives on the heap, which keeps the returned reference good when the vector grows,
    // and the final 0 leaves ownership with m_leaves.
    CountingLeafCell& AddLeaf(std::int32_t width, std::int32_t height, const CLayoutOptions& options = TopLeft())
    {
        m_leaves.push_back(std::make_unique<CountingLeafCell>(width, height));
        EXPECT_NE(m_table->AddCell(m_leaves.back().get(), options, 0), nullptr);
        return *m_leaves.back();
    }

    static CLayoutOptions TopLeft()
    {
        CLayoutOptions options;
        options.SetHAlign(0);
        options.SetVAlign(0);
        return options;
    }

    static CTableLayoutCell::CRowOptions RowWith(double relativeHeight, std::int32_t height, double flex)
    {
        CTableLayoutCell::CRowOptions options;
        options.relativeHeight = relativeHeight;
        options.height = height;
        options.flex = flex;
        return options;
    }

    // Declared before the table because members are destroyed in reverse order: the table goes
    // first, while the leaves it points to still exist.
    std::vector<std::unique_ptr<CountingLeafCell>> m_leaves;
    std::unique_ptr<CTableLayoutCell> m_table;
};

TEST_F(TableLayoutTest, ColumnsAreTheLongestRowAndShortRowsStartInTheFirstColumn)
{
    CTableLayoutCell& table = MakeTable(0, 0, 1, 1, 2, 3);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(10, 5);
    AddLeaf(20, 5);
    AddLeaf(30, 5);
    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& single = AddLeaf(15, 8);
    table.SetLayoutEnabled(true, true);

    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_EQ(table.GetRowCount(), 2);
    // A column is as wide as its widest cell, so the first takes max(10, 15) = 15. The total is 71
    // wide and 18 high.
    EXPECT_EQ(table.GetContentSize(), Core::C2DSize(15 + 20 + 30 + 2 * 2 + 2 * 1, 5 + 8 + 3 + 2 * 1));
    // The position counts from the cell's own slot, while lastOrigin counts from the table's
    // corner and includes margin, earlier rows and spacing: 1 + 5 + 3 = 9.
    EXPECT_EQ(single.GetPosition().x, 0);
    EXPECT_DOUBLE_EQ(single.lastOrigin.x, 1.0);
    EXPECT_DOUBLE_EQ(single.lastOrigin.y, 1.0 + 5 + 3);
    EXPECT_DOUBLE_EQ(m_leaves[1]->lastOrigin.x, 1.0 + 15 + 2);
}

TEST_F(TableLayoutTest, RemovingTheWidestRowOrOneOfItsCellsLowersTheColumnCount)
{
    CTableLayoutCell& table = MakeTable(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* wide = table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(1, 1);
    AddLeaf(1, 1);
    CountingLeafCell& third = AddLeaf(1, 1);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(1, 1);
    AddLeaf(1, 1);
    table.SetLayoutEnabled(true, true);
    EXPECT_EQ(table.GetColumnCount(), 3);

    table.RemoveCell(&third, false);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_EQ(third.GetParentCell(), nullptr);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(1, 1);
    // By now wide and the second row hold two cells each and the new row one, so two columns must
    // survive the removal.
    wide->RemoveFromTable();
    EXPECT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetColumnCount(), 2);
    // The removed row's cells live on, detached.
    EXPECT_EQ(m_leaves[0]->GetParentCell(), nullptr);
}

TEST_F(TableLayoutTest, RelativeRowHeightIsAFractionOfTheInnerHeight)
{
    // Margins of 10 above and below leave 220 - 20 = 200 inside, and half of that is the 100 the
    // filler must report.
    CTableLayoutCell& table = MakeTable(100, 220, 0, 10, 0, 0);
    table.AddRow(RowWith(0.5, -1, 0.0));
    CLayoutOptions fill = TopLeft();
    fill.SetRelativeHeight(1.0f);
    CountingLeafCell& filler = AddLeaf(10, 1, fill);
    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& below = AddLeaf(10, 10);
    table.SetLayoutEnabled(true, true);
    EXPECT_EQ(filler.GetSize().height, 100);
    EXPECT_EQ(below.GetPosition().y, 0);
    EXPECT_DOUBLE_EQ(below.lastOrigin.y, 10.0 + 100.0);
}

TEST_F(TableLayoutTest, RowFlexSharesExtraHeightWithTheRoundingCarried)
{
    // The contents need 10 + 10 of the 30 units, and the other 10 are shared 1 to 2, as 3.33 and
    // 6.67. The rows end at 13 and 17, which still add up to 30; cutting off both fractions would
    // lose a unit.
    CTableLayoutCell& table = MakeTable(0, 30, 0, 0, 0, 0);
    CLayoutOptions fill = TopLeft();
    fill.SetRelativeHeight(1.0f);
    table.AddRow(RowWith(-1.0, -1, 1.0));
    AddLeaf(10, 10);
    CountingLeafCell& firstFill = AddLeaf(5, 1, fill);
    table.AddRow(RowWith(-1.0, -1, 2.0));
    AddLeaf(10, 10);
    CountingLeafCell& secondFill = AddLeaf(5, 1, fill);
    table.SetLayoutEnabled(true, true);
    EXPECT_EQ(firstFill.GetSize().height, 13);
    EXPECT_EQ(secondFill.GetSize().height, 17);
    EXPECT_DOUBLE_EQ(secondFill.lastOrigin.y, 13.0);
}

TEST_F(TableLayoutTest, HiddenCellTakesNoColumnAndCentredCellsSplitTheSlack)
{
    CTableLayoutCell& table = MakeTable(0, 0, 0, 0, 0, 0);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(17, 4);
    AddLeaf(9, 4);
    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& hidden = AddLeaf(50, 4);
    hidden.SetDisplay(false);
    CLayoutOptions centred;
    CountingLeafCell& narrow = AddLeaf(10, 2, centred);
    table.SetLayoutEnabled(true, true);
    // The hidden cell gives up the first column: narrow sits in it.
    EXPECT_EQ(table.GetContentSize().width, 17 + 9);
    // Default options centre the cell: the slack is 17 - 10 = 7, and its half, 3.5, becomes 3.
    EXPECT_EQ(narrow.GetPosition().x, 3);
    EXPECT_DOUBLE_EQ(narrow.lastOrigin.y, 4.0);
    EXPECT_DOUBLE_EQ(narrow.lastOrigin.x, 3.0);
    EXPECT_DOUBLE_EQ(hidden.lastOrigin.x, 0.0);
}

TEST_F(TableLayoutTest, NullRowInsertionRefusesCellsUntilARowGoesToTheTop)
{
    CTableLayoutCell& table = MakeTable(0, 0, 0, 0, 0, 0);
    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& lower = AddLeaf(10, 10);
    table.SetInsertAfterRow(nullptr);
    EXPECT_EQ(table.GetInsertAfterRow(), nullptr);
    CountingLeafCell refused(5, 5);
    EXPECT_EQ(table.AddCell(&refused, TopLeft(), 0), nullptr);
    EXPECT_EQ(refused.GetParentCell(), nullptr);

    // With a null insertion row the next row goes above the others and becomes current, so upper
    // lands in it and pushes lower down by its height of 4.
    ITableLayoutRow* top = table.AddRow(CTableLayoutCell::CRowOptions());
    EXPECT_EQ(table.GetInsertAfterRow(), top);
    CountingLeafCell& upper = AddLeaf(10, 4);
    table.SetLayoutEnabled(true, true);
    EXPECT_DOUBLE_EQ(upper.lastOrigin.y, 0.0);
    EXPECT_DOUBLE_EQ(lower.lastOrigin.y, 4.0);
}

TEST_F(TableLayoutTest, InsertAfterACellMakesItsRowCurrent)
{
    CTableLayoutCell& table = MakeTable(0, 0, 0, 0, 0, 0);
    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& a = AddLeaf(1, 1);
    CountingLeafCell& b = AddLeaf(2, 1);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(3, 1);
    // Choosing a also chooses its row, so the new leaf goes between a and b and not into the row
    // added last. Column 0 is 3 wide because of the other row and column 1 is 4, which puts b at
    // 7.
    table.SetInsertAfter(&a);
    EXPECT_EQ(table.GetInsertAfter(), &a);
    CountingLeafCell& between = AddLeaf(4, 1);
    table.SetInsertAfter(nullptr);
    EXPECT_EQ(table.GetInsertAfter(), nullptr);
    table.SetLayoutEnabled(true, true);
    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_DOUBLE_EQ(between.lastOrigin.x, 3.0);
    EXPECT_DOUBLE_EQ(b.lastOrigin.x, 7.0);
}

TEST_F(TableLayoutTest, RemoveAllCellsLetsRowsAndCellsBeAddedAgain)
{
    CTableLayoutCell& table = MakeTable(0, 0, 0, 0, 0, 0);
    table.AddRow(CTableLayoutCell::CRowOptions());
    auto* owned = new CountingLeafCell(5, 5);
    // The final 1 hands the leaf to the table, which is why it is not kept in m_leaves and has no
    // delete here.
    table.AddCell(owned, TopLeft(), 1);
    CountingLeafCell& kept = AddLeaf(5, 5);
    table.SetLayoutEnabled(true, true);
    table.RemoveAllCells();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(kept.GetParentCell(), nullptr);

    table.AddRow(CTableLayoutCell::CRowOptions());
    CountingLeafCell& again = AddLeaf(7, 3);
    table.AddRow(CTableLayoutCell::CRowOptions());
    AddLeaf(2, 2);
    EXPECT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetSize(), Core::C2DSize(7, 5));
    EXPECT_DOUBLE_EQ(again.lastOrigin.y, 0.0);
}

TEST_F(TableLayoutTest, FlexWithoutAPositiveColumnShareLeavesWidthsFinite)
{
    struct Case
    {
        float flex;
        std::int32_t expectedWidth;
    };
    // Only a positive share stretches the cell to the full 50. With -1 or 0 there is no positive
    // total to divide by, so the width must stay at 10 and the origins finite.
    const Case cases[] = {{-1.0f, 10}, {0.0f, 10}, {1.0f, 50}};
    for (const Case& testCase : cases)
    {
        m_table.reset();
        m_leaves.clear();
        CTableLayoutCell& table = MakeTable(50, 0, 0, 0, 0, 0);
        table.AddRow(RowWith(-1.0, -1, -2.0));
        CLayoutOptions options = TopLeft();
        options.SetFlex(testCase.flex);
        CountingLeafCell& cell = AddLeaf(10, 10, options);
        table.SetLayoutEnabled(true, true);
        EXPECT_EQ(cell.GetSize().width, testCase.expectedWidth) << testCase.flex;
        EXPECT_TRUE(std::isfinite(cell.lastOrigin.x));
        EXPECT_TRUE(std::isfinite(cell.lastOrigin.y));
    }
}

} // namespace
} // namespace Orvex::Layout
