/*
 * Tests how a widget takes over the procedure of an existing native window and then handles its
 * messages, invalidation, parents, timers and destruction. The fixture registers a window class
 * whose procedure writes chosen messages to a log, and the listeners of a test write to the same
 * log, so one list shows the order of the native step and the widget's own steps. Sent messages
 * are handled before the call returns, while posted ones wait until a test empties the queue. The
 * button tests need no native window and raise the focus event by hand.
 */
#include "Orvex/GUI/CWidgetBase.h"

#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CDefaultButtonManager.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetIterator.h"
#include "Orvex/GUI/IButton.h"
#include "Orvex/GUI/IEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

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
using Orvex::GUI::CWidgetAdapter;
using Orvex::GUI::CWidgetBase;

// What the wrapped window's own procedure saw, shared by the tests of this
// file (one GUI thread).
std::vector<std::string>* g_widgetLog = nullptr;
// What the wrapped procedure answers to WM_NCHITTEST. SetUp puts it back to HTCLIENT, since a test
// may leave another value here.
W::LResult g_hitTestAnswer = W::HTCLIENT;
// WM_NCDESTROY messages that reached the wrapped windows' own procedure.
int g_wrappedFinalMessages = 0;

// Drops the step while the pointer is null, so a command or message that comes outside a running
// test does not write to a log that is gone.
void LogWidgetStep(const std::string& step)
{
    if (g_widgetLog != nullptr)
        g_widgetLog->push_back(step);
}

// Plays the part of a native control's own procedure. It logs just the messages the tests compare,
// because creation, painting and similar traffic would upset the exact lists.
W::LResult WrappedProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == W::WM_NCHITTEST)
        return g_hitTestAnswer;
    if (id == W::WM_NCDESTROY)
        ++g_wrappedFinalMessages;
    // Reflected messages are the original id plus kReflectBase, so subtracting the base names the
    // original: base + 273 is logged as "reflected 273". The answer 77 is given without the
    // default procedure, so a sender that gets 77 knows it came from here.
    if (id >= Orvex::GUI::WidgetMessages::kReflectBase && id < Orvex::GUI::WidgetMessages::kReflectBase + 0x200)
    {
        LogWidgetStep("reflected " + std::to_string(id - Orvex::GUI::WidgetMessages::kReflectBase));
        return 77;
    }
    if (id == W::WM_ENABLE || id == W::WM_LBUTTONDOWN || id == W::WM_SETCURSOR || id == W::WM_APP + 1 ||
        id == W::WM_USER || id == Orvex::GUI::WidgetMessages::WM_COMMAND ||
        id == Orvex::GUI::WidgetMessages::WM_NOTIFY || id == Orvex::GUI::WidgetMessages::WM_CTLCOLOREDIT ||
        id == Orvex::GUI::WidgetMessages::WM_CTLCOLORSTATIC)
        LogWidgetStep("default");
    // Logged messages go on to the default procedure too; the log entry marks the moment this
    // procedure was entered.
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

constexpr const char* kWrappedClass = "HalvaneWidgetBaseTestWindow";

// A widget over a window the test made, owned by the test; records the
// invalidations that reach it.
class CTestWidget final : public CWidgetBase
{
public:
    using CWidgetBase::AttachNativeWindow;
    // Reads a plain flag, so a test can change the answer while the native window stays as it is.
    bool IsTransparent() const override { return transparent; }
    void InvalidateRect(const C2DRectangle& rectangle, bool allChildren) override
    {
        // Recorded before the base call, and in the coordinates this widget was given. The base
        // call must stay, since it does the real invalidation and passes it on to other widgets.
        invalidated.push_back(rectangle);
        CWidgetBase::InvalidateRect(rectangle, allChildren);
    }
    bool transparent = false;
    std::vector<C2DRectangle> invalidated;
};

class WidgetBaseTest : public ::testing::Test
{
protected:
    // The class has to be registered before Make names it, and the log pointer is set before the
    // first window can send a message.
    void SetUp() override
    {
        g_widgetLog = &m_log;
        g_hitTestAnswer = W::HTCLIENT;
        m_system.RegisterWindowClass(W::WindowClass{kWrappedClass, &WrappedProcedure});
        m_top = Make(W::WindowHandle(), 0, 0, 200, 150);
    }
    // The order matters. Destroying the top window takes its children with it, the pump removes
    // messages that would otherwise reach the next test, the log pointer is cleared before m_log
    // dies, and the class goes last, after its windows.
    void TearDown() override
    {
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        g_widgetLog = nullptr;
        m_system.UnregisterWindowClass(kWrappedClass);
    }

    // Without a parent this makes a visible top-level window. With one it adds WS_CHILD, and the
    // position is then counted from the parent's client area.
    W::WindowHandle Make(W::WindowHandle parent, int x, int y, int width, int height)
    {
        W::WindowCreateInfo info;
        info.className = kWrappedClass;
        info.parent = parent;
        info.style = W::WS_VISIBLE | (parent ? W::WS_CHILD : 0u);
        info.x = x;
        info.y = y;
        info.width = width;
        info.height = height;
        return m_system.CreateWindow(info);
    }

    // Runs until the queue is empty, including messages posted by the handlers it calls, so a
    // handler that kept posting would keep it here.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    std::vector<std::string> m_log;
};

// Logs a step when run: a plain command for event providers.
class CStepCommand final : public Orvex::Core::ICommand
{
public:
    explicit CStepCommand(std::string step) : m_step(std::move(step)) {}
    void Execute() override
    {
        ++runs;
        LogWidgetStep(m_step);
    }
    // Counts runs apart from the log, so clearing the log between steps does not lose them.
    int runs = 0;

private:
    std::string m_step;
};

template <typename A>
class CArgStepCommand final : public Orvex::Core::TIArgCommand<A>
{
public:
    explicit CArgStepCommand(std::string step) : m_step(std::move(step)) {}
    // The argument is ignored; the tests compare just the place of the step in the log.
    void Execute(A) override { LogWidgetStep(m_step); }

private:
    std::string m_step;
};

TEST_F(WidgetBaseTest, MessagesPassDefaultThenEnableChangeThenTypedThenNativeEvent)
{
    const W::WindowHandle child = Make(m_top, 10, 10, 50, 40);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    CStepCommand enabled("enable-changed");
    widget.GetEnabledChangedEvent().Connect(enabled);
    CArgStepCommand<const Orvex::GUI::IMouseEvent&> button("typed");
    widget.GetMouseButtonEvent().Connect(button);
    CArgStepCommand<const Orvex::GUI::IEvent&> native("native");
    widget.GetNativeEventProvider().Connect(native);

    // One message to send and the complete log it must leave.
    struct Row
    {
        W::MessageId message;
        W::WParam wParam;
        std::vector<std::string> order;
    };
    // The rows build on each other. The widget starts enabled, the first row disables it, the next
    // two find it disabled already and so raise no change, and the fourth enables it again. Moving
    // a row changes what the later ones should expect.
    const Row rows[] = {
        {W::WM_ENABLE, 0, {"default", "enable-changed", "native"}},
        // The state is already stored: no second notification.
        {W::WM_ENABLE, 0, {"default", "native"}},
        // Only 1 means enabled.
        {W::WM_ENABLE, 2, {"default", "native"}},
        {W::WM_ENABLE, 1, {"default", "enable-changed", "native"}},
        {W::WM_LBUTTONDOWN, 1, {"default", "typed", "native"}},
    };
    for (const Row& row : rows)
    {
        m_log.clear();
        m_system.Send(child, row.message, row.wParam, 0);
        EXPECT_EQ(m_log, row.order) << "message " << row.message << " wParam " << row.wParam;
    }
    EXPECT_TRUE(widget.IsEnabled());
    // In the table a wParam of 2 met a widget that was already disabled, which would look the same
    // if the value were ignored. Sent to an enabled widget, it shows that 2 is really stored as
    // disabled.
    m_system.Send(child, W::WM_ENABLE, 2, 0);
    EXPECT_FALSE(widget.IsEnabled());

    m_system.DestroyWindow(child);
    // The native destruction unhooks the widget, and a destroyed handle has no procedure.
    EXPECT_FALSE(widget.HasNativeHandle());
    EXPECT_EQ(m_system.Procedure(child), nullptr);
}

TEST_F(WidgetBaseTest, SetCursorSkipsTheDefaultOnlyWithACursor)
{
    // The default procedure of a child asks its parent too: use the top.
    const W::WindowHandle child = m_top;
    CTestWidget widget;
    widget.AttachNativeWindow(child);

    m_log.clear();
    m_system.Send(child, W::WM_SETCURSOR, 0, 0);
    EXPECT_EQ(m_log, std::vector<std::string>{"default"});

    std::unique_ptr<Orvex::GUI::CCursor> cursor(Orvex::GUI::CCursor::CreateSystemCursor(2));
    widget.SetCursor(cursor.get());
    ASSERT_NE(widget.GetCursor(), nullptr);
    m_log.clear();
    // The answer 1 says the cursor was dealt with. The log stays empty because the wrapped
    // procedure is not called, and the system's current cursor is now the widget's.
    EXPECT_EQ(m_system.Send(child, W::WM_SETCURSOR, 0, 0), 1);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_system.GetCursor(), cursor->GetNativeHandle());
}

TEST_F(WidgetBaseTest, OwnInvokerMessageRunsTheCommandAndSkipsTheDefault)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    CStepCommand command("command");
    // The call just queues the command. The log is cleared after it and still holds "command" once
    // the queue is pumped, so the run took place in the pump. The command lives on the stack and
    // must outlast that pump.
    ASSERT_TRUE(widget.GetThreadInvoker().InvokeAsync(&command, false));
    m_log.clear();
    Pump();
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(m_log, std::vector<std::string>{"command"});

    // A foreign use of the message id falls through.
    m_log.clear();
    // The message id alone is not enough to be taken as an invoker message: with wParam 0 and
    // lParam 7 it goes to the wrapped procedure like any other.
    m_system.Send(child, W::WM_APP + 1, 0, 7);
    EXPECT_EQ(m_log, std::vector<std::string>{"default"});
}

TEST_F(WidgetBaseTest, OpacityIsClampedAndNotifiedOnlyOnChange)
{
    CTestWidget widget;
    CStepCommand changed("opacity");
    widget.GetOpacityChangedEvent().Connect(changed);
    // A new widget has opacity 1, so 1.5 is cut to 1 and counts as no change. The later -2 is cut
    // to 0, which differs, and gives the one notification.
    widget.SetOpacity(1.5f);
    EXPECT_EQ(widget.GetOpacity(), 1.0f);
    EXPECT_EQ(changed.runs, 0);
    widget.SetOpacity(-2.0f);
    EXPECT_EQ(widget.GetOpacity(), 0.0f);
    EXPECT_EQ(changed.runs, 1);
    // The widget is shown before the listener is connected, so the third call repeats a known
    // state and must stay silent.
    widget.Show(true);
    widget.Show(true);
    CStepCommand visibility("visibility");
    widget.GetVisibilityChangedEvent().Connect(visibility);
    widget.Show(true);
    EXPECT_EQ(visibility.runs, 0);
}

TEST_F(WidgetBaseTest, LogicalParentShiftsPositions)
{
    // The anchor lies at (10, 20) in the shared parent, so position (5, 5) relative to it becomes
    // (15, 25) in the parent. The top window sits at the screen's origin, so the screen rectangle
    // shows the same numbers.
    const W::WindowHandle anchorWindow = Make(m_top, 10, 20, 30, 30);
    const W::WindowHandle child = Make(m_top, 0, 0, 8, 8);
    CTestWidget anchor;
    anchor.AttachNativeWindow(anchorWindow);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    widget.SetLogicalParent(&anchor);

    widget.SetPosition(C2DPoint(5, 5));
    W::Rect rect;
    ASSERT_TRUE(m_system.GetWindowRect(child, rect));
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 25);
    // GetPosition counts from the logical parent and GetOriginInParent from the native one, which
    // is why they differ by the anchor's place.
    EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 5));
    EXPECT_EQ(widget.GetOriginInParent(), C2DPoint(15, 25));

    // The native destroy forgets the logical parent.
    m_system.DestroyWindow(child);
    EXPECT_EQ(widget.GetLogicalParent(), nullptr);
}

TEST_F(WidgetBaseTest, HitTestMissesATransparentChild)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    EXPECT_TRUE(widget.HitTest(C2DPoint(3, 3)));
    // The widget's answer comes from the window's own procedure, so the same point misses once
    // that procedure calls itself transparent.
    g_hitTestAnswer = W::HTTRANSPARENT;
    EXPECT_FALSE(widget.HitTest(C2DPoint(3, 3)));
}

TEST_F(WidgetBaseTest, AfterTheFinalMessageEveryNativeCallIsInert)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    // Tab stop and capture are turned on first, so the false answers after the destruction are a
    // change and not the starting state.
    widget.SetTabStop(true);
    EXPECT_TRUE(widget.IsTabStop());
    m_system.SetCapture(child);
    EXPECT_TRUE(widget.HasMouseCapture());
    m_system.DestroyWindow(child);

    EXPECT_FALSE(widget.HasNativeHandle());
    EXPECT_FALSE(widget.HasMouseCapture());
    EXPECT_FALSE(widget.IsTabStop());
    widget.InvalidateRect(C2DRectangle(0, 0, 5, 5), true);
    widget.InvalidateAll();
    // Without a window the size is kept in the widget itself, and GetSize gives it back.
    widget.SetSize(C2DSize(40, 30));
    EXPECT_EQ(widget.GetSize(), C2DSize(40, 30));
    Orvex::Core::ICommand* never = new CStepCommand("never");
    // A refused command is reported by false, since there is no window left to post the message
    // to.
    EXPECT_FALSE(widget.GetThreadInvoker().InvokeAsync(never, true));
}

// A parent that destroys its children's windows while it is itself being
// destroyed (a skin closing its controls): each child's own procedure still
// gets its final message, where native controls free their state.
TEST_F(WidgetBaseTest, DestroyingAWindowWhoseDestructionIsUnderWayLeavesItsFinalMessageToItsProcedure)
{
    const W::WindowHandle parent = Make(m_top, 0, 0, 100, 100);
    const W::WindowHandle child = Make(parent, 0, 0, 20, 20);
    CTestWidget parentWidget;
    parentWidget.AttachNativeWindow(parent);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    class CChildCloser final : public Orvex::Core::TIArgCommand<const Orvex::GUI::IEvent&>
    {
    public:
        explicit CChildCloser(CTestWidget& child) : m_child(child) {}
        void Execute(const Orvex::GUI::IEvent& event) override
        {
            // The parent's WM_DESTROY comes while its child still exists, so the child is
            // destroyed from inside the parent's own destruction. Other messages pass by
            // untouched.
            if (event.GetNativeEvent().GetMessage() == W::WM_DESTROY)
                m_child.DestroyNative();
        }

    private:
        CTestWidget& m_child;
    } closer(widget);
    parentWidget.GetNativeEventProvider().Connect(closer);

    // The counter is shared by the whole program run and not reset, so the test works with the
    // difference.
    const int before = g_wrappedFinalMessages;
    m_system.DestroyWindow(parent);
    EXPECT_FALSE(widget.HasNativeHandle());
    EXPECT_FALSE(m_system.IsWindow(child));
    // One final message for the parent and one for the child. A sum of 1 would mean that a
    // procedure was cut off before it could free its state.
    EXPECT_EQ(g_wrappedFinalMessages - before, 2);
}

TEST_F(WidgetBaseTest, AttachingTwiceKeepsTheFirstPreviousProcedure)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    // On the second call the window's current procedure is already the widget's. Storing that as
    // the previous one would make the widget pass messages to itself and would lose the original,
    // which detaching has to restore.
    widget.AttachNativeWindow(child);
    EXPECT_EQ(widget.GetPreviousProcedure(), &WrappedProcedure);
    widget.DetachNativeWindow();
    EXPECT_EQ(m_system.Procedure(child), &WrappedProcedure);
}

TEST_F(WidgetBaseTest, AdapterIsSharedAndDeletedAtTheOutermostFinalMessage)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    // Counts are compared with this starting value, because other adapters may be alive.
    const std::size_t before = CWidgetAdapter::GetLiveCount();
    CWidgetBase* adapter = Orvex::GUI::GetWidgetAdapter(child);
    ASSERT_NE(adapter, nullptr);
    // The first request makes the adapter and later ones find it again, so the live count grows by
    // one and not by two. A null handle gets no adapter.
    EXPECT_EQ(Orvex::GUI::GetWidgetAdapter(child), adapter);
    EXPECT_EQ(CWidgetAdapter::GetLiveCount(), before + 1);
    EXPECT_EQ(Orvex::GUI::GetWidgetAdapter(W::WindowHandle()), nullptr);

    CStepCommand deleted("deleted");
    adapter->GetDeletedEvent().Connect(deleted);
    // A listener destroys the window while the adapter handles WM_USER.
    class CDestroyer final : public Orvex::Core::TIArgCommand<const Orvex::GUI::IEvent&>
    {
    public:
        CDestroyer(W::WindowHandle window, CStepCommand& deleted) : m_window(window), m_deleted(deleted) {}
        void Execute(const Orvex::GUI::IEvent& event) override
        {
            // The destruction below sends messages that come back to this listener while it is
            // still running; without this test they would start the destruction again.
            if (event.GetNativeEvent().GetMessage() != W::WM_USER)
                return;
            W::WindowSystem::Instance().DestroyWindow(m_window);
            // Read while WM_USER is still being handled. It must be 0, because deleting the
            // adapter here would pull it away beneath its own running handler.
            deletedInside = m_deleted.runs;
        }
        // Starts at -1, so a listener that did not run cannot be mistaken for the expected 0.
        int deletedInside = -1;

    private:
        W::WindowHandle m_window;
        CStepCommand& m_deleted;
    } destroyer(child, deleted);
    adapter->GetNativeEventProvider().Connect(destroyer);
    m_system.Send(child, W::WM_USER, 0, 0);
    EXPECT_EQ(destroyer.deletedInside, 0);
    // Once the outer WM_USER call has unwound, the adapter is deleted exactly once.
    EXPECT_EQ(deleted.runs, 1);
    EXPECT_EQ(CWidgetAdapter::GetLiveCount(), before);
}

TEST_F(WidgetBaseTest, DetachAllGivesEveryWrappedWindowItsProcedureBack)
{
    const W::WindowHandle first = Make(m_top, 0, 0, 20, 20);
    const W::WindowHandle second = Make(m_top, 20, 0, 20, 20);
    ASSERT_NE(Orvex::GUI::GetWidgetAdapter(first), nullptr);
    ASSERT_NE(Orvex::GUI::GetWidgetAdapter(second), nullptr);
    // Shows that the adapter really replaced the procedure; otherwise the comparison after
    // DetachAll would prove nothing.
    EXPECT_NE(m_system.Procedure(first), &WrappedProcedure);
    CWidgetAdapter::DetachAll();
    // An absolute zero is right here, unlike the relative counts elsewhere, since the call drops
    // adapters from the whole program.
    EXPECT_EQ(CWidgetAdapter::GetLiveCount(), 0u);
    EXPECT_EQ(m_system.Procedure(first), &WrappedProcedure);
    EXPECT_EQ(m_system.Procedure(second), &WrappedProcedure);
    // This lookup reports what exists and makes no adapter, so it can show that the window is
    // plain again.
    EXPECT_EQ(Orvex::GUI::GetWidgetFromHandle(first), nullptr);
}

TEST_F(WidgetBaseTest, IteratorVisitsChildrenBottomToTopAndSkipsPlainWindows)
{
    const W::WindowHandle parentWindow = Make(m_top, 0, 0, 100, 100);
    CTestWidget parent;
    parent.AttachNativeWindow(parentWindow);
    const W::WindowHandle a = Make(parentWindow, 0, 0, 10, 10);
    const W::WindowHandle b = Make(parentWindow, 10, 0, 10, 10);
    const W::WindowHandle c = Make(parentWindow, 20, 0, 10, 10);
    CTestWidget middle;
    middle.AttachNativeWindow(b);

    // With false the walk stops just at windows that already have a widget, here b alone.
    std::unique_ptr<Orvex::Containers::IIterator<Orvex::GUI::IWidget>> plain(parent.CreateChildIterator(false));
    std::vector<W::WindowHandle> seen;
    for (plain->First(); !plain->IsDone(); plain->Next())
        seen.push_back(plain->GetValue()->GetNativeHandle());
    EXPECT_EQ(seen, std::vector<W::WindowHandle>{b});

    // With true the plain windows a and c are visited as well. They are reached through widgets
    // too, so adapters come into being, and the test detaches them at its end.
    std::unique_ptr<Orvex::Containers::IIterator<Orvex::GUI::IWidget>> all(parent.CreateChildIterator(true));
    seen.clear();
    for (all->First(); !all->IsDone(); all->Next())
        seen.push_back(all->GetValue()->GetNativeHandle());
    // A window created later sits above the earlier ones.
    W::WindowHandle top = m_system.GetWindow(parentWindow, W::GW_CHILD);
    ASSERT_EQ(seen.size(), 3u);
    // GW_CHILD names the topmost child, which must come last in a walk from bottom to top.
    EXPECT_EQ(seen.back(), top);
    EXPECT_NE(std::find(seen.begin(), seen.end(), a), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), c), seen.end());
    CWidgetAdapter::DetachAll();
}

// A push button as the default-button manager sees it: counts its default
// changes and clicks.
class CButtonDouble final : public CWidgetBase, public Orvex::GUI::IButton
{
public:
    void SetDefault(bool isDefault) override
    {
        isDefaultNow = isDefault;
        // Counts calls and not changes of value, so a repeated call with the same value shows up
        // too.
        ++defaultChanges;
    }
    void Click() override { ++clicks; }
    // Raises the focus event directly, because the double has no native window that could receive
    // the focus.
    void GainFocus() { FocusChangedProvider().Notify(); }
    bool isDefaultNow = false;
    int defaultChanges = 0;
    int clicks = 0;
};

// Two buttons registered with one manager.
struct CTwoButtons
{
    CTwoButtons()
    {
        manager.AddButton(ok);
        manager.AddButton(cancel);
    }
    CButtonDouble ok;
    CButtonDouble cancel;
    // Declared last, so it is destroyed first, while the buttons it is connected to still exist.
    // The tests unpack the members in this same order.
    Orvex::GUI::CDefaultButtonManager manager;
};

TEST_F(WidgetBaseTest, FocusingARegisteredButtonMakesItTheDefault)
{
    CTwoButtons buttons;
    auto& [ok, cancel, manager] = buttons;
    ok.GainFocus();
    EXPECT_EQ(manager.GetDefaultButton(), &ok);
    EXPECT_TRUE(ok.isDefaultNow);
    cancel.GainFocus();
    EXPECT_EQ(manager.GetDefaultButton(), &cancel);
    EXPECT_FALSE(ok.isDefaultNow);
    EXPECT_TRUE(cancel.isDefaultNow);

    // Null forgets without telling; clearing disconnects.
    manager.SetDefaultButton(nullptr);
    // The manager has dropped the button, but the button still believes it is the default, as
    // nobody told it otherwise.
    EXPECT_TRUE(cancel.isDefaultNow);
    manager.Clear();
    ok.GainFocus();
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_EQ(manager.GetButtonCount(), 0u);
}

TEST_F(WidgetBaseTest, ARemovedButtonIsForgottenAndNoLongerFollowed)
{
    CTwoButtons buttons;
    auto& [ok, cancel, manager] = buttons;
    ok.GainFocus();
    manager.RemoveButton(ok);
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_EQ(manager.GetButtonCount(), 1u);
    // Taken after the removal, so calls made by the removal itself do not count; a later focus
    // event must add none.
    const int changes = ok.defaultChanges;
    ok.GainFocus();
    EXPECT_EQ(manager.GetDefaultButton(), nullptr);
    EXPECT_EQ(ok.defaultChanges, changes);
    cancel.GainFocus();
    EXPECT_EQ(manager.GetDefaultButton(), &cancel);
    // Another button's removal keeps the default.
    manager.RemoveButton(ok);
    // The button removed here was already unregistered, so the call must leave the current default
    // alone.
    EXPECT_EQ(manager.GetDefaultButton(), &cancel);
}

TEST_F(WidgetBaseTest, NotificationsAreReflectedToTheChildThatSentThem)
{
    CTestWidget parent;
    parent.AttachNativeWindow(m_top);
    const W::WindowHandle framework = Make(m_top, 0, 0, 10, 10);
    CTestWidget child;
    child.AttachNativeWindow(framework);
    const W::WindowHandle plain = Make(m_top, 20, 0, 10, 10);
    namespace M = Orvex::GUI::WidgetMessages;
    // WM_NOTIFY passes the address of this record, whose first member names the sender. Sending is
    // synchronous, so a record on the stack lives long enough.
    M::NotifyHeader fromChild{framework, 1, 2};
    M::NotifyHeader fromNobody{W::WindowHandle(), 1, 2};
    // Command and colour messages carry the sender's handle value itself in lParam.
    const auto handleOf = [](W::WindowHandle window) { return static_cast<W::LParam>(window.Value()); };
    struct Row
    {
        const char* name;
        W::MessageId message;
        W::LParam lParam;
        std::vector<std::string> order;
        W::LResult result;
    };
    // Commands and notifications are reflected to the sender and then still reach the parent's
    // default, so the result is 0. A colour message ends with the child's answer, 77, and skips
    // the default. A plain window gets its commands reflected but not its colour messages, and a
    // message naming the parent itself is not sent back to it.
    const Row rows[] = {
        {"command", M::WM_COMMAND, handleOf(framework), {"reflected 273", "default"}, 0},
        {"command from a plain window", M::WM_COMMAND, handleOf(plain), {"reflected 273", "default"}, 0},
        {"menu command", M::WM_COMMAND, 0, {"default"}, 0},
        {"notify", M::WM_NOTIFY, reinterpret_cast<W::LParam>(&fromChild), {"reflected 78", "default"}, 0},
        {"notify without sender", M::WM_NOTIFY, reinterpret_cast<W::LParam>(&fromNobody), {"default"}, 0},
        {"notify without record", M::WM_NOTIFY, 0, {"default"}, 0},
        {"edit colour", M::WM_CTLCOLOREDIT, handleOf(framework), {"reflected 307"}, 77},
        {"static colour", M::WM_CTLCOLORSTATIC, handleOf(framework), {"reflected 312"}, 77},
        {"colour of a plain window", M::WM_CTLCOLORSTATIC, handleOf(plain), {"default"}, 0},
        {"colour of the own window", M::WM_CTLCOLOREDIT, handleOf(m_top), {"default"}, 0},
    };
    for (const Row& row : rows)
    {
        m_log.clear();
        EXPECT_EQ(m_system.Send(m_top, row.message, 5, row.lParam), row.result) << row.name;
        EXPECT_EQ(m_log, row.order) << row.name;
    }
}

TEST_F(WidgetBaseTest, RootChangeIsSeenAtTheNextMessage)
{
    const W::WindowHandle otherTop = Make(W::WindowHandle(), 300, 0, 50, 50);
    const W::WindowHandle child = Make(m_top, 0, 0, 10, 10);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    CStepCommand rootChanged("root");
    widget.GetRootChangedEvent().Connect(rootChanged);
    m_system.Send(child, W::WM_USER, 0, 0);
    EXPECT_EQ(rootChanged.runs, 0);
    // The move changes the native parent, and the widget compares its root while handling a
    // message. The first message after the move notifies, and the second finds the new root
    // already stored, so one run is expected for two messages.
    Orvex::GUI::SetWidgetParent(child, otherTop);
    m_system.Send(child, W::WM_USER, 0, 0);
    m_system.Send(child, W::WM_USER, 0, 0);
    EXPECT_EQ(rootChanged.runs, 1);
    EXPECT_EQ(widget.GetRootHandle(), otherTop);
    // The child now hangs under this window, which TearDown does not know of, so it is destroyed
    // here.
    m_system.DestroyWindow(otherTop);
}

TEST_F(WidgetBaseTest, InvalidationReachesOverlappingTransparentChildren)
{
    const W::WindowHandle parentWindow = Make(m_top, 0, 0, 100, 100);
    CTestWidget parent;
    parent.AttachNativeWindow(parentWindow);
    CTestWidget transparent;
    transparent.transparent = true;
    transparent.AttachNativeWindow(Make(parentWindow, 10, 10, 20, 20));
    CTestWidget opaque;
    opaque.AttachNativeWindow(Make(parentWindow, 50, 50, 20, 20));

    // The child covers 10 to 30 on both axes and the rectangle 0 to 15. They share 10 to 15, which
    // is (0, 0, 5, 5) counted from the child's corner.
    parent.InvalidateRect(C2DRectangle(0, 0, 15, 15), false);
    EXPECT_EQ(transparent.invalidated, std::vector<C2DRectangle>{C2DRectangle(0, 0, 5, 5)});
    // Touching the edge only: an empty intersection reaches nobody.
    transparent.invalidated.clear();
    // The rectangle ends at x = 10, exactly where the child begins, so the shared width is 0.
    parent.InvalidateRect(C2DRectangle(0, 0, 10, 40), false);
    EXPECT_TRUE(transparent.invalidated.empty());
    // Opaque children only when every child is asked for.
    parent.InvalidateRect(C2DRectangle(60, 60, 40, 40), false);
    EXPECT_TRUE(opaque.invalidated.empty());
    // The opaque child covers 50 to 70 and the rectangle starts at 60, so the shared part begins
    // 10 into the child and is 10 wide and high.
    parent.InvalidateRect(C2DRectangle(60, 60, 40, 40), true);
    EXPECT_EQ(opaque.invalidated, std::vector<C2DRectangle>{C2DRectangle(10, 10, 10, 10)});
    // Hidden children are left alone.
    transparent.Show(false);
    // Cleared after hiding, so anything recorded by the hiding itself does not count.
    transparent.invalidated.clear();
    parent.InvalidateRect(C2DRectangle(0, 0, 100, 100), true);
    EXPECT_TRUE(transparent.invalidated.empty());
}

// A window with nothing above it skips the walk over siblings until the
// window system reports a change: every change that puts a transparent
// window over it, at its own level or its parent's, is seen by the next
// invalidation.
TEST_F(WidgetBaseTest, InvalidationReachesTransparentSiblingsPutAboveAfterAnEarlierOne)
{
    enum class Level
    {
        Own,
        Parent
    };
    // Where the sibling is at the first invalidation.
    enum class Start
    {
        Below,
        Absent,
        AboveOpaque
    };
    struct Case
    {
        const char* name;
        Level level;
        Start start;
        void (*change)(W::WindowSystem&, CTestWidget& sibling);
    };
    const auto raise = [](W::WindowSystem& system, CTestWidget& sibling) {
        // The two flags make the window system ignore the zero position and size, so only the
        // stacking order changes.
        system.SetWindowPos(sibling.GetNativeHandle(), W::HWND_TOP, 0, 0, 0, 0, W::SWP_NOMOVE | W::SWP_NOSIZE);
    };
    // Nothing native changes here, so the window system has nothing to report. An opaque window
    // above must therefore already keep the walk over siblings from being skipped.
    const auto seeThrough = [](W::WindowSystem&, CTestWidget& sibling) { sibling.transparent = true; };
    const Case cases[] = {
        {"raised over the widget", Level::Own, Start::Below, raise},
        {"raised over the widget's parent", Level::Parent, Start::Below, raise},
        {"made and raised over the widget", Level::Own, Start::Absent, raise},
        {"made and raised over the widget's parent", Level::Parent, Start::Absent, raise},
        {"made transparent over the widget", Level::Own, Start::AboveOpaque, seeThrough},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own top window, so windows left from an earlier case cannot lie above
        // the widget.
        const W::WindowHandle topWindow = Make(W::WindowHandle(), 0, 0, 200, 150);
        CTestWidget top;
        top.AttachNativeWindow(topWindow);
        const W::WindowHandle parentWindow = Make(topWindow, 0, 0, 100, 100);
        CTestWidget sibling;
        sibling.transparent = c.start != Start::AboveOpaque;
        // Decides whether the sibling lies beside the widget or beside the widget's parent. The
        // parent sits at (0, 0) in the top window, so both places have the same coordinates.
        const W::WindowHandle siblingParent = c.level == Level::Own ? parentWindow : topWindow;
        const auto makeSibling = [&] { sibling.AttachNativeWindow(Make(siblingParent, 20, 20, 40, 40)); };
        CTestWidget parent;
        parent.AttachNativeWindow(parentWindow);
        // New children go below their older siblings.
        if (c.start == Start::AboveOpaque)
            makeSibling();
        CTestWidget widget;
        widget.AttachNativeWindow(Make(parentWindow, 0, 0, 40, 40));
        if (c.start == Start::Below)
            makeSibling();

        // Invalidated twice, so the second call can use what the first one learnt about the
        // windows above. The change below must then overturn that stored answer.
        widget.Invalidate(C2DRectangle(0, 0, 40, 40));
        widget.Invalidate(C2DRectangle(0, 0, 40, 40));
        EXPECT_TRUE(sibling.invalidated.empty());
        if (c.start == Start::Absent)
            makeSibling();
        c.change(m_system, sibling);
        widget.Invalidate(C2DRectangle(0, 0, 40, 40));
        // The widget covers 0 to 40 and the sibling starts at 20, so 20 to 40 is shared, which is
        // (0, 0, 20, 20) in the sibling.
        EXPECT_EQ(sibling.invalidated, std::vector<C2DRectangle>{C2DRectangle(0, 0, 20, 20)});
        m_system.DestroyWindow(topWindow);
    }
}

// The walk over children is skipped only while there is none: a child made
// after an invalidation is reached by the next.
TEST_F(WidgetBaseTest, InvalidationReachesAChildMadeAfterAnEarlierOne)
{
    const W::WindowHandle parentWindow = Make(m_top, 0, 0, 100, 100);
    CTestWidget parent;
    parent.AttachNativeWindow(parentWindow);
    // Made while there is no child, so the widget may note that there is nothing to walk over.
    parent.InvalidateRect(C2DRectangle(0, 0, 100, 100), false);
    CTestWidget child;
    child.transparent = true;
    child.AttachNativeWindow(Make(parentWindow, 10, 10, 20, 20));
    parent.InvalidateRect(C2DRectangle(0, 0, 15, 15), false);
    EXPECT_EQ(child.invalidated, std::vector<C2DRectangle>{C2DRectangle(0, 0, 5, 5)});
}

// Invalidation keeps what it learnt of the window's place until the window
// system reports a geometry change: a frame given to a child, or a framed
// child made top-level, moves the area invalidated by the next call.
TEST_F(WidgetBaseTest, InvalidationFollowsTheWindowsFrameAndParent)
{
    struct Case
    {
        const char* name;
        bool borderBefore;
        bool borderAfter;
        bool topLevelAfter;
    };
    const Case cases[] = {
        {"border given", false, true, false},
        {"border taken", true, false, false},
        {"framed child made top-level", true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const W::WindowHandle window = Make(m_top, 20, 20, 60, 60);
        const auto setBorder = [&](bool border) {
            // Changes the border bit alone; the child and visible bits must survive.
            const std::uint32_t style = m_system.GetStyle(window);
            m_system.SetStyle(window, border ? style | W::WS_BORDER : style & ~W::WS_BORDER);
        };
        setBorder(c.borderBefore);
        CTestWidget widget;
        widget.AttachNativeWindow(window);
        // A child's callers pass window coordinates, so the frame's width
        // comes off; a top-level window takes client coordinates as they are.
        const auto expectShiftedUpdate = [&](bool child) {
            // Measures the frame from the window system instead of assuming its width: the
            // distance between the outer corner and the client area's corner.
            W::Point origin{0, 0};
            m_system.ClientToScreen(window, origin);
            W::Rect outer;
            m_system.GetWindowRect(window, outer);
            // Zero without a frame and negative with one. For a frame one pixel wide it is -1, and
            // a rectangle from 10 to 15 must arrive as 9 to 14. One value serves both axes.
            const int shift = child ? outer.left - origin.x : 0;
            // Empties the update region first, so the rectangle read back below comes from this
            // one call.
            m_system.ValidateRect(window, nullptr);
            widget.InvalidateRect(C2DRectangle(10, 10, 5, 5), false);
            W::Rect update;
            m_system.GetUpdateRect(window, update);
            EXPECT_EQ(update, (W::Rect{10 + shift, 10 + shift, 15 + shift, 15 + shift}));
            return shift;
        };
        // Also requires the shift to be there when there is a border; otherwise the check inside
        // could pass with 0 on both sides.
        EXPECT_EQ(expectShiftedUpdate(true) < 0, c.borderBefore);

        setBorder(c.borderAfter);
        if (c.topLevelAfter)
            m_system.SetParent(window, W::WindowHandle());
        // The window made top-level keeps its border, yet its shift must now be 0.
        EXPECT_EQ(expectShiftedUpdate(!c.topLevelAfter) < 0, c.borderAfter && !c.topLevelAfter);
        m_system.DestroyWindow(window);
    }
}

TEST_F(WidgetBaseTest, UpdateOnInvalidateQueuesOneRepaint)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    widget.SetUpdateOnInvalidate(true);
    // The first invalidation queues the repaint, and the second finds it pending and adds no
    // further message.
    widget.InvalidateRect(C2DRectangle(0, 0, 5, 5), false);
    EXPECT_TRUE(widget.IsUpdatePending());
    widget.InvalidateRect(C2DRectangle(5, 5, 5, 5), false);
    int invokerMessages = 0;
    W::Message message;
    // Does the work of Pump by hand, because the invoker messages have to be counted before they
    // are dispatched.
    while (m_system.Peek(message, W::PeekMode::Remove))
    {
        if (message.id == W::WM_APP + 1)
            ++invokerMessages;
        m_system.Dispatch(message);
    }
    EXPECT_EQ(invokerMessages, 1);
    EXPECT_FALSE(widget.IsUpdatePending());
}

TEST_F(WidgetBaseTest, OpacityIsLayeredOnTopLevelWindowsOnly)
{
    CTestWidget top;
    top.AttachNativeWindow(m_top);
    top.SetOpacity(0.5f);
    EXPECT_FALSE(Orvex::GUI::IsOpaqueNative(m_top));
    // 0.5 times 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(m_system.GetLayeredAlpha(m_top), 127);
    top.SetOpacity(1.0f);
    EXPECT_TRUE(Orvex::GUI::IsOpaqueNative(m_top));

    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    widget.AttachNativeWindow(child);
    widget.SetOpacity(0.25f);
    // A child keeps the value in the widget, where GetOpacity finds it, but its native window
    // stays opaque.
    EXPECT_TRUE(Orvex::GUI::IsOpaqueNative(child));
    EXPECT_EQ(widget.GetOpacity(), 0.25f);
}

TEST_F(WidgetBaseTest, TimerMessagesFireTheWidgetsTimers)
{
    const W::WindowHandle child = Make(m_top, 0, 0, 20, 20);
    CTestWidget widget;
    CStepCommand tick("tick");
    // Recorded before the window exists.
    widget.GetTimerProvider().StartTimer(1000, &tick);
    widget.AttachNativeWindow(child);
    // The timer's id is the address of its command, sent in wParam. The id 12345 belongs to no
    // timer and is passed over, so the count stays at 1.
    m_system.Send(child, W::WM_TIMER, reinterpret_cast<W::WParam>(&tick), 0);
    m_system.Send(child, W::WM_TIMER, 12345, 0);
    EXPECT_EQ(tick.runs, 1);
    // The command was declared after the widget and dies before it, so the timer has to be stopped
    // while the command still exists.
    widget.GetTimerProvider().StopTimer(&tick, false);
}

TEST_F(WidgetBaseTest, AWidgetIsPublishedOnceOnADynamicObject)
{
    Orvex::Runtime::CDynamicObject object;
    CTestWidget widget;
    EXPECT_TRUE(Orvex::GUI::AddWidgetToDynamicObject(object, &widget, false));
    EXPECT_EQ(object.GetObject(Orvex::GUI::IWidget::kInterfaceId) != nullptr, true);
    // The object already offers this interface, so the second attempt changes nothing and reports
    // false.
    EXPECT_FALSE(Orvex::GUI::AddWidgetToDynamicObject(object, &widget, false));
    // The answer must point to the IWidget part of the object, whose address may differ from that
    // of the object itself.
    EXPECT_EQ(widget.QueryInterface(Orvex::GUI::IWidget::kInterfaceId),
              static_cast<Orvex::GUI::IWidget*>(&widget));
    EXPECT_EQ(widget.QueryInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
}

} // namespace
} // namespace OrvexTest
