/*
 * Drives drag and drop between two child widgets with injected pointer and key input and compares
 * what the sources and targets record. Press, Move, Release and Key queue input in the window
 * system, and Pump dispatches it. The move that starts a drag runs a nested loop which consumes
 * further input, so a test queues the rest of the gesture before pumping. The recording doubles
 * write into one shared log, which exposes the order of calls across both sides. The window system
 * instance outlives each test, so TearDown has to undo held keys, windows, the class and the
 * metrics. The last test needs no window and checks how a mouse event decodes key state bits.
 */
#include "Orvex/GUI/CWin32DragDropHelper.h"

#include "DragDropDoubles.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CDragDropMouseEvent.h"
#include "Orvex/GUI/CDragDropSourceBase.h"
#include "Orvex/GUI/CDragDropTargetBase.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace W = Platform::Windowing;
using namespace Orvex::GUI;
using namespace DragDropDoubles;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;

constexpr const char* kTopClass = "HalvaneDragDropTestWindow";

// The log without the feedback calls, which come on every step of the loop.
Log WithoutFeedback(const Log& log)
{
    Log kept;
    for (const std::string& entry : log)
    {
        // Matches by substring, so feedback entries go whatever source prefix or operation number
        // they carry; the order of the other entries is kept.
        if (entry.find("OnDragFeedback") == std::string::npos)
            kept.push_back(entry);
    }
    return kept;
}

// Appends the target's operation at the moment the event fires, so a test gets the sequence of
// changes and not just the final value. It holds references, so it must be disconnected before the
// target or the vector goes.
class CRecordOperation final : public Orvex::Core::ICommand
{
public:
    CRecordOperation(CDragDropTargetBase& target, std::vector<DragDropOperation>& operations)
        : m_target(target), m_operations(operations)
    {
    }
    void Execute() override { m_operations.push_back(m_target.GetOperation()); }

private:
    CDragDropTargetBase& m_target;
    std::vector<DragDropOperation>& m_operations;
};

// A top-level window holding two framework widgets side by side: P at
// (0, 0) and Q at (60, 0), 50 x 50 each, with the drag metric at 4 pixels.
class WidgetDragDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_system.RegisterWindowClass(W::WindowClass{kTopClass, &W::WindowSystem::DefaultProcedure});
        // Placed away from the screen origin, so that client and screen coordinates differ and a
        // missing conversion shows up.
        W::WindowCreateInfo info;
        info.className = kTopClass;
        info.style = W::WS_VISIBLE;
        info.x = 100;
        info.y = 100;
        info.width = 200;
        info.height = 100;
        m_top = m_system.CreateWindow(info);
        CWidgetBase* parent = GetWidgetAdapter(m_top);
        ASSERT_NE(parent, nullptr);
        for (auto [widget, x] : {std::pair<CWidget*, int>{&m_p, 0}, {&m_q, 60}})
        {
            widget->SetPosition(C2DPoint(x, 0));
            widget->SetSize(Orvex::Core::C2DSize(50, 50));
            ASSERT_TRUE(widget->CreateChild(*parent, false, false, 0));
        }
        // Keys go to the focus window: the drag loop sees Escape there.
        m_system.SetFocus(m_top);
        SetDragMetric(4);
        // The source covers x from 0 to 25 of its widget: presses at x = 10 hit it, and the press
        // at x = 30 in PressOutsideEverySourceArmsNothing misses it.
        m_source.left = 0;
        m_source.right = 25;
    }

    void TearDown() override
    {
        // A negative state means the key is down. A test that stopped halfway can leave the button
        // or a key held, and that state would carry over into the next test through the shared
        // window system. The release point lies far outside the windows, so it drops on none of
        // them.
        if (m_system.GetAsyncKeyState(W::VK_LBUTTON) < 0)
            m_system.InputPointerButton(W::Point{-5000, -5000}, W::PointerButton::Left, false, 0);
        for (const W::VirtualKey key : {W::VK_CONTROL, W::VK_ESCAPE})
        {
            if (m_system.GetAsyncKeyState(key) < 0)
                Key(key, false);
        }
        // Input goes out while the widgets still exist; the second pump below clears what their
        // destruction posted. The class is unregistered last, once no window uses it.
        Pump();
        m_p.DestroyNative();
        m_q.DestroyNative();
        // googletest runs TearDown even when an assertion ended SetUp early, so the top window may
        // not exist here.
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kTopClass);
        // The metrics belong to the shared backend, and the override would otherwise reach later
        // tests.
        if (auto* headless = dynamic_cast<W::HeadlessBackend*>(m_system.Backend()))
            headless->ClearSystemMetrics();
    }

    // Sets both axes, because the threshold cases move horizontally and vertically. The value is
    // looked up when a drag is judged, so it can change between gestures of one test.
    void SetDragMetric(int pixels)
    {
        auto* headless = dynamic_cast<W::HeadlessBackend*>(m_system.Backend());
        ASSERT_NE(headless, nullptr);
        headless->SetSystemMetric(W::SM_CXDRAG, pixels);
        headless->SetSystemMetric(W::SM_CYDRAG, pixels);
    }

    // Dispatches until the queue is empty. A drag runs inside one of these Dispatch calls, so when
    // Pump returns, the drag has ended as well.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    W::Point Screen(CWidget& widget, C2DPoint point)
    {
        const C2DPoint screen = ClientToScreenPoint(widget.GetNativeHandle(), point);
        return W::Point{screen.x, screen.y};
    }
    // The ASSERT in these helpers leaves just the helper: the failure is recorded, but the calling
    // test goes on with its next step.
    void Press(CWidget& widget, C2DPoint point)
    {
        ASSERT_TRUE(m_system.InputPointerButton(Screen(widget, point), W::PointerButton::Left, true, 0));
    }
    void Move(CWidget& widget, C2DPoint point) { ASSERT_TRUE(m_system.InputPointerMove(Screen(widget, point), 0)); }
    void Release(CWidget& widget, C2DPoint point)
    {
        ASSERT_TRUE(m_system.InputPointerButton(Screen(widget, point), W::PointerButton::Left, false, 0));
    }
    void Key(W::VirtualKey key, bool down)
    {
        W::KeyInput input;
        input.key = key;
        input.down = down;
        m_system.InputKey(input);
    }
    // Looks for a drop target at a point inside the widget and also compares the window that owns
    // it, so a registration on another window, such as the parent, does not count.
    bool Registered(CWidget& widget)
    {
        W::WindowHandle window;
        return W::DropTargetAt(Screen(widget, C2DPoint(5, 5)), &window) != nullptr &&
               window == widget.GetNativeHandle();
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    CWidget m_p;
    CWidget m_q;
    // Declared before the source and the target, which keep writing to it: members are built in
    // this order and destroyed in reverse.
    Log m_log;
    CRecordingSource m_source{m_log, "P", kDragDropCopy | kDragDropMove};
    CRecordingTarget m_target{m_log, "Q"};
};

// One gesture from a press at (10, 10) to the given point, and whether it must start a drag under
// that metric.
struct ThresholdCase
{
    int metric;
    C2DPoint to;
    bool starts;
};

TEST_F(WidgetDragDropTest, DragStartsOncePastHalfTheDragMetric)
{
    // The distance on one axis must exceed half the metric. With metric 4 the limit is 2: x = 12
    // is 2 away and does not start, x = 13 is 3 away and does. (8, 12) is 2 away on both axes, and
    // the two are not added up. With metric 6 the limit is 3, so x = 13 is no longer enough and x
    // = 14 is.
    const ThresholdCase cases[] = {
        {4, {12, 10}, false}, {4, {13, 10}, true}, {4, {10, 7}, true},
        {4, {8, 12}, false},  {6, {13, 10}, false}, {6, {14, 10}, true},
    };
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    for (const ThresholdCase& row : cases)
    {
        m_log.clear();
        SetDragMetric(row.metric);
        Press(m_p, {10, 10});
        Pump();
        // The press merely arms the source; BeginDrag waits for a move that is far enough.
        ASSERT_EQ(&m_source, m_p.GetDragDropHelper().GetPendingSource());
        Move(m_p, row.to);
        Release(m_p, row.to);
        Pump();
        // No target lies under the release, so a drag that did start ends with operation 0. The
        // pending source must be cleared in both outcomes, or the next row would begin already
        // armed.
        EXPECT_EQ(row.starts ? (Log{"P.BeginDrag", "P.EndDrag 0"}) : Log{}, WithoutFeedback(m_log))
            << "metric " << row.metric << " to " << row.to.x << "," << row.to.y;
        EXPECT_EQ(nullptr, m_p.GetDragDropHelper().GetPendingSource());
    }
}

TEST_F(WidgetDragDropTest, PressOutsideEverySourceArmsNothing)
{
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    Press(m_p, {30, 10});
    Pump();
    EXPECT_EQ(nullptr, m_p.GetDragDropHelper().GetPendingSource());
    // Moves 15 pixels, well past the limit of 2, so the empty log is due to the missed source and
    // not to the threshold.
    Move(m_p, {45, 10});
    Release(m_p, {45, 10});
    Pump();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(WidgetDragDropTest, EscapeEndsTheDragWithNothing)
{
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    ASSERT_TRUE(m_q.AddDropTarget(&m_target));
    Press(m_p, {10, 10});
    Move(m_p, {20, 10});
    Move(m_q, {10, 10});
    Key(W::VK_ESCAPE, true);
    Pump();
    // Cancelling over Q gives it a DragLeave in place of a Drop, and the source hears of the end
    // after the target has been left.
    EXPECT_EQ((Log{"P.BeginDrag", "Q.DragEnter", "P.WriteData text", "Q.DragLeave", "P.EndDrag 0"}),
              WithoutFeedback(m_log));
    // Searched in the unfiltered log, since WithoutFeedback would have removed this entry.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "P.OnDragFeedback 1"), m_log.end());
    EXPECT_FALSE(m_p.GetDragDropHelper().IsDragging());
}

TEST_F(WidgetDragDropTest, DropHandsTheSourcesDataToTheTargetUnderTheRelease)
{
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    ASSERT_TRUE(m_q.AddDropTarget(&m_target));
    Press(m_p, {10, 10});
    Move(m_p, {20, 10});
    Move(m_q, {7, 9});
    Release(m_q, {7, 9});
    Pump();
    ASSERT_FALSE(m_log.empty());
    // Checks the two ends of the log and that Q.Drop occurs, which leaves open how many steps the
    // loop reports in between.
    EXPECT_EQ("P.BeginDrag", m_log.front());
    EXPECT_EQ("P.EndDrag 1", m_log.back());
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "Q.Drop"), m_log.end());
    EXPECT_EQ("P:text", m_target.lastData);
    // Q starts at x = 60 in its parent, so a point left in the parent's coordinates would read
    // (67, 9).
    EXPECT_EQ(C2DPoint(7, 9), m_target.lastPosition) << "targets see the point in their own window";
}

TEST_F(WidgetDragDropTest, ControlPicksCopyUntilItIsReleased)
{
    // Uses the framework's own source and target classes here, because choosing the operation from
    // the keys is their work; the doubles just supply and receive the "text" data.
    CDragDropSourceBase source;
    CRecordingProvider provider(m_log, "provider", {"text"});
    source.AddDataProvider(&provider);
    CDragDropTargetBase target;
    CRecordingReceiver receiver(m_log, "receiver", "text");
    target.AddDataReceiver(&receiver, kDragDropCopy | kDragDropMove);
    ASSERT_TRUE(m_p.AddDragSource(&source));
    ASSERT_TRUE(m_q.AddDropTarget(&target));
    std::vector<DragDropOperation> offered;
    CRecordOperation record(target, offered);
    target.GetOperationChangedEvent().Connect(record);

    Press(m_p, {10, 10});
    Key(W::VK_CONTROL, true);
    Move(m_p, {20, 10});
    Move(m_q, {10, 10});
    // The target is entered with Control down, which gives copy. The key goes up while the pointer
    // stays over Q, and the one-pixel move gives the loop a further step there, which gives move.
    // The drop then resets the operation to none.
    Key(W::VK_CONTROL, false);
    Move(m_q, {11, 10});
    Release(m_q, {11, 10});
    Pump();
    EXPECT_EQ((std::vector<DragDropOperation>{kDragDropCopy, kDragDropMove, kDragDropNone}), offered);
    EXPECT_TRUE(receiver.received);
    EXPECT_FALSE(source.IsActive());
    // The command is destroyed before the target, being declared later, so the event must let go
    // of it first.
    target.GetOperationChangedEvent().DisconnectAll(&record);
}

TEST_F(WidgetDragDropTest, WindowIsRegisteredExactlyWhileItHasTargets)
{
    CRecordingTarget other(m_log, "other");
    EXPECT_FALSE(Registered(m_q));
    ASSERT_TRUE(m_q.AddDropTarget(&m_target));
    ASSERT_TRUE(m_q.AddDropTarget(&other));
    EXPECT_TRUE(Registered(m_q));
    EXPECT_TRUE(m_q.RemoveDropTarget(&m_target));
    // One target is left, so the window stays registered; removing the last one ends the
    // registration. A repeated removal reports false and changes nothing.
    EXPECT_TRUE(Registered(m_q));
    EXPECT_TRUE(m_q.RemoveDropTarget(&other));
    EXPECT_FALSE(Registered(m_q));
    EXPECT_FALSE(m_q.RemoveDropTarget(&other));
    ASSERT_TRUE(m_q.AddDropTarget(&other));
    EXPECT_TRUE(Registered(m_q));
    // The widget still has a target at this point, so the registration has to end with the window
    // and not through a removal.
    m_q.DestroyNative();
    Pump();
    EXPECT_FALSE(m_q.GetDragDropHelper().IsDropTargetRegistered());
}

TEST_F(WidgetDragDropTest, RefusedDropEndsWithNothingAndRunsNoMoveCommand)
{
    CDragDropSourceBase source;
    CRecordingProvider provider(m_log, "provider", {"text"});
    source.AddDataProvider(&provider);
    CLogCommand moved(m_log, "moved");
    source.AddMoveCommand(&moved);
    CDragDropTargetBase target;
    // The last argument makes the receiver refuse the data. The drop still reaches it once, but
    // the drag then counts as having moved nothing, so the source must not run its move command.
    CRecordingReceiver receiver(m_log, "receiver", "text", false);
    target.AddDataReceiver(&receiver, kDragDropMove);
    ASSERT_TRUE(m_p.AddDragSource(&source));
    ASSERT_TRUE(m_q.AddDropTarget(&target));
    CCountingCommand ended;
    source.GetActiveChangedEvent().Connect(ended);

    Press(m_p, {10, 10});
    Move(m_p, {20, 10});
    Move(m_q, {10, 10});
    Release(m_q, {10, 10});
    Pump();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "receiver.Receive"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "moved"), 0);
    EXPECT_FALSE(target.IsActive());
    EXPECT_FALSE(source.IsActive());
    // One change when the source becomes active and one when the drag ends, even though the drop
    // was refused.
    EXPECT_EQ(2, ended.count);
    source.GetActiveChangedEvent().DisconnectAll(&ended);
}

TEST_F(WidgetDragDropTest, DragLoopThatCannotRunStillEndsTheDrag)
{
    // A second drag started from inside the first one: the layer runs one
    // loop per thread and refuses it.
    CRecordingSource second(m_log, "Q");
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    ASSERT_TRUE(m_q.AddDragSource(&second));
    CRecordingTarget target(m_log, "T");
    ASSERT_TRUE(m_q.AddDropTarget(&target));
    // Runs inside the first drag's loop. Press and move are handed to Q's helper directly, 20
    // pixels apart, so a second drag is due while the first still occupies the thread.
    target.onEnter = [this] {
        CWin32DragDropHelper& helper = m_q.GetDragDropHelper();
        const CDragDropMouseEvent press(m_q.GetNativeHandle(), W::MK_LBUTTON, C2DPoint(10, 10));
        ASSERT_TRUE(helper.PrepareDrag(press));
        const CDragDropMouseEvent move(m_q.GetNativeHandle(), W::MK_LBUTTON, C2DPoint(30, 10));
        // The result is true although the loop is refused: the drag did begin, and it ends at once
        // with operation 0.
        EXPECT_TRUE(helper.StartDrag(move));
    };
    Press(m_p, {10, 10});
    Move(m_p, {20, 10});
    Move(m_q, {10, 10});
    Key(W::VK_ESCAPE, true);
    Pump();
    // Q's begin and end lie nested between T's enter and leave, which shows that the first drag
    // survives the refused one and still finishes on Escape.
    EXPECT_EQ((Log{"P.BeginDrag", "T.DragEnter", "P.WriteData text", "Q.BeginDrag", "Q.EndDrag 0", "T.DragLeave",
                   "P.EndDrag 0"}),
              WithoutFeedback(m_log));
}

TEST_F(WidgetDragDropTest, TargetsAndSourcesRemovedDuringADragAreNeverCalledAgain)
{
    ASSERT_TRUE(m_p.AddDragSource(&m_source));
    ASSERT_TRUE(m_q.AddDropTarget(&m_target));
    // Both sides are removed while the loop is calling into the target, so the helpers must not
    // rely on either pointer after this call returns. The later move and release would bring
    // DragLeave, Drop or EndDrag entries if they did.
    m_target.onEnter = [this] {
        EXPECT_TRUE(m_q.RemoveDropTarget(&m_target));
        EXPECT_TRUE(m_p.RemoveDragSource(&m_source));
    };
    Press(m_p, {10, 10});
    Move(m_p, {20, 10});
    Move(m_q, {10, 10});
    Move(m_q, {12, 10});
    Release(m_q, {12, 10});
    Pump();
    // The target read the data inside its DragEnter, before the removals.
    EXPECT_EQ((Log{"P.BeginDrag", "Q.DragEnter", "P.WriteData text"}), WithoutFeedback(m_log));
    EXPECT_FALSE(Registered(m_q));
    EXPECT_FALSE(m_p.GetDragDropHelper().IsDragging());
}

struct KeyStateCase
{
    std::uint32_t keyState;
    std::vector<std::int32_t> keysDown;
    std::vector<std::int32_t> buttonsDown;
};

TEST(DragDropMouseEvent, ReadsTheLoopsKeyState)
{
    // The Alt bit reads both as the Alt key and as button 3, and MK_XBUTTON2 reads as button 3
    // too.
    const KeyStateCase cases[] = {
        {0, {}, {}},
        {W::MK_LBUTTON, {}, {0}},
        {W::MK_RBUTTON | W::MK_MBUTTON, {}, {1, 2}},
        {W::MK_SHIFT | W::MK_CONTROL, {Keys::kModifierShift, Keys::kModifierCtrl}, {}},
        {W::MK_ALT, {Keys::kModifierAlt}, {3}},
        {W::MK_XBUTTON2, {}, {3}},
    };
    for (const KeyStateCase& row : cases)
    {
        const CDragDropMouseEvent event(W::WindowHandle(), row.keyState, C2DPoint(3, 4));
        // Walks past the listed indices on purpose, so a bit that also sets an unrelated key or
        // button fails the row.
        for (std::int32_t key = 0; key < 5; ++key)
        {
            const bool down = std::find(row.keysDown.begin(), row.keysDown.end(), key) != row.keysDown.end();
            EXPECT_EQ(down, event.IsKeyDown(key)) << row.keyState << " key " << key;
        }
        for (std::int32_t button = 0; button < 5; ++button)
        {
            const bool down =
                std::find(row.buttonsDown.begin(), row.buttonsDown.end(), button) != row.buttonsDown.end();
            EXPECT_EQ(down, event.IsButtonDown(button)) << row.keyState << " button " << button;
        }
        EXPECT_EQ(C2DPoint(3, 4), event.GetPosition());
    }
}

} // namespace
