/*
 * Feeds group and table cells with sizes, margins, spacings and positions at the ends of the int
 * range and checks the measured content. The cases are tables of data: each loop pass builds one
 * layout from its case, switches layout on, compares the content size and checks that every leaf
 * was arranged. Where the order of children can be told, neighbours are compared without demanding
 * a strict step, because saturated coordinates may coincide. The leaves are owned by the test and
 * the layouts point at them, so each layout is reset before its leaves go.
 */
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CTableLayoutCell.h"

#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Sizes from markup reach the whole int range; sums of them in a layout
// must stop at its ends instead of wrapping (the test build aborts on any
// signed overflow).
namespace Orvex::Layout
{
namespace
{

using Testing::CountingLeafCell;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One leaf of a group case. The position is handed to the options only when positioned is true,
// since setting a position makes it apply even at 0.
struct HugeChild
{
    Core::C2DSize size;
    bool positioned = false;
    Core::C2DPoint position;
    std::int32_t hAlign = 0;
    float flex = 0.0f;
};

// One group and its children. A total past the range is expected as kMax: a column of kMax and 1
// measures kMax.
struct HugeGroupCase
{
    const char* name;
    std::int32_t type;
    bool reflow;
    std::int32_t hMargin;
    std::int32_t vMargin;
    std::int32_t spacing;
    // Zero: sized by the content.
    Core::C2DSize requested;
    std::vector<HugeChild> children;
    // Measured after the children have been sized: two flexible leaves of 10 with a gap of 1 need
    // 21, but in a row of kMax they grow and the content is kMax.
    Core::C2DSize expectedContent;
    // Whether the children follow one another along the main axis.
    bool checkOrder;
};

HugeChild Leaf(std::int32_t width, std::int32_t height)
{
    HugeChild child;
    child.size = Core::C2DSize(width, height);
    return child;
}

HugeChild PlacedLeaf(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y)
{
    HugeChild child = Leaf(width, height);
    child.positioned = true;
    child.position = Core::C2DPoint(x, y);
    return child;
}

HugeChild AlignedLeaf(std::int32_t width, std::int32_t height, std::int32_t hAlign)
{
    HugeChild child = Leaf(width, height);
    child.hAlign = hAlign;
    return child;
}

HugeChild FlexLeaf(std::int32_t width, std::int32_t height, float flex)
{
    HugeChild child = Leaf(width, height);
    child.flex = flex;
    return child;
}

// Anything but a column is read along x. That includes stacks, whose case does not check the
// order.
std::int32_t MainCoordinate(const ILayoutCell& cell, std::int32_t type)
{
    return type == kLayoutVertical ? cell.GetPosition().y : cell.GetPosition().x;
}

// For the child placed at the near end, the content height is kMin plus the leaf's 10 and one
// margin of 5, so kMin + 15, while the width stops at 0. The reflowed row of 100 breaks before
// each leaf, which gives three lines of 10 and a height of 30.
TEST(LayoutSaturationTest, GroupSumsOfHugeSizesMarginsSpacingAndPositionsSaturate)
{
    const std::vector<HugeGroupCase> cases = {
        {"column of a huge widget and a small one", kLayoutVertical, false, 0, 0, 0, {},
         {Leaf(1, kMax), Leaf(1, 1)}, {1, kMax}, true},
        {"row of two huge widgets with margins and gaps", kLayoutHorizontal, false, 2, 2, 5, {},
         {Leaf(kMax, 3), Leaf(kMax, 4)}, {kMax, 8}, true},
        {"row inside huge margins", kLayoutHorizontal, false, kMax, kMax, 0, {}, {Leaf(10, 10)}, {kMax, kMax}, true},
        {"row with huge spacing", kLayoutHorizontal, false, 0, 0, kMax, {},
         {Leaf(10, 10), Leaf(10, 10), Leaf(10, 10)}, {kMax, 10}, true},
        {"row with a child placed at the far end", kLayoutHorizontal, false, 0, 0, 0, {},
         {PlacedLeaf(10, 10, kMax, 0), Leaf(10, 10)}, {kMax, 10}, true},
        {"column with a child placed at the near end", kLayoutVertical, false, 5, 5, 0, {},
         {PlacedLeaf(10, 10, kMin, kMin)}, {0, kMin + 15}, false},
        {"column aligning right across huge margins", kLayoutVertical, false, kMax, 0, 0, {},
         {AlignedLeaf(10, 10, 2), AlignedLeaf(10, 10, 1)}, {kMax, 20}, true},
        // The saturated content hides the excess past the int range: the
        // shrink takes what it sees, and the rest stays saturated.
        {"row of flexible huge widgets shrunk into a small one", kLayoutHorizontal, false, 0, 0, 0, {10, 10},
         {FlexLeaf(kMax, 10, 1.0f), FlexLeaf(kMax, 10, 1.0f)}, {kMax, 10}, true},
        {"row of flexible widgets grown into a huge one", kLayoutHorizontal, false, 0, 0, 1, {kMax, 10},
         {FlexLeaf(10, 10, 1.0f), FlexLeaf(10, 10, 3.0f)}, {kMax, 10}, true},
        {"reflowed row of huge widgets", kLayoutHorizontal, true, 0, 0, 0, {100, 50},
         {Leaf(kMax, 10), Leaf(kMax, 10), Leaf(10, 10)}, {kMax, 30}, false},
        {"reflowed column inside huge margins and spacing", kLayoutVertical, true, kMax, kMax, kMax, {50, 100},
         {Leaf(10, kMax), Leaf(10, 10)}, {kMax, kMax}, false},
        {"stack of huge widgets at huge positions", kLayoutStack, false, kMax, 3, 0, {},
         {Leaf(kMax, 10), PlacedLeaf(10, 10, kMax, kMax)}, {kMax, kMax}, false},
    };
    for (const HugeGroupCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        std::vector<std::unique_ptr<CountingLeafCell>> leaves;
        auto group = std::make_unique<CGroupLayoutCell>(testCase.requested, testCase.hMargin, testCase.vMargin,
                                                        testCase.spacing, testCase.type);
        group->SetReflow(testCase.reflow);
        // An all-zero size marks a case sized by its content, so automatic sizing stays on for it.
        if (testCase.requested != Core::C2DSize())
            group->SetAutoSize(false);
        for (const HugeChild& child : testCase.children)
        {
            CLayoutOptions options;
            options.SetHAlign(child.hAlign);
            options.SetVAlign(0);
            options.SetFlex(child.flex);
            // Without this test the other leaves would all be pinned at (0, 0) and not follow one
            // another.
            if (child.positioned)
            {
                options.SetHPosition(child.position.x);
                options.SetVPosition(child.position.y);
            }
            leaves.push_back(std::make_unique<CountingLeafCell>(child.size.width, child.size.height));
            group->AddCell(leaves.back().get(), options, 0);
        }
        group->SetLayoutEnabled(true, true);

        EXPECT_EQ(group->GetContentSize(), testCase.expectedContent);
        // Saturated sums must not make the layout skip a child.
        for (const auto& leaf : leaves)
            EXPECT_GT(leaf->arrangements, 0);
        if (testCase.checkOrder)
        {
            // Equal neighbours pass: after a child placed at kMax the next one can go no further
            // and gets the same coordinate.
            for (std::size_t index = 1; index < leaves.size(); ++index)
                EXPECT_LE(MainCoordinate(*leaves[index - 1], testCase.type),
                          MainCoordinate(*leaves[index], testCase.type))
                    << "child " << index;
        }
        group.reset();
    }
}

// One table of equal cells. With fixed heights of kMax the rows saturate downwards while the width
// stays exact: 1 + 10 + 1 + 10 + 1 = 23.
struct HugeTableCase
{
    const char* name;
    std::int32_t hMargin;
    std::int32_t vMargin;
    std::int32_t hSpacing;
    std::int32_t vSpacing;
    // Each row's fixed height, or -1 for its cells'.
    std::vector<std::int32_t> rowHeights;
    Core::C2DSize cellSize;
    std::int32_t columns;
    Core::C2DSize expectedContent;
};

// With a spacing of kMin the exact total of three cells and two gaps, 30 + 2 * kMin, lies below
// the range and is reported as kMin. Negative totals are therefore kept and not raised to 0.
TEST(LayoutSaturationTest, TableSumsOfHugeColumnsRowsMarginsAndSpacingSaturate)
{
    const std::vector<HugeTableCase> cases = {
        {"huge cells", 0, 0, 0, 0, {-1, -1}, {kMax, kMax}, 2, {kMax, kMax}},
        {"huge margins", kMax, kMax, 0, 0, {-1}, {10, 10}, 1, {kMax, kMax}},
        {"huge spacing", 0, 0, kMax, kMax, {-1, -1, -1}, {10, 10}, 3, {kMax, kMax}},
        {"huge fixed row heights", 1, 1, 1, 1, {kMax, kMax}, {10, 10}, 2, {23, kMax}},
        {"negative spacing at the near end", 0, 0, kMin, kMin, {-1, -1, -1}, {10, 10}, 3, {kMin, kMin}},
    };
    for (const HugeTableCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        std::vector<std::unique_ptr<CountingLeafCell>> leaves;
        auto table = std::make_unique<CTableLayoutCell>(0, 0, testCase.hMargin, testCase.vMargin, testCase.hSpacing,
                                                        testCase.vSpacing);
        // Borrowed pointers by row and column, kept to compare neighbours; leaves owns the cells.
        std::vector<std::vector<CountingLeafCell*>> grid;
        for (const std::int32_t rowHeight : testCase.rowHeights)
        {
            CTableLayoutCell::CRowOptions rowOptions;
            rowOptions.height = rowHeight;
            // Opens the row that the following AddCell calls fill, so it comes before the cells.
            table->AddRow(rowOptions);
            grid.emplace_back();
            for (std::int32_t column = 0; column < testCase.columns; ++column)
            {
                CLayoutOptions options;
                options.SetHAlign(0);
                options.SetVAlign(0);
                leaves.push_back(std::make_unique<CountingLeafCell>(testCase.cellSize.width, testCase.cellSize.height));
                ASSERT_NE(table->AddCell(leaves.back().get(), options, 0), nullptr);
                grid.back().push_back(leaves.back().get());
            }
        }
        table->SetLayoutEnabled(true, true);

        EXPECT_EQ(table->GetContentSize(), testCase.expectedContent);
        for (const auto& leaf : leaves)
            EXPECT_GT(leaf->arrangements, 0);
        // Positions run along each row; the rows follow each other in the
        // table's coordinates, which the origins carry.
        const bool forward = testCase.hSpacing >= 0;
        for (const auto& row : grid)
        {
            for (std::size_t column = 1; column < row.size(); ++column)
            {
                if (forward)
                    EXPECT_LE(row[column - 1]->lastOrigin.x, row[column]->lastOrigin.x);
                else
                    EXPECT_GE(row[column - 1]->lastOrigin.x, row[column]->lastOrigin.x);
            }
        }
        // Drops the table while the leaves it points at still exist.
        table.reset();
    }
}

} // namespace
} // namespace Orvex::Layout
