/*
 * Checks how a layout cell and the widget it holds keep each other's size, position and visibility
 * in step. Sizes travel both ways: the cell's layout calls the widget's setters, and a change made
 * by the widget itself comes back to the cell as a requested or fixed size. A counting widget
 * tells these directions apart, because its overrides count the cell's calls while ResizeItself
 * goes round them. The fixture provides a host window with one created widget, and each test
 * builds its own cell around it and resets the counters just before the step it measures.
 */
#include "Orvex/GUI/CWidgetLayoutCell.h"

#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Orvex/Layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <memory>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Core::CDoublePoint;
using Orvex::GUI::CWidgetLayoutCell;
using Orvex::Layout::CGroupLayoutCell;
using Orvex::Layout::CLayoutOptions;

constexpr const char* kCellHostClass = "HalvaneWidgetCellHostTestWindow";

// A child widget that counts the moves, sizes and shows it is given; its
// own size changes go round the counts.
class CCellCountingWidget final : public Orvex::GUI::CWidget
{
public:
    bool Create(Orvex::GUI::IWidget& parent) override { return CreateChild(parent, false, false, 0); }
    void SetPosition(const C2DPoint& position) override
    {
        ++moves;
        CWidget::SetPosition(position);
    }
    void SetSize(const C2DSize& size) override
    {
        ++sizes;
        CWidget::SetSize(size);
    }
    void Show(bool shown) override
    {
        ++shows;
        CWidget::Show(shown);
    }
    // The qualified call skips the counting override but still changes the widget, so a tracking
    // cell reacts to it. What the cell then sends back goes through the override, which is why
    // sizes == 1 means one layout.
    void ResizeItself(const C2DSize& size) { CWidget::SetSize(size); }

    int moves = 0;
    int sizes = 0;
    int shows = 0;
};

class WidgetLayoutCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_system.RegisterWindowClass(W::WindowClass{kCellHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kCellHostClass;
        info.style = W::WS_VISIBLE;
        info.width = 300;
        info.height = 200;
        m_top = m_system.CreateWindow(info);
        m_host = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_host, nullptr);
        // Cells built on the fresh widget start from this 20 x 10. Setting it already went through
        // the counting override, so the counters are cleared at the end of SetUp.
        m_widget.SetSize(C2DSize(20, 10));
        ASSERT_TRUE(m_widget.Create(*m_host));
        m_widget.moves = m_widget.sizes = m_widget.shows = 0;
    }
    void TearDown() override
    {
        // The child goes before its host window, and the queue is drained before the class is
        // unregistered.
        m_widget.DestroyNative();
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_system.UnregisterWindowClass(kCellHostClass);
    }
    C2DPoint WidgetPosition() const { return m_widget.GetPosition(); }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    Orvex::GUI::CWidgetBase* m_host = nullptr;
    CCellCountingWidget m_widget;
};

TEST_F(WidgetLayoutCellTest, ScaledCellPlacesItsWidgetAtTheOffsetFromItsOrigin)
{
    // Cell scaling 2 under a parent of scaling 1: the widget's 20 x 10 make a
    // cell of 10 x 5.
    CGroupLayoutCell parent(0, 0, 7, 5, 0, Orvex::Layout::kLayoutStack);
    auto* cell = new CWidgetLayoutCell(&m_widget, 4, 4, 0, Orvex::Layout::kLayoutStack);
    cell->SetScaling(2.0);
    cell->SetOffset(C2DPoint(3, 4));
    // The leaf and the cell's insets would need 6 + 2 * 4 = 14 each way, yet the cell stays 10 x
    // 5: without automatic sizing the widget decides, not the contents.
    auto leaf = std::make_unique<Orvex::Layout::Testing::CountingLeafCell>(6, 6);
    CLayoutOptions topLeft;
    topLeft.SetHAlign(0);
    topLeft.SetVAlign(0);
    cell->AddCell(leaf.get(), topLeft, 0);
    parent.AddCell(cell, CLayoutOptions(), 1);
    parent.SetLayoutEnabled(true, true);

    EXPECT_EQ(cell->GetSize(), C2DSize(10, 5));
    EXPECT_DOUBLE_EQ(cell->GetAbsoluteScaling(), 2.0);
    // The place is the parent's insets plus the cell's offset, (10, 9). The cell's own scaling of
    // 2 does not touch the offset, since the widget is placed in the parent's scale.
    EXPECT_EQ(WidgetPosition(), C2DPoint(7 + 3, 5 + 4));
    EXPECT_EQ(m_widget.GetSize(), C2DSize(20, 10));
    // The cells inside count from the widget's corner, whatever its place.
    EXPECT_DOUBLE_EQ(leaf->lastOrigin.x, 4 * 2.0);
    EXPECT_DOUBLE_EQ(leaf->lastOrigin.y, 4 * 2.0);
    // The leaf is declared after the parent and so destroyed first; the cell that points at it has
    // to be taken out before that.
    parent.RemoveCell(cell, true);
}

TEST_F(WidgetLayoutCellTest, AWidgetResizingItselfLaysOutOnceAndTheCellsOwnResizeStartsNoSecond)
{
    struct Row
    {
        const char* name;
        double scaling;
        C2DSize grown;
        C2DSize requested;
    };
    // The requested size is the widget's size divided by the scaling: 40 x 30 at scaling 2 asks
    // for 20 x 15.
    const Row rows[] = {
        {"scaling 1", 1.0, C2DSize(40, 30), C2DSize(40, 30)},
        {"scaling 2", 2.0, C2DSize(40, 30), C2DSize(20, 15)},
    };
    for (const Row& row : rows)
    {
        // Brings back the starting size, which the previous row left different. That row's cell is
        // already destroyed, so nothing tracks this change.
        m_widget.ResizeItself(C2DSize(20, 10));
        CWidgetLayoutCell cell(&m_widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        cell.SetScaling(row.scaling);
        cell.SetLayoutEnabled(true, true);
        m_widget.moves = m_widget.sizes = 0;

        m_widget.ResizeItself(row.grown);
        EXPECT_EQ(cell.GetRequestedSize(), row.requested) << row.name;
        EXPECT_EQ(cell.GetSize(), row.requested) << row.name;
        // The layout writes the size back to the widget. If that write were taken for another
        // change by the widget, a second layout would follow and the count would be 2.
        EXPECT_EQ(m_widget.sizes, 1) << row.name << ": one layout";
        EXPECT_EQ(m_widget.moves, 1) << row.name;
        EXPECT_EQ(m_widget.GetSize(), row.grown) << row.name;

        // A size the cell gives reaches the widget once and comes back
        // silently as the requested size.
        m_widget.moves = m_widget.sizes = 0;
        cell.SetFixedSize(C2DSize(30, 25));
        EXPECT_EQ(m_widget.sizes, 1) << row.name;
        // The fixed size is in cell units, so at scaling 2 the 30 x 25 reaches the widget as 60 x
        // 50. Reading it back divides again and gives 30 x 25.
        EXPECT_EQ(m_widget.GetSize(), C2DSize(static_cast<int>(30 * row.scaling), static_cast<int>(25 * row.scaling)))
            << row.name;
        EXPECT_EQ(cell.GetRequestedSize(), C2DSize(30, 25)) << row.name;
    }
}

TEST_F(WidgetLayoutCellTest, SizeTrackingFollowsTheSwitchesAndRunsOnlyWhileLayoutIsOn)
{
    CWidgetLayoutCell cell(&m_widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
    // Layout off: the widget's changes are not tracked.
    m_widget.ResizeItself(C2DSize(25, 12));
    // The size was read when the cell was built, and the later change is not picked up until
    // layout is switched on.
    EXPECT_EQ(cell.GetRequestedSize(), C2DSize(20, 10));
    EXPECT_EQ(m_widget.sizes, 0);

    cell.SetLayoutEnabled(true, true);
    EXPECT_EQ(cell.GetSize(), C2DSize(25, 12)) << "the first layout reads the widget";

    // Kept: nothing follows the widget.
    cell.SetKeepRequestedSize(true);
    m_widget.sizes = 0;
    m_widget.ResizeItself(C2DSize(50, 20));
    EXPECT_EQ(cell.GetRequestedSize(), C2DSize(25, 12));
    EXPECT_EQ(m_widget.sizes, 0);

    // Followed exactly: the widget's size becomes the cell's fixed size.
    cell.SetFollowWidgetSizeExactly(true);
    // The requested size is still being kept here, and following exactly takes effect all the
    // same.
    m_widget.ResizeItself(C2DSize(60, 22));
    EXPECT_EQ(cell.GetSize(), C2DSize(60, 22));
    cell.SetSize(C2DSize(10, 10));
    EXPECT_EQ(cell.GetSize(), C2DSize(60, 22)) << "a fixed size stays";

    // Off again: the tracking is gone.
    cell.SetFollowWidgetSizeExactly(false);
    cell.SetKeepRequestedSize(false);
    cell.SetLayoutEnabled(false, false);
    m_widget.sizes = 0;
    m_widget.ResizeItself(C2DSize(70, 30));
    EXPECT_EQ(m_widget.sizes, 0);
    // The 60 x 22 went into the fixed size and left the requested size alone, so the value from
    // the first layout is still there.
    EXPECT_EQ(cell.GetRequestedSize(), C2DSize(25, 12));
}

TEST_F(WidgetLayoutCellTest, AHiddenCellHidesItsWidgetAndLeavesItsGeometry)
{
    CWidgetLayoutCell cell(&m_widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
    cell.SetOffset(C2DPoint(5, 6));
    cell.SetLayoutEnabled(true, true);
    ASSERT_EQ(WidgetPosition(), C2DPoint(5, 6));
    EXPECT_TRUE(cell.IsWidgetShown());
    m_widget.moves = m_widget.sizes = 0;

    // Hiding must not go through a layout: the widget keeps place and size, so nothing has to be
    // restored when the cell is displayed again.
    cell.SetDisplay(false);
    EXPECT_FALSE(m_widget.IsShown());
    EXPECT_EQ(m_widget.moves, 0);
    EXPECT_EQ(m_widget.sizes, 0);
    EXPECT_EQ(WidgetPosition(), C2DPoint(5, 6));
    EXPECT_EQ(m_widget.GetSize(), C2DSize(20, 10));

    // Meant to be shown, the widget still waits for its cell.
    cell.SetWidgetShown(false);
    cell.SetWidgetShown(true);
    EXPECT_FALSE(m_widget.IsShown());
    cell.SetDisplay(true);
    EXPECT_TRUE(m_widget.IsShown());

    // Not meant to be shown: a displayed cell keeps it hidden.
    cell.SetWidgetShown(false);
    EXPECT_FALSE(m_widget.IsShown());
    cell.UpdateVisibility();
    EXPECT_FALSE(m_widget.IsShown());

    // Visibility left alone: the cell neither shows nor hides.
    cell.SetManageVisibility(false);
    // Counts calls instead of reading IsShown, because the widget is already hidden and a further
    // hide would leave no trace in its state. With visibility managed, the next two lines would
    // show it and then hide it.
    m_widget.shows = 0;
    cell.SetWidgetShown(true);
    cell.SetDisplay(false);
    EXPECT_EQ(m_widget.shows, 0);
}

TEST_F(WidgetLayoutCellTest, WidgetsStayWhereTheyAreWithoutMovingAndGetNoNegativeOrScaledAwaySize)
{
    m_widget.SetPosition(C2DPoint(40, 30));
    CWidgetLayoutCell cell(&m_widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
    // Without this the first layout would move the widget from (40, 30) to the cell's place at the
    // origin.
    cell.SetMoveWidget(false);
    cell.SetLayoutEnabled(true, true);
    EXPECT_EQ(WidgetPosition(), C2DPoint(40, 30));

    // Turning the widget's size into cell units divides by the scaling, so zero needs its own
    // answer: the widget shrinks to 0 x 0 and the requested size is 0 x 0 as well.
    cell.SetScaling(0.0);
    cell.UpdateLayout();
    EXPECT_EQ(m_widget.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(cell.GetRequestedSize(), C2DSize(0, 0));
}

TEST_F(WidgetLayoutCellTest, AnAutomaticCellTakesItsContentsSize)
{
    CWidgetLayoutCell cell(&m_widget, 4, 3, 0, Orvex::Layout::kLayoutStack);
    Orvex::Layout::Testing::CountingLeafCell leaf(30, 20);
    cell.AddCell(&leaf, CLayoutOptions(), 0);
    cell.SetAutoSize(true);
    cell.SetLayoutEnabled(true, true);
    // A child widget has no frame around its client area.
    EXPECT_EQ(cell.GetSize(), C2DSize(30 + 2 * 4, 20 + 2 * 3));
    EXPECT_EQ(m_widget.GetSize(), C2DSize(38, 26));
    // The leaf is a local declared after the cell and is destroyed first, so the cell must drop
    // its pointer here.
    cell.RemoveCell(&leaf, false);
}

TEST_F(WidgetLayoutCellTest, ACellGoneBeforeItsWidgetLeavesNoTracking)
{
    {
        CWidgetLayoutCell cell(&m_widget, 0, 0, 0, Orvex::Layout::kLayoutStack);
        cell.SetLayoutEnabled(true, true);
    }
    // A connection left behind would call into the destroyed cell on the next resize. The zero
    // count shows that no layout answers, and the widget keeps the size it gave itself.
    m_widget.sizes = 0;
    m_widget.ResizeItself(C2DSize(33, 44));
    EXPECT_EQ(m_widget.GetSize(), C2DSize(33, 44));
    EXPECT_EQ(m_widget.sizes, 0);
}

} // namespace
} // namespace OrvexTest
