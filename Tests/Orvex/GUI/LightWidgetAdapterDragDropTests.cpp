/*
 * Checks drag and drop for light widgets, which share the one native window of their adapter. The
 * adapter's drop target and drag source take points in the adapter's coordinates, find the widget
 * under them, and pass the call on in that widget's own coordinates. They exist only while some
 * widget has a target or source registered, and the native window's registration follows the drop
 * target. Most tests call these two objects directly and compare a shared log; the last one drives
 * a whole drag with queued pointer input.
 */
#include "Orvex/GUI/CLightWidgetAdapterDragSource.h"
#include "Orvex/GUI/CLightWidgetAdapterDropTarget.h"

#include "DragDropDoubles.h"
#include "LightWidgetDoubles.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32DragDropHelper.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = Platform::Windowing;
using DragDropDoubles::CMemoryClipboard;
using DragDropDoubles::CMouseEventDouble;
using DragDropDoubles::CollectNames;
using DragDropDoubles::CRecordingSource;
using DragDropDoubles::CRecordingTarget;
using DragDropDoubles::Log;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::CLightWidgetAdapter;
using Orvex::GUI::kDragDropCopy;
using Orvex::GUI::kDragDropMove;
using Orvex::GUI::kDragDropNone;
using OrvexTest::CFillWidget;

constexpr const char* kLightTopClass = "HalvaneLightDragDropTestWindow";

// Keeps the order of what remains, so neighbouring entries can be compared without depending on
// how often feedback is given or data is written. For example, S.BeginDrag, S.WriteData text,
// P.DragEnter becomes S.BeginDrag, P.DragEnter.
Log WithoutFeedbackAndData(const Log& log)
{
    Log kept;
    for (const std::string& entry : log)
    {
        if (entry.find("OnDragFeedback") == std::string::npos && entry.find("WriteData") == std::string::npos)
            kept.push_back(entry);
    }
    return kept;
}

// A root of 200 x 100 hosting P at (10, 10) and Q at (100, 10), 50 x 50
// each, in an adapter at (0, 0) of a top-level window.
class LightWidgetAdapterDragDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class must be known before CreateWindow names it, and it goes again in TearDown, as
        // the window system is shared by all tests.
        m_system.RegisterWindowClass(W::WindowClass{kLightTopClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kLightTopClass;
        info.style = W::WS_VISIBLE;
        info.x = 50;
        info.y = 50;
        info.width = 300;
        info.height = 200;
        m_top = m_system.CreateWindow(info);
        // The adapter needs a widget as its parent, so the plain top-level window is wrapped in
        // one. A failed ASSERT here skips the test body, but TearDown still runs.
        Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(parent, nullptr);
        m_p.SetPosition(C2DPoint(10, 10));
        m_q.SetPosition(C2DPoint(100, 10));
        m_root.AddChild(&m_p, false, nullptr);
        m_root.AddChild(&m_q, false, nullptr);
        m_adapter = std::make_unique<CLightWidgetAdapter>(&m_root, false);
        ASSERT_TRUE(m_adapter->Create(*parent));
        m_system.SetFocus(m_top);
        // The two lists overlap in text on purpose: this shows whether a type survives when only
        // one of its two users goes.
        m_targetP.types = {"text"};
        m_targetQ.types = {"text", "zeta"};
    }
    void TearDown() override
    {
        // A test that stops halfway through a drag can leave the button down, which shows as a
        // negative key state. It is released far from the window so that the next test starts with
        // the button up.
        if (m_system.GetAsyncKeyState(W::VK_LBUTTON) < 0)
            m_system.InputPointerButton(W::Point{-5000, -5000}, W::PointerButton::Left, false, 0);
        Pump();
        // The adapter goes first, while the root widget and its parent window still exist. The
        // window goes before its class, with the queue emptied in between.
        m_adapter.reset();
        m_root.RemoveAllChildren();
        // The handle may be empty or stale if SetUp failed or the window is already gone.
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kLightTopClass);
    }
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }
    // Pointer input is given in screen coordinates, while the tests think in the adapter's own.
    W::Point Screen(int x, int y)
    {
        const C2DPoint screen = Orvex::GUI::ClientToScreenPoint(m_adapter->GetNativeHandle(), C2DPoint(x, y));
        return W::Point{screen.x, screen.y};
    }
    // An event that lives as long as the test.
    const CMouseEventDouble* At(int x, int y) { return &m_events.emplace_back(C2DPoint(x, y)); }
    // Null while no widget has a drop target. Tests that add or remove targets ask again each time
    // instead of keeping the pointer.
    Orvex::GUI::CLightWidgetAdapterDropTarget* DropTarget()
    {
        return m_adapter->GetInputManager().GetDropTarget();
    }
    bool WindowRegistered()
    {
        // The point (5, 5) lies in the adapter but over neither P nor Q, so this asks about the
        // window and not about a widget. The handle is compared as well, since a target found
        // there could belong to another window.
        W::WindowHandle window;
        return W::DropTargetAt(Screen(5, 5), &window) != nullptr && window == m_adapter->GetNativeHandle();
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    // Declared before the adapter, so the widgets are destroyed after it.
    CFillWidget m_root{C2DSize(200, 100)};
    CFillWidget m_p{C2DSize(50, 50)};
    CFillWidget m_q{C2DSize(50, 50)};
    std::unique_ptr<CLightWidgetAdapter> m_adapter;
    // A deque, because adding at its end leaves the earlier events where they are; the pointers
    // that At has handed out would not survive a growing vector.
    std::deque<CMouseEventDouble> m_events;
    // Declared before the two targets, which are built with it and write into it.
    Log m_log;
    CRecordingTarget m_targetP{m_log, "P"};
    CRecordingTarget m_targetQ{m_log, "Q"};
};

TEST_F(LightWidgetAdapterDragDropTest, DragMovingBetweenWidgetsLeavesOneAndEntersTheOther)
{
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    ASSERT_TRUE(m_q.AddDropTarget(&m_targetQ));
    Orvex::GUI::CLightWidgetAdapterDropTarget* target = DropTarget();
    ASSERT_NE(target, nullptr);
    CMemoryClipboard data;
    EXPECT_EQ(kDragDropCopy, target->DragEnter(&data, At(20, 20), kDragDropCopy));
    EXPECT_EQ(kDragDropCopy, target->DragOver(&data, At(21, 20), kDragDropCopy));
    // The move that crosses over makes two calls, P.DragLeave and then Q.DragEnter, and no
    // DragOver for Q. The point (110, 30) less Q's position (100, 10) gives (10, 20).
    EXPECT_EQ(kDragDropCopy, target->DragOver(&data, At(110, 30), kDragDropCopy));
    EXPECT_EQ((Log{"P.DragEnter", "P.DragOver", "P.DragLeave", "Q.DragEnter"}), m_log);
    EXPECT_EQ(C2DPoint(10, 20), m_targetQ.lastPosition) << "the widget's own coordinates";
    EXPECT_EQ(&m_q, target->GetCurrentWidget());

    // Nothing under the pointer: Q is left; a drop there performs nothing.
    EXPECT_EQ(kDragDropNone, target->DragOver(&data, At(180, 90), kDragDropCopy));
    EXPECT_EQ(kDragDropNone, target->Drop(&data, At(180, 90), kDragDropCopy));
    EXPECT_EQ("Q.DragLeave", m_log.back());
    // Four entries from before plus one Q.DragLeave: the drop over nothing adds none.
    EXPECT_EQ(5u, m_log.size());
}

TEST_F(LightWidgetAdapterDragDropTest, DropsOnTheWidgetThatWasEnteredLast)
{
    ASSERT_TRUE(m_q.AddDropTarget(&m_targetQ));
    Orvex::GUI::CLightWidgetAdapterDropTarget* target = DropTarget();
    ASSERT_NE(target, nullptr);
    CMemoryClipboard data;
    EXPECT_TRUE(target->CanAcceptDrop({120, 20}));
    EXPECT_FALSE(target->CanAcceptDrop({20, 20}));
    EXPECT_EQ(kDragDropNone, target->DragEnter(&data, At(20, 20), kDragDropCopy));
    // The pointer was over P, which has no target, so Q has not been entered yet. QueryDrop does
    // that first, which is why Q.DragEnter comes before Q.QueryDrop in the log.
    EXPECT_EQ(kDragDropCopy, target->QueryDrop(&data, At(120, 20), kDragDropCopy));
    EXPECT_EQ(kDragDropCopy, target->Drop(&data, At(120, 20), kDragDropCopy));
    EXPECT_EQ((Log{"Q.DragEnter", "Q.QueryDrop", "Q.Drop"}), m_log);
    EXPECT_EQ(nullptr, target->GetCurrentWidget());
    // The drop has already let go of Q, so a late DragLeave reaches nobody and the log stays at
    // three entries.
    target->DragLeave();
    EXPECT_EQ(3u, m_log.size());
}

TEST_F(LightWidgetAdapterDragDropTest, DisabledWidgetIsPassedOverForTheOneBeneath)
{
    CFillWidget cover{C2DSize(50, 50)};
    CRecordingTarget coverTarget(m_log, "cover");
    cover.SetPosition(C2DPoint(10, 10));
    // It covers P exactly and was added later, so it lies on top and is found first.
    m_root.AddChild(&cover, false, nullptr);
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    ASSERT_TRUE(cover.AddDropTarget(&coverTarget));
    CMemoryClipboard data;
    DropTarget()->DragEnter(&data, At(20, 20), kDragDropCopy);
    DropTarget()->DragLeave();
    cover.SetEnabled(false);
    DropTarget()->DragEnter(&data, At(20, 20), kDragDropCopy);
    DropTarget()->DragLeave();
    // It is hidden before it is enabled again, so the third round shows that being hidden is
    // enough to be passed over.
    cover.Show(false);
    cover.SetEnabled(true);
    DropTarget()->DragEnter(&data, At(20, 20), kDragDropCopy);
    DropTarget()->DragLeave();
    EXPECT_EQ((Log{"cover.DragEnter", "cover.DragLeave", "P.DragEnter", "P.DragLeave", "P.DragEnter", "P.DragLeave"}),
              m_log);
    // The cover is a local that dies before TearDown runs, so the root must let go of it here.
    m_root.RemoveChild(&cover);
}

TEST_F(LightWidgetAdapterDragDropTest, TypesAreCountedAcrossWidgetsAndTheWindowFollowsThem)
{
    EXPECT_EQ(nullptr, DropTarget());
    EXPECT_FALSE(WindowRegistered());
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    ASSERT_TRUE(m_q.AddDropTarget(&m_targetQ));
    EXPECT_TRUE(WindowRegistered());
    // Both widgets take text, yet it is listed once. Removing Q's target below drops zeta but not
    // text, which P still needs.
    EXPECT_EQ((std::vector<std::string>{"text", "zeta"}), CollectNames(DropTarget()->CreateTypesIterator()));
    ASSERT_TRUE(m_q.RemoveDropTarget(&m_targetQ));
    EXPECT_EQ((std::vector<std::string>{"text"}), CollectNames(DropTarget()->CreateTypesIterator()));
    EXPECT_TRUE(WindowRegistered());
    ASSERT_TRUE(m_p.RemoveDropTarget(&m_targetP));
    EXPECT_EQ(nullptr, DropTarget());
    EXPECT_FALSE(WindowRegistered());
}

TEST_F(LightWidgetAdapterDragDropTest, WidgetBroughtToFrontThenRemovedLeavesNoDropTarget)
{
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    // Moving to the front must not count the widget's types again; a count raised three times
    // would not fall to zero with the single removal below.
    for (int i = 0; i < 3; ++i)
        m_p.BringToFront();
    // The target is not removed by hand: taking the widget out of the tree must undo its
    // registration.
    m_root.RemoveChild(&m_p);
    EXPECT_EQ(nullptr, DropTarget());
    EXPECT_FALSE(WindowRegistered());
}

TEST_F(LightWidgetAdapterDragDropTest, RemovedWidgetIsNeverCalledAgain)
{
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    ASSERT_TRUE(m_q.AddDropTarget(&m_targetQ));
    CMemoryClipboard data;
    DropTarget()->DragEnter(&data, At(20, 20), kDragDropCopy);
    // P is the widget entered at this moment. It gets no DragLeave, and the drag goes on: (21, 20)
    // is now over nothing and (110, 20) enters Q.
    m_root.RemoveChild(&m_p);
    DropTarget()->DragOver(&data, At(21, 20), kDragDropCopy);
    DropTarget()->DragOver(&data, At(110, 20), kDragDropCopy);
    DropTarget()->DragLeave();
    EXPECT_EQ((Log{"P.DragEnter", "Q.DragEnter", "Q.DragLeave"}), m_log);
}

TEST_F(LightWidgetAdapterDragDropTest, DragSourceSpeaksForTheWidgetUnderThePress)
{
    CRecordingSource source(m_log, "S", kDragDropCopy);
    // The limit is in Q's coordinates: 103 becomes 3 and is refused, 110 becomes 10 and is
    // accepted.
    source.left = 5;
    ASSERT_TRUE(m_q.AddDragSource(&source));
    Orvex::GUI::CLightWidgetAdapterDragSource* adapterSource = m_adapter->GetInputManager().GetDragSource();
    ASSERT_NE(adapterSource, nullptr);
    EXPECT_TRUE(adapterSource->CanStartDrag({110, 20}));
    EXPECT_FALSE(adapterSource->CanStartDrag({103, 20})) << "the source refuses left of x 5";
    EXPECT_FALSE(adapterSource->CanStartDrag({20, 20}));

    // Over nothing: refused, and the end that follows reaches nobody.
    EXPECT_EQ(0, adapterSource->BeginDrag(CMouseEventDouble({20, 20})));
    EXPECT_EQ(nullptr, adapterSource->GetCurrentWidget());
    adapterSource->EndDrag(kDragDropCopy);
    EXPECT_TRUE(m_log.empty());

    EXPECT_EQ(kDragDropCopy, adapterSource->BeginDrag(CMouseEventDouble({112, 23})));
    EXPECT_EQ(C2DPoint(12, 13), source.beginPosition);
    // The offset is Q's position in the adapter, the same one taken off (112, 23) to give the
    // source (12, 13).
    EXPECT_EQ(C2DPoint(100, 10), adapterSource->GetDragImageOffset());
    EXPECT_TRUE(adapterSource->HasType("text"));
    CMemoryClipboard data;
    EXPECT_TRUE(adapterSource->WriteData(&data, "text"));
    EXPECT_EQ("S:text", data.Text("text"));
    // The 2 in the log entry is the value of kDragDropMove.
    adapterSource->EndDrag(kDragDropMove);
    EXPECT_EQ((Log{"S.BeginDrag", "S.WriteData text", "S.EndDrag 2"}), m_log);
    // Types are answered for the widget being dragged from, so nothing is left after the end,
    // although Q's source is still registered.
    EXPECT_FALSE(adapterSource->HasType("text"));
    ASSERT_TRUE(m_q.RemoveDragSource(&source));
    EXPECT_EQ(nullptr, m_adapter->GetInputManager().GetDragSource());
}

TEST_F(LightWidgetAdapterDragDropTest, DragFromOneLightWidgetDropsOnAnotherThroughTheWindow)
{
    CRecordingSource source(m_log, "S", kDragDropCopy | kDragDropMove);
    ASSERT_TRUE(m_p.AddDragSource(&source));
    ASSERT_TRUE(m_p.AddDropTarget(&m_targetP));
    ASSERT_TRUE(m_q.AddDropTarget(&m_targetQ));
    // The drag starts on the first move; the loop takes the rest in order.
    ASSERT_TRUE(m_system.InputPointerButton(Screen(20, 20), W::PointerButton::Left, true, 0));
    ASSERT_TRUE(m_system.InputPointerMove(Screen(30, 20), 0));
    ASSERT_TRUE(m_system.InputPointerMove(Screen(32, 20), 0));
    ASSERT_TRUE(m_system.InputPointerMove(Screen(110, 25), 0));
    ASSERT_TRUE(m_system.InputPointerMove(Screen(112, 25), 0));
    // The release is queued too, before anything is pumped: the drag loop starts inside a
    // dispatch, and the test gets no chance to add input until it returns.
    ASSERT_TRUE(m_system.InputPointerButton(Screen(112, 25), W::PointerButton::Left, false, 0));
    Pump();
    const Log calls = WithoutFeedbackAndData(m_log);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("S.BeginDrag", calls.front());
    EXPECT_EQ("S.EndDrag 1", calls.back()) << "the target takes copies only";
    // The step from P to Q leaves P and enters Q, with no DragOver of Q in it.
    const auto left = std::find(calls.begin(), calls.end(), "P.DragLeave");
    ASSERT_NE(left, calls.end());
    // Checked before left + 1 is read, in case the leave is the last entry.
    ASSERT_NE(left + 1, calls.end());
    EXPECT_EQ("Q.DragEnter", *(left + 1));
    EXPECT_EQ(std::count(calls.begin(), left, "Q.DragEnter"), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Q.Drop"), calls.end());
    EXPECT_EQ("S:text", m_targetQ.lastData);
    EXPECT_EQ(C2DPoint(12, 15), m_targetQ.lastPosition);
    // The press was at (20, 20), but the source is told of the first move: (30, 20) less P's
    // position (10, 10).
    EXPECT_EQ(C2DPoint(20, 10), source.beginPosition) << "the move that started the drag";
}

} // namespace
