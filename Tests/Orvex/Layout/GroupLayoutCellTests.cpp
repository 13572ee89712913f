/*
 * Checks how a group cell measures its content and then sizes and places its children as a row, a
 * column or a stack. Each test builds a group through the fixture, adds leaves with known sizes
 * and calls SetLayoutEnabled(true, true), which runs the layout; the results are then read back
 * from the group and the leaves. GetPosition counts from the corner inside the margins, while
 * lastOrigin has the margins added. The group holds bare pointers to leaves that the fixture owns,
 * so it has to be destroyed before them.
 */
#include "Orvex/Layout/CGroupLayoutCell.h"

#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvex::Layout
{
namespace
{

using Testing::CountingLeafCell;

// A group of the given type over leaves of the given sizes (owned by the
// fixture, added unowned) with the given options.
class GroupLayoutTest : public ::testing::Test
{
protected:
    // Replaces the current group, so a reference returned by an earlier call dangles afterwards.
    // It has to run before AddLeaf, which dereferences m_group. Unless a test sets a size, the
    // group takes the size of its content.
    CGroupLayoutCell& MakeGroup(std::int32_t hMargin, std::int32_t vMargin, std::int32_t spacing, std::int32_t type)
    {
        m_group = std::make_unique<CGroupLayoutCell>(0, 0, hMargin, vMargin, spacing, type);
        return *m_group;
    }

    // The same with a size of its own instead of its content's.
    CGroupLayoutCell& MakeSizedGroup(std::int32_t hMargin, std::int32_t vMargin, std::int32_t spacing,
                                     std::int32_t type, const Core::C2DSize& size)
    {
        CGroupLayoutCell& group = MakeGroup(hMargin, vMargin, spacing, type);
        group.SetRequestedSize(size);
        // The requested size counts only once automatic sizing is off. Otherwise the group would
        // fit its content and there would be no spare or missing space to share out.
        group.SetAutoSize(false);
        return group;
    }

    // The leaf sits behind a unique_ptr, so the returned reference stays valid when m_leaves
    // grows. The 0 passed to AddCell leaves the deleting to m_leaves.
    CountingLeafCell& AddLeaf(std::int32_t width, std::int32_t height, const CLayoutOptions& options = TopLeft())
    {
        m_leaves.push_back(std::make_unique<CountingLeafCell>(width, height));
        m_group->AddCell(m_leaves.back().get(), options, 0);
        return *m_leaves.back();
    }

    // New options have both alignments at 1, which centres. Tests that check positions start from
    // 0 so that leftover space does not shift a leaf.
    static CLayoutOptions TopLeft()
    {
        CLayoutOptions options;
        options.SetHAlign(0);
        options.SetVAlign(0);
        return options;
    }

    // The flex is a weight: spare or missing pixels are split in proportion to it, and a leaf with
    // 0 keeps its length along the row or column.
    static CLayoutOptions WithFlex(float flex)
    {
        CLayoutOptions options = TopLeft();
        options.SetFlex(flex);
        return options;
    }

    void TearDown() override { m_group.reset(); }

    // Declared first so the leaves outlive the group that points at them.
    std::vector<std::unique_ptr<CountingLeafCell>> m_leaves;
    std::unique_ptr<CGroupLayoutCell> m_group;
};

// The width is 2 + 10 + 5 + 20 + 5 + 30 + 2 = 74, with two gaps between three leaves. The height
// is the tallest leaf, 8, plus 2 above and 2 below.
TEST_F(GroupLayoutTest, RowMinimumWidthHasMarginsAroundAndGapsBetween)
{
    CGroupLayoutCell& row = MakeGroup(2, 2, 5, kLayoutHorizontal);
    AddLeaf(10, 4);
    AddLeaf(20, 8);
    AddLeaf(30, 6);
    row.SetLayoutEnabled(true, true);
    EXPECT_EQ(row.GetContentSize(), Core::C2DSize(74, 12));
    EXPECT_EQ(row.GetSize(), Core::C2DSize(74, 12));
}

// Without reflow an empty row counts just its horizontal margins (2 * 3 = 6) and an empty column
// just its vertical ones (2 * 4 = 8), while a stack counts neither. With reflow both pairs count.
// The spacing of 5 adds nothing, since there is no gap without children.
TEST_F(GroupLayoutTest, EmptyGroupsMeasureTheirMarginsOnly)
{
    const struct
    {
        std::int32_t type;
        bool reflow;
        Core::C2DSize expected;
    } cases[] = {
        {kLayoutHorizontal, false, {6, 0}},
        {kLayoutVertical, false, {0, 8}},
        {kLayoutStack, false, {0, 0}},
        {kLayoutHorizontal, true, {6, 8}},
        {kLayoutVertical, true, {6, 8}},
    };
    for (const auto& testCase : cases)
    {
        CGroupLayoutCell& group = MakeGroup(3, 4, 5, testCase.type);
        group.SetReflow(testCase.reflow);
        group.SetLayoutEnabled(true, true);
        EXPECT_EQ(group.GetContentSize(), testCase.expected) << testCase.type << " reflow " << testCase.reflow;
    }
}

// In the second case 10 spare pixels over three equal weights give 3.33 each. The first share
// rounds to 3 and carries 0.33, the next is 3.67 and rounds to 4, and the last comes back to 3.
// The widths 13, 14 and 13 therefore fill the 40 exactly, which rounding each share alone would
// miss by one.
TEST_F(GroupLayoutTest, FlexSharesSpareSpaceWithTheRoundingCarried)
{
    struct Case
    {
        std::int32_t width;
        std::vector<std::int32_t> childWidths;
        std::vector<float> flex;
        std::vector<std::int32_t> expectedWidths;
    };
    const Case cases[] = {
        {100, {30, 40}, {1.0f, 2.0f}, {40, 60}},
        {40, {10, 10, 10}, {1.0f, 1.0f, 1.0f}, {13, 14, 13}},
        // Smaller than the minimum: flexible children shrink.
        {50, {30, 40}, {1.0f, 1.0f}, {20, 30}},
        {90, {30, 40}, {0.0f, 1.0f}, {30, 60}},
    };
    for (const Case& testCase : cases)
    {
        // The group goes first because it still points at the leaves cleared on the next line.
        m_group.reset();
        m_leaves.clear();
        CGroupLayoutCell& row = MakeGroup(0, 0, 0, kLayoutHorizontal);
        row.SetRequestedSize(Core::C2DSize(testCase.width, 10));
        // Takes just the width off the content; the height is left automatic.
        row.SetAutoWidth(false);
        for (std::size_t index = 0; index < testCase.childWidths.size(); ++index)
            AddLeaf(testCase.childWidths[index], 10, WithFlex(testCase.flex[index]));
        row.SetLayoutEnabled(true, true);
        std::vector<std::int32_t> widths;
        for (const auto& leaf : m_leaves)
            widths.push_back(leaf->GetSize().width);
        EXPECT_EQ(widths, testCase.expectedWidths) << "row width " << testCase.width;
    }
}

// A child that would shrink past its floor stays there, and what it could not give up is shared
// again among the others. In "rest shared by flex" 40 pixels are missing and the first child can
// give 10. The other 30 split 1:3 into -7.5 and -22.5; the first rounds to -8 and carries 0.5, the
// second becomes -22, and 30 and 30 end at 22 and 8.
TEST_F(GroupLayoutTest, ShrinkStopsAtZeroOrTheChildMinimumAndSharesTheRest)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t length;
        std::int32_t spacing;
        // Weight with which the gaps join in the sharing. In "gaps stop at zero" the content of 25
        // is 21 too long for 4: the gap gives its 5 and the children lose the other 16, 8 each,
        // down to 2.
        double spacingFlex;
        std::vector<std::int32_t> childLengths;
        std::vector<float> flex;
        std::vector<std::int32_t> minimums; // -1: none
        std::vector<std::int32_t> expectedLengths;
        // Positions follow the lengths after shrinking. In "window column with minimum" the
        // content is 504 for 360, so 144 are missing: the last child gives 10 down to its 40, the
        // middle one gives 134 down to 220, and the last starts at 100 + 220 = 320.
        std::vector<std::int32_t> expectedPositions;
    };
    const Case cases[] = {
        // -40 over two equal flexes would make the first -10: it stops at
        // zero and the other takes the rest.
        {"row to zero", kLayoutHorizontal, 10, 0, 0.0, {10, 40}, {1.0f, 1.0f}, {-1, -1}, {0, 10}, {0, 0}},
        {"column to zero", kLayoutVertical, 10, 0, 0.0, {10, 40}, {1.0f, 1.0f}, {-1, -1}, {0, 10}, {0, 0}},
        {"stops at its minimum", kLayoutHorizontal, 10, 0, 0.0, {10, 40}, {1.0f, 1.0f}, {8, -1}, {8, 2}, {0, 8}},
        // The first stops at zero; the -30 left is shared 1:3 by the others.
        {"rest shared by flex",
         kLayoutHorizontal,
         30,
         0,
         0.0,
         {10, 30, 30},
         {2.0f, 1.0f, 3.0f},
         {-1, -1, -1},
         {0, 22, 8},
         {0, 0, 22}},
        // No child can shrink enough: every one stays at its floor and the
        // content overflows the group.
        {"floors overflow", kLayoutHorizontal, 5, 0, 0.0, {10, 10}, {1.0f, 1.0f}, {8, 8}, {8, 8}, {0, 8}},
        {"fixed child keeps its size", kLayoutHorizontal, 20, 0, 0.0, {30, 10}, {0.0f, 1.0f}, {-1, -1}, {30, 0},
         {0, 30}},
        // Gaps shrink to zero, not below; the children take what they
        // cannot.
        {"gaps stop at zero", kLayoutHorizontal, 4, 5, 1.0, {10, 10}, {1.0f, 1.0f}, {-1, -1}, {2, 2}, {0, 2}},
        // A window's column 94 pixels short: the text pane and the 3D view
        // below it shrink, the 3D view to nothing or to its minimum.
        {"window column", kLayoutVertical, 360, 0, 0.0, {100, 354, 0}, {0.0f, 1.0f, 1.0f}, {-1, -1, -1},
         {100, 260, 0}, {0, 100, 360}},
        {"window column with minimum", kLayoutVertical, 360, 0, 0.0, {100, 354, 50}, {0.0f, 1.0f, 1.0f},
         {-1, -1, 40}, {100, 220, 40}, {0, 100, 320}},
    };
    for (const Case& testCase : cases)
    {
        m_group.reset();
        m_leaves.clear();
        // The type doubles as the axis index: 0 means a row, measured by width and x, and
        // otherwise the case is a column, measured by height and y. The cross size is 10 for the
        // group and the leaves alike.
        const std::int32_t axis = testCase.type;
        CGroupLayoutCell& group =
            MakeSizedGroup(0, 0, testCase.spacing, testCase.type,
                           axis == 0 ? Core::C2DSize(testCase.length, 10) : Core::C2DSize(10, testCase.length));
        group.SetSpacingFlex(testCase.spacingFlex);
        for (std::size_t index = 0; index < testCase.childLengths.size(); ++index)
        {
            const std::int32_t length = testCase.childLengths[index];
            CountingLeafCell& leaf = AddLeaf(axis == 0 ? length : 10, axis == 0 ? 10 : length,
                                             WithFlex(testCase.flex[index]));
            const std::int32_t minimum = testCase.minimums[index];
            // -1 on the cross axis sets no limit there, so the case bounds the main axis alone.
            leaf.SetMinSize(axis == 0 ? Core::C2DSize(minimum, -1) : Core::C2DSize(-1, minimum));
        }
        group.SetLayoutEnabled(true, true);
        std::vector<std::int32_t> lengths;
        std::vector<std::int32_t> positions;
        for (const auto& leaf : m_leaves)
        {
            lengths.push_back(axis == 0 ? leaf->GetSize().width : leaf->GetSize().height);
            positions.push_back(axis == 0 ? leaf->GetPosition().x : leaf->GetPosition().y);
        }
        EXPECT_EQ(lengths, testCase.expectedLengths) << testCase.name;
        EXPECT_EQ(positions, testCase.expectedPositions) << testCase.name;
    }
}

// Half of the inner -4 would be -2, and filling it would be -4; both stop at 0. The bounded leaf
// stops at 3 across, and its height, which has no minimum, stops at 0.
TEST_F(GroupLayoutTest, StackAndRelativeSizesNeverGoBelowZeroOrTheMinimum)
{
    // Margins of 6 leave the 8 x 8 stack an inner area of -4 x -4.
    CGroupLayoutCell& stack = MakeSizedGroup(6, 6, 0, kLayoutStack, Core::C2DSize(8, 8));
    CountingLeafCell& filler = AddLeaf(10, 10, WithFlex(1.0f));
    CountingLeafCell& bounded = AddLeaf(10, 10, WithFlex(1.0f));
    bounded.SetMinSize(Core::C2DSize(3, -1));
    CLayoutOptions relative = TopLeft();
    relative.SetRelativeWidth(0.5f);
    relative.SetRelativeHeight(1.0f);
    CountingLeafCell& fraction = AddLeaf(10, 10, relative);
    stack.SetLayoutEnabled(true, true);
    EXPECT_EQ(filler.GetSize(), Core::C2DSize(0, 0));
    EXPECT_EQ(bounded.GetSize(), Core::C2DSize(3, 0));
    EXPECT_EQ(fraction.GetSize(), Core::C2DSize(0, 0));
}

// The explicit x of 10 is measured from the outer edge, so inside the margin of 4 the position is
// 6 and the origin is 10 again. The next leaf follows at 6 + 8 = 14. Bottom alignment uses the
// inner height of 50 - 2 * 3 = 44, which puts a leaf of 10 at 34 and its origin at 37.
TEST_F(GroupLayoutTest, ExplicitPositionsCountFromTheOuterCornerAndAlignmentsFromTheMargins)
{
    CGroupLayoutCell& row = MakeGroup(4, 3, 0, kLayoutHorizontal);
    row.SetRequestedSize(Core::C2DSize(100, 50));
    row.SetAutoSize(false);
    CLayoutOptions explicitX = TopLeft();
    explicitX.SetHPosition(10);
    CountingLeafCell& placed = AddLeaf(8, 8, explicitX);
    CLayoutOptions bottom = TopLeft();
    bottom.SetVAlign(2);
    CountingLeafCell& follower = AddLeaf(10, 10, bottom);
    row.SetLayoutEnabled(true, true);

    EXPECT_EQ(placed.GetPosition().x, 6);
    EXPECT_DOUBLE_EQ(placed.lastOrigin.x, 10.0);
    // The running position restarts at x + width.
    EXPECT_EQ(follower.GetPosition().x, 14);
    EXPECT_EQ(follower.GetPosition().y, 34);
    EXPECT_DOUBLE_EQ(follower.lastOrigin.y, 37.0);
}

// The lines lie 1 apart, which is the vertical margin and not the spacing of 5; the spacing
// separates children within a line. The third leaf therefore starts at 12 + 1 = 13, below the
// tallest leaf of the first line.
TEST_F(GroupLayoutTest, ReflowBreaksLinesAgainstTheAvailableWidth)
{
    // 30 + 5 + 30 fits in 70 - 2 * 2; 40 more does not.
    CGroupLayoutCell& row = MakeGroup(2, 1, 5, kLayoutHorizontal);
    row.SetReflow(true);
    row.SetMaxSize(Core::C2DSize(70, -1));
    CountingLeafCell& first = AddLeaf(30, 10);
    CountingLeafCell& second = AddLeaf(30, 12);
    CountingLeafCell& third = AddLeaf(40, 6);
    row.SetLayoutEnabled(true, true);
    EXPECT_EQ(row.GetContentSize().width, 65 + 2 * 2);
    EXPECT_EQ(row.GetContentSize().height, 12 + 1 + 6 + 2 * 1);
    EXPECT_EQ(first.GetPosition(), Core::C2DPoint(0, 0));
    EXPECT_EQ(second.GetPosition(), Core::C2DPoint(35, 0));
    EXPECT_EQ(third.GetPosition(), Core::C2DPoint(0, 13));
    EXPECT_DOUBLE_EQ(third.lastOrigin.y, 14.0);
}

// A child wider than the limit still gets a line, and no empty line comes before the first one.
// The spacing of 2 does not separate the lines and the vertical margin is 0, so they start at 0, 5
// and 10.
TEST_F(GroupLayoutTest, ReflowNarrowerThanAChildPutsEachOnItsOwnLine)
{
    CGroupLayoutCell& row = MakeGroup(0, 0, 2, kLayoutHorizontal);
    row.SetReflow(true);
    row.SetMaxSize(Core::C2DSize(15, -1));
    AddLeaf(20, 5);
    AddLeaf(20, 5);
    AddLeaf(20, 5);
    row.SetLayoutEnabled(true, true);
    for (std::size_t index = 0; index < m_leaves.size(); ++index)
        EXPECT_EQ(m_leaves[index]->GetPosition(), Core::C2DPoint(0, static_cast<std::int32_t>(index) * 5));
}

// The height is 1 + 10 + 2 + 5 + 1 = 19 and the width is the widest leaf, 30, plus 2. The lower
// leaf starts after the upper one and the gap, at 10 + 2 = 12.
TEST_F(GroupLayoutTest, ColumnsStackDownAndReverseOrderLaysOutLastFirst)
{
    CGroupLayoutCell& column = MakeGroup(1, 1, 2, kLayoutVertical);
    CountingLeafCell& top = AddLeaf(10, 10);
    CountingLeafCell& bottom = AddLeaf(30, 5);
    column.SetLayoutEnabled(true, true);
    EXPECT_EQ(column.GetContentSize(), Core::C2DSize(32, 19));
    EXPECT_EQ(top.GetPosition().y, 0);
    EXPECT_EQ(bottom.GetPosition().y, 12);

    // Takes effect at once, without another layout call. The last leaf now comes first, so the
    // other starts at 5 + 2 = 7.
    column.SetReverseOrder(true);
    EXPECT_EQ(bottom.GetPosition().y, 0);
    EXPECT_EQ(top.GetPosition().y, 7);
}

// Each stack child grows by its flex divided by the largest flex in the stack. The inner area is
// 46 x 34, so the leaf with 2 of 2 fills it. The leaf with 1 of 2 takes half the spare space: 10 +
// 36 / 2 = 28 and 10 + 24 / 2 = 22.
TEST_F(GroupLayoutTest, StackChildWithTheLargestFlexFillsTheInnerArea)
{
    CGroupLayoutCell& stack = MakeSizedGroup(2, 3, 0, kLayoutStack, Core::C2DSize(50, 40));
    CountingLeafCell& filler = AddLeaf(10, 10, WithFlex(2.0f));
    CountingLeafCell& half = AddLeaf(10, 10, WithFlex(1.0f));
    // Left at the defaults, which centre: (46 - 10) / 2 = 18 and (34 - 10) / 2 = 12.
    CLayoutOptions centred;
    CountingLeafCell& fixed = AddLeaf(10, 10, centred);
    stack.SetLayoutEnabled(true, true);
    EXPECT_EQ(filler.GetSize(), Core::C2DSize(46, 34));
    EXPECT_EQ(half.GetSize(), Core::C2DSize(28, 22));
    EXPECT_EQ(fixed.GetSize(), Core::C2DSize(10, 10));
    EXPECT_EQ(fixed.GetPosition(), Core::C2DPoint(18, 12));
}

// The leaves have no flex, so the whole 10 pixels go to the gaps and the widths stay at 5.
// Carrying the rounding makes the last leaf end exactly at 30 + 5 = 35.
TEST_F(GroupLayoutTest, SpacingFlexSpreadsSpareSpaceOverTheGaps)
{
    CGroupLayoutCell& row = MakeGroup(0, 0, 0, kLayoutHorizontal);
    row.SetRequestedSize(Core::C2DSize(35, 10));
    row.SetAutoWidth(false);
    row.SetSpacingFlex(1.0);
    for (int index = 0; index < 5; ++index)
        AddLeaf(5, 5);
    row.SetLayoutEnabled(true, true);
    // 10 spare pixels over four gaps of 2.5: 3, 2, 3, 2.
    std::vector<std::int32_t> positions;
    for (const auto& leaf : m_leaves)
        positions.push_back(leaf->GetPosition().x);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 8, 15, 23, 30}));
}

TEST_F(GroupLayoutTest, ChangedOptionsReLayTheGroup)
{
    CGroupLayoutCell& row = MakeGroup(0, 0, 0, kLayoutHorizontal);
    row.SetRequestedSize(Core::C2DSize(100, 10));
    row.SetAutoWidth(false);
    m_leaves.push_back(std::make_unique<CountingLeafCell>(10, 10));
    // The TopLeft() temporary is gone after this statement, so later changes have to go through
    // the returned options.
    ILayoutOptions* options = row.AddCell(m_leaves.back().get(), TopLeft(), 0);
    row.SetLayoutEnabled(true, true);
    EXPECT_EQ(m_leaves.back()->GetSize().width, 10);
    // The change alone triggers a new layout: half of the row's 100 is 50, with no call on the row
    // in between.
    options->SetRelativeWidth(0.5f);
    EXPECT_EQ(m_leaves.back()->GetSize().width, 50);
}

} // namespace
} // namespace Orvex::Layout
