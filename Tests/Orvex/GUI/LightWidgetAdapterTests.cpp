/*
 * Checks how CLightWidgetAdapter joins a tree of light widgets to a window: hit testing, hover,
 * capture, clicks, focus, size, drag-and-drop counts and painting. The fixture owns the window,
 * the tree and the adapter, and the tests drive them mainly by window messages. The adapter turns
 * these into calls on the widgets' mouse handlers, which log names and record positions in the
 * widget's own coordinates. The window system is one shared instance, so a test has to leave it as
 * it found it. Widgets that a test creates locally are taken out of the tree before the test ends.
 */
#include "Orvex/GUI/CLightWidgetAdapter.h"

#include "LightWidgetDoubles.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::GUI::CLightWidgetAdapter;
using Orvex::GUI::ILightWidget;
using Log = std::vector<std::string>;

constexpr const char* kAdapterParentClass = "HalvaneLightAdapterParentWindow";

// Logs focus changes of a widget as "<name> +focus" / "<name> -focus".
class CFocusLogger
{
public:
    // The event carries no direction, so the command reads HasFocus() when it runs. The name is
    // captured by value because the parameter ends with the constructor; log and widget are
    // captured by reference and must outlive the logger.
    CFocusLogger(Log& log, ILightWidget& widget, std::string name)
        : m_widget(widget), m_command([&log, &widget, name] {
              log.push_back(name + (widget.HasFocus() ? " +focus" : " -focus"));
          })
    {
        widget.GetFocusChangedEvent().Connect(m_command);
    }
    // The event was given a member of this logger, so the connection has to go before the member
    // does.
    ~CFocusLogger() { m_widget.GetFocusChangedEvent().DisconnectAll(&m_command); }

private:
    ILightWidget& m_widget;
    CCallCommand<std::function<void()>> m_command;
};

// A root of 100 x 50 that takes no input itself, with two children A (10, 10)
// and B (60, 10), 20 x 20 each, in an adapter inside a top-level window.
class LightWidgetAdapterTest : public ::testing::Test
{
protected:
    // Builds from the outside in: window class, top-level window, its widget adapter, the tree,
    // and last the light adapter inside the parent. A covers x 10 to 29 and B x 60 to 79, both y
    // 10 to 29. A failed ASSERT here keeps the test body from running on half a fixture.
    void SetUp() override
    {
        m_system.RegisterWindowClass(W::WindowClass{kAdapterParentClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kAdapterParentClass;
        info.style = W::WS_VISIBLE;
        info.width = 200;
        info.height = 150;
        m_top = m_system.CreateWindow(info);
        m_parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_parent, nullptr);
        // With the root refusing the mouse, a point outside both children, such as (45, 40), hits
        // nothing at all. Several tests need such a spot.
        m_root.SetMouseSensitive(false);
        m_a.SetPosition(C2DPoint(10, 10));
        m_b.SetPosition(C2DPoint(60, 10));
        m_root.AddChild(&m_a, false, nullptr);
        m_root.AddChild(&m_b, false, nullptr);
        m_adapter = std::make_unique<CLightWidgetAdapter>(&m_root, false);
        ASSERT_TRUE(m_adapter->Create(*m_parent));
        m_window = m_adapter->GetNativeHandle();
    }
    void TearDown() override
    {
        // The adapter goes while its tree still exists. The children are taken out next because
        // m_a and m_b, declared after m_root, are destroyed before it.
        m_adapter.reset();
        m_root.RemoveAllChildren();
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        // Messages left in the shared queue would otherwise reach the next test.
        Pump();
        m_system.UnregisterWindowClass(kAdapterParentClass);
    }
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }
    // Addresses m_window directly, whatever window lies under the point, so the effect can be
    // checked right after the call. x and y are client coordinates: (15, 15) reaches A as (5, 5).
    void Send(W::MessageId message, W::WParam buttons, int x, int y)
    {
        m_system.Send(m_window, message, buttons, PointParameter(x, y));
    }
    // For messages whose point is in screen coordinates, such as WM_NCHITTEST and WM_MOUSEWHEEL.
    W::LParam ScreenPoint(int x, int y)
    {
        const C2DPoint screen = Orvex::GUI::ClientToScreenPoint(m_window, C2DPoint(x, y));
        return PointParameter(screen.x, screen.y);
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    W::WindowHandle m_window;
    Orvex::GUI::CWidgetBase* m_parent = nullptr;
    // The logs come before the widgets, which keep references to them, since members are destroyed
    // in reverse order.
    Log m_logA;
    Log m_logB;
    CFillWidget m_root{C2DSize(100, 50)};
    CLoggingWidget m_a{m_logA, C2DSize(20, 20)};
    CLoggingWidget m_b{m_logB, C2DSize(20, 20)};
    std::unique_ptr<CLightWidgetAdapter> m_adapter;
};

TEST_F(LightWidgetAdapterTest, PressedWidgetFollowsThePointerOutAndAloneGetsTheClick)
{
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    EXPECT_EQ(m_logA, (Log{"enter", "down"}));
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), &m_a);
    m_logA.clear();

    // x = 40 is past A's last column, 29, so A gets a leave; as holder of the capture it still
    // gets the move and the drag of both steps.
    Send(W::WM_MOUSEMOVE, W::MK_LBUTTON, 40, 15);
    Send(W::WM_MOUSEMOVE, W::MK_LBUTTON, 65, 15);
    // The release lies over B, but up and click go to A: the capture decides, not the point.
    Send(W::WM_LBUTTONUP, 0, 65, 15);
    EXPECT_EQ(m_logA, (Log{"leave", "move", "drag", "move", "drag", "up", "click"}));
    // Positions in A's coordinates, outside it too.
    EXPECT_EQ(m_a.handler.positions.back(), C2DPoint(55, 5));
    EXPECT_TRUE(m_logB.empty());
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), nullptr);
}

TEST_F(LightWidgetAdapterTest, PressOnEmptyAreaClearsTheCaptureAndTheReleaseMakesNoClick)
{
    // A full click on A comes first, so that anything left over from that press would show as a
    // click on the later release.
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    Send(W::WM_LBUTTONUP, 0, 15, 15);
    m_logA.clear();
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 45, 40);
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), nullptr);
    // Without a capture, A gets the up alone. Neither leave nor enter is expected, so these two
    // button messages leave the hover as it was.
    Send(W::WM_LBUTTONUP, 0, 15, 15);
    EXPECT_EQ(m_logA, (Log{"up"}));
}

TEST_F(LightWidgetAdapterTest, CaptureStaysWhileAnotherButtonIsHeld)
{
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    Send(W::WM_RBUTTONDOWN, W::MK_LBUTTON | W::MK_RBUTTON, 15, 15);
    // wParam names the buttons still down after the event. The left release carries MK_RBUTTON and
    // keeps the capture; the right release carries 0 and ends it. Each button makes its own click.
    Send(W::WM_LBUTTONUP, W::MK_RBUTTON, 15, 15);
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), &m_a);
    Send(W::WM_RBUTTONUP, 0, 15, 15);
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), nullptr);
    EXPECT_EQ(m_logA, (Log{"enter", "down", "rdown", "up", "click", "rup", "rclick"}));
}

TEST_F(LightWidgetAdapterTest, DisabledWidgetTakesNoNewPressButKeepsACaptureItHas)
{
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    // Disabled in mid-press: A took the capture while enabled, so the rest of the gesture, click
    // included, still reaches it.
    m_a.SetEnabled(false);
    m_logA.clear();
    Send(W::WM_MOUSEMOVE, W::MK_LBUTTON, 16, 15);
    Send(W::WM_LBUTTONUP, 0, 16, 15);
    EXPECT_EQ(m_logA, (Log{"move", "drag", "up", "click"}));

    m_logA.clear();
    // The same point now finds no taker, as A is disabled and the root behind it refuses the
    // mouse, so no capture starts.
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    Send(W::WM_LBUTTONUP, 0, 15, 15);
    EXPECT_TRUE(m_logA.empty());
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), nullptr);
}

TEST_F(LightWidgetAdapterTest, EventsReachNestedWidgetsInTheirOwnCoordinates)
{
    Log inner;
    CLoggingWidget nested(inner, C2DSize(10, 10));
    // In the window this widget starts at (10 + 2, 10 + 3) = (12, 13) and ends at (21, 22). The
    // point (15, 15) is therefore (3, 2) to it, and (17, 16) is (5, 3).
    nested.SetPosition(C2DPoint(2, 3));
    m_a.AddChild(&nested, false, nullptr);
    Send(W::WM_MOUSEMOVE, 0, 15, 15);
    Send(W::WM_MOUSEHOVER, 0, 16, 15);
    Send(W::WM_LBUTTONDBLCLK, W::MK_LBUTTON, 16, 16);
    Send(W::WM_RBUTTONDBLCLK, W::MK_RBUTTON, 17, 16);
    // The window's own enter comes first, then the move itself.
    EXPECT_EQ(inner, (Log{"enter", "move", "hover", "double", "rdouble"}));
    EXPECT_EQ(nested.handler.positions, (std::vector<C2DPoint>{C2DPoint(3, 2), C2DPoint(3, 2), C2DPoint(4, 2),
                                                               C2DPoint(4, 3), C2DPoint(5, 3)}));
    // Out of the nested widget into its parent: leave, then enter A.
    Send(W::WM_MOUSEMOVE, 0, 25, 25);
    EXPECT_EQ(inner.back(), "leave");
    // One enter is all A has logged since the start: it got nothing while the pointer was over its
    // child, and the crossing move is not passed on as a move.
    EXPECT_EQ(m_logA, (Log{"enter"}));
    // nested is a local, while m_a lives on in the fixture and must not keep a pointer to it.
    m_a.RemoveChild(&nested);
}

// Routing runs on every pointer move: once the pointer is in, moving it
// (within a widget and across nested ones) allocates nothing, however many
// siblings the search goes through. The moves go to the adapter's mouse
// target, as the window's procedure hands them on.
TEST_F(LightWidgetAdapterTest, PointerMovesOverANestedTreeAllocateNothing)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CFillWidget panel(C2DSize(100, 50));
    m_root.AddChild(&panel, false, nullptr);
    std::vector<std::unique_ptr<CFillWidget>> layers;
    ILightWidget* parent = &panel;
    for (int depth = 0; depth < 4; ++depth)
    {
        // Each layer sits at (2, 2) in the one before and shrinks by 10 x 5, from 80 x 40 to 50 x
        // 25. The last one starts at (8, 8) in the window and ends at x = 57.
        auto inner = std::make_unique<CFillWidget>(C2DSize(80 - 10 * depth, 40 - 5 * depth));
        inner->SetPosition(C2DPoint(2, 2));
        parent->AddChild(inner.get(), false, nullptr);
        // Siblings above it that refuse the pointer: searched, never hit.
        for (int sibling = 0; sibling < 3; ++sibling)
        {
            auto refusing = std::make_unique<CFillWidget>(C2DSize(60, 30));
            refusing->SetMouseSensitive(false);
            parent->AddChild(refusing.get(), false, nullptr);
            layers.push_back(std::move(refusing));
        }
        parent = inner.get();
        layers.push_back(std::move(inner));
    }
    const ILightWidget* const deepest = parent;
    // Kept out of the count: the first move brings the pointer in, the second crosses into another
    // layer.
    Send(W::WM_MOUSEMOVE, 0, 20, 20);
    Send(W::WM_MOUSEMOVE, 0, 60, 20);
    long allocations = 0;
    {
        OrvexTest::CScopedAllocationCounter count;
        // The sweep crosses the four layers and the panel: the deepest up to x = 57, the outer
        // ones from 58, 66 and 74, and the panel alone from 82.
        for (int x = 10; x < 90; ++x)
        {
            Orvex::GUI::CWin32NativeEvent native(m_window, W::WM_MOUSEMOVE, 0, PointParameter(x, 12 + x % 5));
            m_adapter->GetMouseTarget().OnMouseMove(Orvex::GUI::CWin32MouseEvent(native));
        }
        // Read before the EXPECT macros run, so that their own allocations do not count.
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(CLightWidgetAdapter::FindLightWidgetAt(m_root, C2DPoint(20, 20)), deepest);
    EXPECT_TRUE(panel.IsMouseOver());
    m_root.RemoveChild(&panel);
    // layers is declared after panel and destroyed before it, so the panel has to drop its
    // children first.
    panel.RemoveAllChildren();
}

TEST_F(LightWidgetAdapterTest, RemovingAllLightWidgetsForgetsFocusAndHover)
{
    Send(W::WM_MOUSEMOVE, 0, 15, 15);
    m_a.SetFocus(true);
    ASSERT_EQ(m_adapter->GetInputManager().GetFocusWidget(), &m_a);
    m_adapter->RemoveAllLightWidgets();
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), nullptr);
    EXPECT_FALSE(m_a.HasFocus());
    EXPECT_EQ(m_a.GetParentLightWidget(), nullptr);
    // Cleared so that only what arrives after the removal counts: A's old area must no longer
    // react.
    m_logA.clear();
    Send(W::WM_MOUSEMOVE, 0, 16, 15);
    EXPECT_TRUE(m_logA.empty());
}

TEST_F(LightWidgetAdapterTest, FocusMovesFromOneWidgetToTheOtherAndLeavesWithTheWindow)
{
    Log log;
    CFocusLogger a(log, m_a, "A");
    CFocusLogger b(log, m_b, "B");
    m_a.SetFocus(true);
    EXPECT_TRUE(m_adapter->HasFocus());
    m_b.SetFocus(true);
    // The order matters: the old widget loses the focus before the new one is told.
    EXPECT_EQ(log, (Log{"A +focus", "A -focus", "B +focus"}));
    EXPECT_EQ(m_b.GetStateValue().GetValue(), Orvex::GUI::IWidgetBase::kWidgetStateFocused);

    log.clear();
    // When the window loses the focus, the light focus is dropped, not kept for later.
    m_system.SetFocus(m_top);
    EXPECT_EQ(log, (Log{"B -focus"}));
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), nullptr);
}

TEST_F(LightWidgetAdapterTest, PressOnAWidgetWithoutFocusGivesItToTheFocusableOneBelow)
{
    // A takes the press but not the focus, which goes to the root behind it; the root is made
    // sensitive for this.
    m_a.SetAcceptFocus(false);
    m_root.SetMouseSensitive(true);
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), &m_root);

    // Nothing focusable under the pointer: the focus stays.
    m_root.SetAcceptFocus(false);
    m_b.SetFocus(true);
    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 15, 15);
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), &m_b);
}

TEST_F(LightWidgetAdapterTest, KeysAndWheelGoToTheFocusWidgetOrAreNotTaken)
{
    class CAllKeys final : public Orvex::GUI::IKeyEventFilter
    {
    public:
        bool Accepts(const Orvex::GUI::IKeyEvent&) override { return true; }
    } filter;
    int keys = 0;
    std::function<void(const Orvex::GUI::IKeyEvent&)> count = [&](const Orvex::GUI::IKeyEvent&) { ++keys; };
    CCallArgCommand<const Orvex::GUI::IKeyEvent&, std::function<void(const Orvex::GUI::IKeyEvent&)>> handler(count);
    m_a.GetKeyDownEvent(&filter).Connect(handler);

    // The window has the focus but no light widget does, so the key must not reach A.
    m_system.SetFocus(m_window);
    m_system.Send(m_window, W::WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(keys, 0);
    m_a.SetFocus(true);
    m_system.Send(m_window, W::WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(keys, 1);
    // handler and filter are locals, so the connection is cut through the same filter it was made
    // with.
    m_a.GetKeyDownEvent(&filter).DisconnectAll(&handler);

    int wheels = 0;
    std::function<void(const Orvex::GUI::IMouseWheelEvent&)> countWheel = [&](const Orvex::GUI::IMouseWheelEvent&) {
        ++wheels;
    };
    CCallArgCommand<const Orvex::GUI::IMouseWheelEvent&, std::function<void(const Orvex::GUI::IMouseWheelEvent&)>>
        wheelHandler(countWheel);
    m_a.GetMouseWheelEvent().Connect(wheelHandler);
    // The pointer is over B, but A has the focus and gets the wheel. The high word of wParam
    // carries the delta.
    m_system.Send(m_window, W::WM_MOUSEWHEEL, static_cast<W::WParam>(120) << 16, ScreenPoint(65, 15));
    EXPECT_EQ(wheels, 1);
}

TEST_F(LightWidgetAdapterTest, RemovingTheFocusedWidgetKillsItsFocusButCaptureAndHoverGoSilently)
{
    Log log;
    CFocusLogger a(log, m_a, "A");
    m_a.SetFocus(true);
    log.clear();
    m_root.RemoveChild(&m_a);
    EXPECT_EQ(log, (Log{"A -focus"}));
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), nullptr);

    Send(W::WM_LBUTTONDOWN, W::MK_LBUTTON, 65, 15);
    ASSERT_EQ(m_adapter->GetInputManager().GetMouseCapture(), &m_b);
    m_logB.clear();
    // B holds the capture here. Its removal logs neither leave nor up, and the move and release
    // that follow at its old place must not reach it.
    m_root.RemoveChild(&m_b);
    EXPECT_TRUE(m_logB.empty());
    EXPECT_EQ(m_adapter->GetInputManager().GetMouseCapture(), nullptr);
    Send(W::WM_MOUSEMOVE, W::MK_LBUTTON, 66, 15);
    Send(W::WM_LBUTTONUP, 0, 66, 15);
    EXPECT_TRUE(m_logB.empty());
}

TEST_F(LightWidgetAdapterTest, TopmostChildWinsAndFallsThroughWhereItRefuses)
{
    CFillWidget bottom(C2DSize(30, 30));
    CFillWidget top(C2DSize(30, 30));
    top.SetPosition(C2DPoint(10, 0));
    // This is in top's own coordinates: top takes x 10 to 19 of the root and refuses 20 to 39,
    // although they lie inside it.
    top.Fill().hitBelowX = 10;
    m_root.AddChild(&bottom, false, nullptr);
    m_root.AddChild(&top, false, nullptr);
    struct Row
    {
        const char* name;
        std::function<void()> change;
        C2DPoint point;
        ILightWidget* expected;
    };
    // The rows share state and must run in this order: the last two each undo the change before
    // them. Edges are half-open, so bottom takes 29 but not 30. At (29, 29) top sees x = 19 and
    // refuses, and bottom wins over A because it was added later. nullptr means no hit, as the
    // root itself takes no mouse.
    const std::vector<Row> rows = {
        {"overlap", [] {}, {15, 5}, &top},
        {"top's hit test fails", [] {}, {25, 5}, &bottom},
        {"left column of top", [] {}, {10, 5}, &top},
        {"first pixel of bottom", [] {}, {0, 0}, &bottom},
        {"top row of bottom", [] {}, {5, 0}, &bottom},
        {"last pixel of bottom", [] {}, {29, 29}, &bottom},
        {"past the right edge of bottom", [] {}, {30, 5}, nullptr},
        {"past the bottom edges", [] {}, {15, 30}, nullptr},
        {"top disabled", [&] { top.SetEnabled(false); }, {15, 5}, &bottom},
        {"top insensitive", [&] { top.SetEnabled(true), top.SetMouseSensitive(false); }, {15, 5}, &bottom},
        {"top hidden", [&] { top.SetMouseSensitive(true), top.Show(false); }, {15, 5}, &bottom},
    };
    for (const Row& row : rows)
    {
        row.change();
        EXPECT_EQ(CLightWidgetAdapter::FindLightWidgetAt(m_root, row.point), row.expected) << row.name;
    }

    // A disabled widget does not hide its children.
    top.Show(true);
    top.SetEnabled(false);
    CFillWidget inner(C2DSize(5, 5));
    top.AddChild(&inner, false, nullptr);
    // (12, 2) is (2, 2) in top, inside the 5 x 5 inner widget.
    EXPECT_EQ(CLightWidgetAdapter::FindLightWidgetAt(m_root, C2DPoint(12, 2)), &inner);
    top.RemoveAllChildren();
    m_root.RemoveChild(&top);
    m_root.RemoveChild(&bottom);
}

TEST_F(LightWidgetAdapterTest, WindowIsTransparentToTheMouseWhereNoLightWidgetIsHit)
{
    EXPECT_NE(m_system.Send(m_window, W::WM_NCHITTEST, 0, ScreenPoint(15, 15)), W::HTTRANSPARENT);
    // HTTRANSPARENT makes the window system look for another window under the point.
    EXPECT_EQ(m_system.Send(m_window, W::WM_NCHITTEST, 0, ScreenPoint(45, 40)), W::HTTRANSPARENT);

    // The adapter's own flag off: still sensitive while a light widget is.
    m_adapter->SetMouseSensitive(false);
    EXPECT_FALSE(m_root.IsMouseSensitive());
    EXPECT_TRUE(m_adapter->IsMouseSensitive());
    EXPECT_NE(m_system.Send(m_window, W::WM_NCHITTEST, 0, ScreenPoint(15, 15)), W::HTTRANSPARENT);
    // The root refuses the mouse too, so the adapter's answer rests on A and B and turns false
    // once both refuse.
    m_a.SetMouseSensitive(false);
    m_b.SetMouseSensitive(false);
    EXPECT_FALSE(m_adapter->IsMouseSensitive());
}

TEST_F(LightWidgetAdapterTest, SizeAndEnabledStateFollowBothWays)
{
    EXPECT_EQ(m_adapter->GetSize(), C2DSize(100, 50));
    m_root.SetSize(C2DSize(120, 60));
    EXPECT_EQ(m_adapter->GetSize(), C2DSize(120, 60));
    EXPECT_EQ(m_adapter->GetClientSize(), C2DSize(120, 60));

    // Now the window changes and the root has to follow. SWP_NOMOVE makes the two zeros before the
    // size meaningless.
    m_system.SetWindowPos(m_window, W::WindowHandle(), 0, 0, 80, 40, W::SWP_NOMOVE | W::SWP_NOZORDER);
    EXPECT_EQ(m_root.GetSize(), C2DSize(80, 40));

    m_root.SetEnabled(false);
    EXPECT_FALSE(m_system.IsWindowEnabled(m_window));
    m_system.EnableWindow(m_window, true);
    EXPECT_TRUE(m_root.IsEnabled());
}

TEST_F(LightWidgetAdapterTest, DestroyedAdapterLeavesABorrowedRootAliveAndDetached)
{
    m_a.SetFocus(true);
    // The root is a fixture member and outlives the adapter, so it must not refer to it
    // afterwards. With no window to measure from, its screen position is the origin.
    m_adapter.reset();
    EXPECT_EQ(m_root.GetParentWidget(), nullptr);
    EXPECT_EQ(m_root.GetInputManager(), nullptr);
    EXPECT_FALSE(m_a.HasFocus());
    EXPECT_EQ(m_root.GetScreenPosition(), C2DPoint(0, 0));
}

TEST_F(LightWidgetAdapterTest, FirstFocusRequestFocusesTheAutoFocusWidgetOnlyInAnActiveWindowUnderThePointer)
{
    m_b.SetAutoFocus(true);
    // An empty handle leaves no window active, so the pointer coming in must not set a focus.
    m_system.SetActiveWindow(W::WindowHandle());
    const C2DPoint screen = Orvex::GUI::ClientToScreenPoint(m_window, C2DPoint(65, 15));
    m_system.InputPointerMove(W::Point{screen.x, screen.y}, 1);
    Pump();
    ASSERT_TRUE(m_adapter->IsMouseOver());
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), nullptr);

    m_system.SetActiveWindow(m_top);
    // The request comes first and the SetMouseOver after it settles the matter: false leaves the
    // focus empty, true in the next block gives it to B.
    m_adapter->GetInputManager().RequestAutoFocus();
    m_adapter->SetMouseOver(false);
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), nullptr);

    m_adapter->GetInputManager().RequestAutoFocus();
    m_adapter->SetMouseOver(true);
    EXPECT_EQ(m_adapter->GetInputManager().GetFocusWidget(), &m_b);
}

TEST_F(LightWidgetAdapterTest, DragAndDropRegistrationsOfTheTreeAreCounted)
{
    CAcceptingDropTarget target({"files", "text"});
    CAcceptingDragSource source;
    m_a.AddDropTarget(&target);
    m_a.AddDragSource(&source);
    CLightWidgetAdapter::CInputManager& manager = m_adapter->GetInputManager();
    EXPECT_EQ(manager.GetDragSourceCount(), 1);
    // Counted per type, not per target: one target with two types makes 2.
    EXPECT_EQ(manager.GetDropTargetCount(), 2);
    // Reordering must not register A again, so "text" stays at 1. The source offers "text" too,
    // but does not count as a drop type.
    for (int i = 0; i < 3; ++i)
        m_a.BringToFront();
    EXPECT_EQ(manager.GetDropTypeCount("text"), 1);
    m_root.RemoveChild(&m_a);
    EXPECT_EQ(manager.GetDragSourceCount(), 0);
    EXPECT_EQ(manager.GetDropTargetCount(), 0);
    EXPECT_EQ(manager.GetDropTypeCount("files"), 0);
    m_a.RemoveDropTarget(&target);
    m_a.RemoveDragSource(&source);
}

TEST_F(LightWidgetAdapterTest, PaintingDrawsTheTreeIntoTheWindow)
{
    m_root.Fill().draws = 0;
    m_system.UpdateWindow(m_window);
    // The first paint may draw more than once; the repaint below must draw A exactly once more.
    EXPECT_GE(m_root.Fill().draws, 1);
    const int before = m_a.Fill().draws;
    m_a.InvalidateAll();
    EXPECT_TRUE(m_adapter->HasPendingArea());
    // A's position and size in the window: invalidating a child marks its own area, not the whole
    // window.
    EXPECT_EQ(m_adapter->GetPendingBounds(), C2DRectangle(10, 10, 20, 20));
    m_system.UpdateWindow(m_window);
    EXPECT_EQ(m_a.Fill().draws, before + 1);
}

} // namespace
} // namespace OrvexTest
