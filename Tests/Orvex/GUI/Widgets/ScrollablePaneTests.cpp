/*
 * Drives a scrollable pane through keys, wheels, scroll requests, thumb drags and size changes,
 * and checks that the bars and the content stay in step. The shared rule is that the content's
 * origin is the negative of the bar positions, so most tests compare both after a step. Input is
 * sent to the pane's own window or fed in as pointer input, and results are read back from the
 * window system. The fixture's content is a member that the pane does not own, so it must be
 * detached before the members are destroyed. Tables of steps run on one pane, each row starting
 * where the row before it ended.
 */
#include "Orvex/GUI/Widgets/CScrollablePane.h"

#include "ControlWidgetFixture.h"
#include "RecordingWidget.h"

#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::Widgets::CScrollablePane;
using Log = std::vector<std::string>;

// A pane of 300 x 200 client pixels (the vertical bar shown beside them)
// over a 500 x 800 content, with the settings panes' line steps.
class ScrollablePaneTest : public ControlWidgetTest
{
protected:
    void SetUp() override
    {
        ControlWidgetTest::SetUp();
        // Room for the pane and its bars, which pointer input must reach.
        ASSERT_TRUE(m_system.MoveWindow(m_top, 0, 0, 400, 300, false));
        // The bar's width is added so that 300 pixels of client width remain once the vertical bar
        // is shown; the assertion below checks this before any test relies on it.
        m_pane.SetSize(C2DSize(300 + W::kDefaultScrollBarWidth, 200));
        ASSERT_TRUE(m_pane.Create(*m_parent));
        m_pane.ShowVerticalScrollBar(true);
        ASSERT_EQ(m_pane.GetClientSize(), C2DSize(300, 200));
        m_pane.SetHorizontalLineStep(5);
        m_pane.SetVerticalLineStep(20);
        m_content.SetSize(C2DSize(500, 800));
        // The content is first created under the common parent, so that SetContent has to move it
        // into the pane.
        ASSERT_TRUE(m_content.Create(*m_parent));
        // The 0 leaves ownership with the fixture. With 1 the pane would delete a member object.
        m_pane.SetContent(&m_content, 0);
        // Creating and placing the content has already been logged; tests start from an empty log.
        m_log.clear();
    }
    void TearDown() override
    {
        // m_content is declared after m_pane and so destroyed before it. Detaching here keeps the
        // pane from holding a pointer to a dead widget.
        m_pane.SetContent(nullptr, 0);
        ControlWidgetTest::TearDown();
    }

    W::ScrollInfo Bar(int bar) const
    {
        // The mask chooses which fields are filled in, so it must be set before the call.
        W::ScrollInfo info;
        info.mask = W::SIF_ALL;
        EXPECT_TRUE(m_system.GetScrollInfo(m_pane.GetNativeHandle(), bar, info));
        return info;
    }
    void Key(W::VirtualKey key, int repeat = 1)
    {
        // The low 16 bits of the message's last parameter carry the repeat count, so a single
        // message with 3 stands for a key held for three steps.
        m_system.Send(m_pane.GetNativeHandle(), W::WM_KEYDOWN, key, static_cast<W::LParam>(repeat & 0xFFFF));
    }
    void Wheel(int delta, W::MessageId message = W::WM_MOUSEWHEEL, W::WindowHandle to = {})
    {
        // The turn travels as a signed 16-bit value in the high word. For example -120 becomes
        // 0xFF88 and the parameter 0xFF880000.
        const auto high = static_cast<std::uint16_t>(static_cast<std::int16_t>(delta));
        m_system.Send(to ? to : m_pane.GetNativeHandle(), message, static_cast<W::WParam>(high) << 16, 0);
    }
    void ScrollRequest(W::MessageId message, unsigned code)
    {
        // The code fills the low word and the position in the high word stays 0, which matters for
        // the thumb codes below.
        EXPECT_EQ(m_system.Send(m_pane.GetNativeHandle(), message, code, 0), 0);
    }
    // The content's top-left corner in the pane: minus the bars' positions
    // whenever the two agree.
    C2DPoint ContentOrigin() const { return m_content.GetPosition(); }

    // Declared first because m_content keeps a reference to it and still writes to it from its
    // destructor.
    Log m_log;
    CScrollablePane m_pane;
    CRecordingWidget m_content{m_log, "content"};
};

TEST_F(ScrollablePaneTest, BarsSpanTheContentWithAPageOfTheClientArea)
{
    const W::ScrollInfo vertical = Bar(W::SB_VERT);
    EXPECT_EQ(vertical.min, 0);
    // The maximum is the content's full height and not one less, so the last position is 800 - 200
    // + 1 = 601, one pixel past the content's end.
    EXPECT_EQ(vertical.max, 800);
    EXPECT_EQ(vertical.page, 200u);
    const W::ScrollInfo horizontal = Bar(W::SB_HORZ);
    EXPECT_EQ(horizontal.min, 0);
    EXPECT_EQ(horizontal.max, 500);
    EXPECT_EQ(horizontal.page, 300u);
    EXPECT_EQ(m_system.Parent(m_content.GetNativeHandle()), m_pane.GetNativeHandle());
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, 0));
}

TEST_F(ScrollablePaneTest, OnlyARealSizeChangeOfTheContentTouchesTheBars)
{
    // A page of 7 is a marker that the pane itself would not set here. If it survives, the bar was
    // not written.
    W::ScrollInfo marked;
    marked.mask = W::SIF_PAGE;
    marked.page = 7;
    m_system.SetScrollInfo(m_pane.GetNativeHandle(), W::SB_VERT, marked, false);
    m_content.SetSize(C2DSize(500, 800));
    EXPECT_EQ(Bar(W::SB_VERT).page, 7u);
    // A real change rewrites the whole bar: the maximum follows the content and the marker gives
    // way to the true page of 200.
    m_content.SetSize(C2DSize(500, 900));
    EXPECT_EQ(Bar(W::SB_VERT).max, 900);
    EXPECT_EQ(Bar(W::SB_VERT).page, 200u);
}

TEST_F(ScrollablePaneTest, KeysAndWheelScrollByLinesAndPagesWithinTheRange)
{
    struct Step
    {
        const char* what;
        W::VirtualKey key; // 0: a wheel turn of `amount`
        int amount;
        std::int32_t position;
    };
    // Range 0..800 with a page of 200: the last position is 601.
    const Step steps[] = {
        {"PgDn", W::VK_NEXT, 1, 200},
        {"PgDn", W::VK_NEXT, 1, 400},
        {"ArrowDown x3", W::VK_DOWN, 3, 460},
        {"wheel +240", 0, 240, 420},
        {"ArrowUp", W::VK_UP, 1, 400},
        {"PgUp", W::VK_PRIOR, 1, 200},
        {"wheel -720", 0, -720, 320},
        {"PgDn", W::VK_NEXT, 1, 520},
        {"PgDn", W::VK_NEXT, 1, 601},
    };
    for (const Step& step : steps)
    {
        if (step.key != 0)
            Key(step.key, step.amount);
        else
            Wheel(step.amount);
        EXPECT_EQ(Bar(W::SB_VERT).pos, step.position) << step.what;
        EXPECT_EQ(ContentOrigin(), C2DPoint(0, -step.position)) << step.what;
    }

    // At the end of the range nothing moves any more.
    m_log.clear();
    // The empty log is the stricter check: the content is not even placed again at the position it
    // already has.
    Key(W::VK_DOWN);
    Wheel(-120);
    EXPECT_EQ(Bar(W::SB_VERT).pos, 601);
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, -601));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ScrollablePaneTest, ScrollRequestsOfTheBarsMoveToTheirTarget)
{
    m_pane.ShowHorizontalScrollBar(true);
    ASSERT_EQ(m_pane.GetClientSize(), C2DSize(300, 200 - W::kDefaultScrollBarWidth));
    // The horizontal bar takes its height from the client area, which shortens the vertical page
    // and moves the last vertical position further down. The horizontal page stays 300, so lastX
    // is 201.
    const std::int32_t lastY = 800 - (200 - W::kDefaultScrollBarWidth) + 1;
    const std::int32_t lastX = 500 - 300 + 1;
    struct Row
    {
        const char* what;
        W::MessageId message;
        unsigned code;
        C2DPoint origin;
    };
    // The rows run in order on one pane, and each origin names both axes, so a request for one bar
    // that disturbed the other would fail. The thumb request carries position 0, and the vertical
    // position must still stay where it was.
    const Row rows[] = {
        {"SB_BOTTOM", W::WM_VSCROLL, W::SB_BOTTOM, {0, -lastY}},
        {"SB_LINEUP", W::WM_VSCROLL, W::SB_LINEUP, {0, -(lastY - 20)}},
        {"SB_TOP", W::WM_VSCROLL, W::SB_TOP, {0, 0}},
        {"SB_PAGEDOWN", W::WM_VSCROLL, W::SB_PAGEDOWN, {0, -(200 - W::kDefaultScrollBarWidth)}},
        {"SB_RIGHT", W::WM_HSCROLL, W::SB_RIGHT, {-lastX, -(200 - W::kDefaultScrollBarWidth)}},
        {"SB_LINELEFT", W::WM_HSCROLL, W::SB_LINELEFT, {-(lastX - 5), -(200 - W::kDefaultScrollBarWidth)}},
        {"SB_LEFT", W::WM_HSCROLL, W::SB_LEFT, {0, -(200 - W::kDefaultScrollBarWidth)}},
        {"SB_LINERIGHT", W::WM_HSCROLL, W::SB_LINERIGHT, {-5, -(200 - W::kDefaultScrollBarWidth)}},
        // The end of a drag leaves the position where the track put it.
        {"SB_ENDSCROLL", W::WM_HSCROLL, W::SB_ENDSCROLL, {-5, -(200 - W::kDefaultScrollBarWidth)}},
        {"SB_THUMBPOSITION", W::WM_VSCROLL, W::SB_THUMBPOSITION, {-5, -(200 - W::kDefaultScrollBarWidth)}},
    };
    for (const Row& row : rows)
    {
        ScrollRequest(row.message, row.code);
        EXPECT_EQ(ContentOrigin(), row.origin) << row.what;
        EXPECT_EQ(Bar(W::SB_HORZ).pos, -row.origin.x) << row.what;
        EXPECT_EQ(Bar(W::SB_VERT).pos, -row.origin.y) << row.what;
    }

}

TEST_F(ScrollablePaneTest, DraggingTheThumbScrollsAlongWithTheTrack)
{
    W::Rect bar;
    ASSERT_TRUE(m_system.GetScrollBarRect(m_pane.GetNativeHandle(), W::SB_VERT, bar));
    // The point lies halfway across the bar and 10 pixels below the top arrow, where the thumb
    // starts while the position is 0.
    W::Point press{(bar.left + bar.right) / 2, bar.top + W::kDefaultScrollBarWidth + 10};
    // Pointer input takes screen coordinates, so the client point has to be converted first.
    ASSERT_TRUE(m_system.ClientToScreen(m_pane.GetNativeHandle(), press));
    const W::Point dragged{press.x, press.y + 50};
    m_system.InputPointerMove(press, 100);
    m_system.InputPointerButton(press, W::PointerButton::Left, true, 110);
    m_system.InputPointerMove(dragged, 120);
    Pump();
    // Read while the button is still down: the position must already equal the track position, not
    // just catch up on release.
    const W::ScrollInfo during = Bar(W::SB_VERT);
    EXPECT_GT(during.trackPos, 0);
    EXPECT_EQ(during.pos, during.trackPos);
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, -during.trackPos));
    // Letting go must leave both the bar and the content where the drag had put them.
    m_system.InputPointerButton(dragged, W::PointerButton::Left, false, 130);
    Pump();
    EXPECT_EQ(Bar(W::SB_VERT).pos, during.trackPos);
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, -during.trackPos));
}

TEST_F(ScrollablePaneTest, WithoutTheVerticalBarTheWheelAndVerticalKeysGoOn)
{
    m_pane.ShowVerticalScrollBar(false);
    ParentLog().clear();
    // With no vertical bar the pane has no use for these messages, so they must turn up in the
    // parent's log, in the order they were sent.
    Wheel(-120);
    Key(W::VK_UP);
    Key(W::VK_NEXT);
    Pump();
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, 0));
    EXPECT_EQ(Bar(W::SB_VERT).pos, 0);
    std::vector<W::MessageId> reached;
    for (const RecordedMessage& message : ParentLog())
        if (message.id == W::WM_MOUSEWHEEL || message.id == W::WM_KEYDOWN)
            reached.push_back(message.id);
    EXPECT_EQ(reached, (std::vector<W::MessageId>{W::WM_MOUSEWHEEL, W::WM_KEYDOWN, W::WM_KEYDOWN}));

    struct Row
    {
        W::VirtualKey key;
        bool wanted;
    };
    // The horizontal bar alone takes only the horizontal arrows.
    m_pane.ShowHorizontalScrollBar(true);
    // The letter is a control case, a key that scrolls nothing. The vertical keys are refused
    // although the pane does show a bar, because it is the wrong one.
    const Row rows[] = {{W::VK_UP, false}, {W::VK_DOWN, false}, {W::VK_PRIOR, false}, {W::VK_NEXT, false},
                        {W::VK_LEFT, true},  {W::VK_RIGHT, true}, {'A', false}};
    for (const Row& row : rows)
    {
        // WantsKey is asked directly with a key event built by hand, so nothing is scrolled while
        // the answers are collected.
        Orvex::GUI::CWin32NativeEvent native(m_pane.GetNativeHandle(), W::WM_KEYDOWN, row.key, 1);
        const Orvex::GUI::CWin32KeyEvent key(native);
        EXPECT_EQ(m_pane.GetKeyboardTarget().WantsKey(key), row.wanted) << static_cast<int>(row.key);
    }
}

// The horizontal wheel (or tilt) scrolls the horizontal bar as the vertical
// one does its bar, also when turned over the content, which leaves it to
// the pane; to the right is forward. Without the bar it goes on up.
TEST_F(ScrollablePaneTest, TheHorizontalWheelScrollsTheHorizontalBar)
{
    m_pane.ShowHorizontalScrollBar(true);
    struct Step
    {
        const char* what;
        bool overContent;
        int delta;
        std::int32_t position;
    };
    // Range 0..500 with a page of 300 and 5 pixels a line: the last
    // position is 201.
    const Step steps[] = {
        {"right 2 notches", false, 240, 10},
        {"left 1 notch", false, -120, 5},
        {"right over the content", true, 360, 20},
        {"half a notch", false, 60, 20},
        {"far right", true, 120 * 100, 201},
        {"far left", false, -120 * 100, 0},
    };
    for (const Step& step : steps)
    {
        // Sending to the content's window checks the way up: the content does not use the wheel
        // and the pane gets it.
        Wheel(step.delta, W::WM_MOUSEHWHEEL, step.overContent ? m_content.GetNativeHandle() : W::WindowHandle());
        EXPECT_EQ(Bar(W::SB_HORZ).pos, step.position) << step.what;
        EXPECT_EQ(ContentOrigin(), C2DPoint(-step.position, 0)) << step.what;
    }
    EXPECT_EQ(Bar(W::SB_VERT).pos, 0);

    m_pane.ShowHorizontalScrollBar(false);
    ParentLog().clear();
    Wheel(240, W::WM_MOUSEHWHEEL);
    EXPECT_EQ(ContentOrigin(), C2DPoint(0, 0));
    std::size_t reached = 0;
    for (const RecordedMessage& message : ParentLog())
        reached += message.id == W::WM_MOUSEHWHEEL ? 1 : 0;
    // Exactly one: the message must be passed on, but not delivered to the parent twice.
    EXPECT_EQ(reached, 1u);
}

TEST_F(ScrollablePaneTest, ANewContentReplacesAnOwnedOneAtTheTopLeftCorner)
{
    // Allocated with new because the 1 given to SetContent below hands it to the pane, which
    // deletes it.
    auto* first = new CRecordingWidget(m_log, "A");
    first->SetSize(C2DSize(500, 800));
    ASSERT_TRUE(first->Create(*m_parent));
    m_pane.SetContent(first, 1);
    // Scrolls the old content down a page first, so that the return to position 0 below has
    // something to undo.
    Key(W::VK_NEXT);
    m_log.clear();

    CRecordingWidget second(m_log, "B");
    second.SetSize(C2DSize(400, 400));
    ASSERT_TRUE(second.Create(*m_parent));
    // A position off the corner, so that ending at (0, 0) must come from SetContent.
    second.SetPosition(C2DPoint(30, 40));
    m_log.clear();
    m_pane.SetContent(&second, 0);
    // The old content is deleted before the new one is placed, and each happens once.
    EXPECT_EQ(m_log, (Log{"A deleted", "B placed"}));
    EXPECT_EQ(m_system.Parent(second.GetNativeHandle()), m_pane.GetNativeHandle());
    EXPECT_EQ(second.GetPosition(), C2DPoint(0, 0));
    // The bars start again with the content.
    EXPECT_EQ(Bar(W::SB_VERT).pos, 0);
    EXPECT_EQ(Bar(W::SB_VERT).max, 400);

    // Setting the same owned content again keeps it.
    m_pane.SetContent(&second, 0);
    EXPECT_EQ(m_pane.GetContent(), &second);
    // Detached while the object still exists, since it is a local that ends with this test.
    m_pane.SetContent(nullptr, 0);
    EXPECT_EQ(m_pane.GetContent(), nullptr);
}

TEST_F(ScrollablePaneTest, TheContentFollowsWhenTheBarsPullThePositionBack)
{
    Key(W::VK_NEXT);
    Key(W::VK_NEXT);
    ASSERT_EQ(ContentOrigin(), C2DPoint(0, -400));
    struct Row
    {
        const char* what;
        C2DSize paneSize;
        C2DSize contentSize;
        std::int32_t position;
    };
    // The start position of 400 lies beyond each new end. The second row gives 600 - 500 + 1 =
    // 101, and in the third the content is shorter than the page, which leaves only position 0.
    const Row rows[] = {
        // A taller pane shows more: the last position is 800 - 500 + 1.
        {"taller pane", {300 + W::kDefaultScrollBarWidth, 500}, {500, 800}, 301},
        {"shorter content", {300 + W::kDefaultScrollBarWidth, 500}, {500, 600}, 101},
        {"content fits", {300 + W::kDefaultScrollBarWidth, 500}, {500, 450}, 0},
    };
    for (const Row& row : rows)
    {
        // Between rows just one of the two sizes really changes: the pane's in the first, the
        // content's in the others. Both ways of shrinking the range are thus tried apart.
        m_pane.SetSize(row.paneSize);
        m_content.SetSize(row.contentSize);
        EXPECT_EQ(Bar(W::SB_VERT).pos, row.position) << row.what;
        EXPECT_EQ(ContentOrigin(), C2DPoint(0, -row.position)) << row.what;
    }
}

TEST_F(ScrollablePaneTest, AScrollIsPaintedAtOnce)
{
    CScrollablePane pane;
    pane.SetSize(C2DSize(100, 80));
    ASSERT_TRUE(pane.Create(*m_parent));
    pane.ShowVerticalScrollBar(true);
    m_system.UpdateWindow(pane.GetNativeHandle());
    pane.SetVerticalLineStep(10);
    CRecordingWidget content(m_log, "c");
    content.SetSize(C2DSize(80, 400));
    ASSERT_TRUE(content.Create(*m_parent));
    pane.SetContent(&content, 0);
    // Paints everything still due from the setup, so that a pending area found after the scroll
    // could come only from the scroll.
    m_system.UpdateWindow(pane.GetNativeHandle());
    m_system.UpdateWindow(content.GetNativeHandle());

    // Two lines of 10 pixels; a positive count moves the content up.
    pane.ScrollVertically(2);
    EXPECT_EQ(content.GetPosition(), C2DPoint(0, -20));
    // Repainted at once: nothing is left waiting in the pane.
    W::Rect pending;
    EXPECT_FALSE(m_system.GetUpdateRect(pane.GetNativeHandle(), pending));
    // The content was declared after the pane and is destroyed first, so it has to be detached
    // here.
    pane.SetContent(nullptr, 0);
}

} // namespace
} // namespace OrvexTest
