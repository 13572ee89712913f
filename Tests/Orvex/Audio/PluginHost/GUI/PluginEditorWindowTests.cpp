/*
 * Runs CPluginEditorWindow over native windows with a recording editor in place of a real one, and
 * checks how it opens, sizes, titles, times, owns and closes. The tests share one fixture with the
 * window system, an editor and a plug-in double. A message given to Send is handled before the
 * call returns, while queued ones need Pump or PumpUntil. Keys forwarded to an owner window are
 * counted in a static log that outlives a test, so key tests reset it first. An editor must
 * outlive the window showing it, or be taken from it beforehand.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"

#include "PaintingEditorDouble.h"
#include "HostedPluginDouble.h"
#include "PluginEditorDouble.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/TGUIWin32TimerProvider.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::PluginHost::CPluginEditorWindow;
using Orvex::Core::C2DSize;

class CCountingCommand final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

// The key owner's procedure: counts the keys it gets and may send each one
// back into the editor window.
struct KeyOwnerLog
{
    int keyDowns = 0;
    int keyUps = 0;
    // While null, keys are only counted; otherwise each one is sent on to this window.
    W::WindowHandle sendBackTo;
};

// Static because a window procedure is a plain function with no place for a test's state. The
// contents carry over from test to test until someone assigns a fresh log.
KeyOwnerLog& OwnerLog()
{
    static KeyOwnerLog log;
    return log;
}

W::LResult KeyOwnerProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    KeyOwnerLog& log = OwnerLog();
    if (id == W::WM_KEYDOWN || id == W::WM_KEYUP)
    {
        // Counted before the send below, which can re-enter this procedure through the editor
        // window; the count therefore includes the nested arrivals in order.
        ++(id == W::WM_KEYDOWN ? log.keyDowns : log.keyUps);
        if (!log.sendBackTo.IsNull())
            W::WindowSystem::Instance().Send(log.sendBackTo, id, wParam, lParam);
        // Keys end here and do not reach the default procedure.
        return 0;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

class PluginEditorWindowTest : public ::testing::Test
{
protected:
    static constexpr const char* kOwnerClass = "HalvanePluginEditorWindowTestOwner";

    void TearDown() override
    {
        // Delivers what the test left queued while the owner still exists; the second pump handles
        // what destroying it queued. Windows local to the test body are already gone by now.
        Pump();
        // Tests that never call MakeOwner leave the handle at its default, which this check
        // filters out.
        if (m_system.IsWindow(m_owner))
            m_system.DestroyWindow(m_owner);
        Pump();
    }

    // Empties the queue and returns without waiting, so a timer that is not yet due is not waited
    // for; PumpUntil is for that.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }

    // Pumps until the condition holds; the bound only ends a wait whose
    // event never comes.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + HalvaneTests::kGenerousWait;
        // The condition is checked before each message, so nothing more is dispatched once it
        // holds. Peek does not block, which lets the time limit be noticed even when no message
        // arrives.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            W::Message message;
            if (m_system.Peek(message, W::PeekMode::Remove))
                m_system.Dispatch(message);
        }
        return true;
    }

    W::WindowHandle MakeOwner()
    {
        // The window system is a single shared instance, so a class registered by an earlier test
        // is still there and is reused.
        if (!m_system.IsWindowClassRegistered(kOwnerClass))
            m_system.RegisterWindowClass(W::WindowClass{kOwnerClass, &KeyOwnerProcedure});
        W::WindowCreateInfo info;
        info.className = kOwnerClass;
        info.style = W::WS_VISIBLE;
        info.width = 200;
        info.height = 100;
        // Remembered for TearDown to destroy. Call this once per test, as a second call would
        // overwrite the first handle.
        m_owner = m_system.CreateWindow(info);
        return m_owner;
    }

    static Orvex::GUI::TGUIWin32TimerProvider<Orvex::GUI::IWindow>& TimersOf(CPluginEditorWindow& window)
    {
        // The reference cast throws std::bad_cast if the window uses another kind of timer
        // provider, which fails the test instead of reading a wrong object.
        return dynamic_cast<Orvex::GUI::TGUIWin32TimerProvider<Orvex::GUI::IWindow>&>(window.GetTimerProvider());
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_owner;
    // As a fixture member it outlives the windows declared in test bodies, whose destructors still
    // call Close on it.
    CPluginEditorDouble m_editor;
    CHostedPluginDouble m_plugin{"Delay", 2, 2};
};

TEST_F(PluginEditorWindowTest, NullEditorClosesTheShownOneAndLeavesNoNativeWindow)
{
    CPluginEditorWindow window;
    // With nothing shown yet, a null editor is refused and no native window appears.
    EXPECT_FALSE(window.SetEditor(nullptr, &m_plugin, W::WindowHandle()));
    EXPECT_FALSE(window.HasNativeHandle());

    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    ASSERT_TRUE(window.HasNativeHandle());
    // Saved beforehand because the window no longer has a handle to ask for once the editor is
    // removed.
    const W::WindowHandle native = window.GetNativeHandle();
    EXPECT_FALSE(window.SetEditor(nullptr, &m_plugin, W::WindowHandle()));
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_FALSE(m_system.IsWindow(native));
    EXPECT_EQ(window.GetEditor(), nullptr);
    // Only a lower bound: the window may close an editor more than once, so doubles must accept
    // repeated calls.
    EXPECT_GE(m_editor.closes, 1);
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    // The editor is let go: its later resizes reach no window.
    m_editor.Resize(C2DSize(50, 50));
}

TEST_F(PluginEditorWindowTest, TitleReadsLoadingWhileTheEditorOpensThenPrefixAndName)
{
    struct Case
    {
        const char* prefix;
        bool withPlugin;
        const char* title;
    };
    // The prefix goes in front of the plug-in's name, and a null plug-in gives the name "Plug-In":
    // "Host / " without a plug-in becomes "Host / Plug-In".
    const Case cases[] = {
        {"", true, "Delay"},
        {"Host / ", true, "Host / Delay"},
        {"", false, "Plug-In"},
        {"Host / ", false, "Host / Plug-In"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        CPluginEditorDouble editor;
        CPluginEditorWindow window;
        window.SetTitlePrefix(c.prefix);
        ASSERT_TRUE(window.SetEditor(&editor, c.withPlugin ? &m_plugin : nullptr, W::WindowHandle()));
        EXPECT_EQ(editor.opens, 1);
        // The loading title carries no prefix, not even in the cases that set one.
        EXPECT_EQ(editor.titleAtOpen, "Loading...");
        EXPECT_STREQ(window.GetTitle(), c.title);
        EXPECT_STREQ(window.GetPluginName(), c.withPlugin ? "Delay" : "Plug-In");
    }
}

TEST_F(PluginEditorWindowTest, PrefixChangeRetitlesTheWindow)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    // Set after the editor has opened, so the window has to rebuild its title from the stored
    // name; an empty prefix brings back the bare name.
    window.SetTitlePrefix("Rack / ");
    EXPECT_STREQ(window.GetTitle(), "Rack / Delay");
    EXPECT_STREQ(window.GetTitlePrefix(), "Rack / ");
    window.SetTitlePrefix("");
    EXPECT_STREQ(window.GetTitle(), "Delay");
}

TEST_F(PluginEditorWindowTest, EditorOpensInTheClientAreaAndTheClientFollowsItsSize)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    // The editor's parent is the window's own native handle in word form, not some child inside
    // it.
    EXPECT_EQ(m_editor.openedIn, Orvex::GUI::GetNativeWindowWord(window.GetNativeHandle()));
    EXPECT_EQ(window.GetClientSize(), C2DSize(320, 200));

    m_editor.Resize(C2DSize(812, 210));
    // Checked before and after pumping: the new size applies within the notification, and the
    // messages it leaves behind must not undo it.
    EXPECT_EQ(window.GetClientSize(), C2DSize(812, 210));
    Pump();
    EXPECT_EQ(window.GetClientSize(), C2DSize(812, 210));
    EXPECT_EQ(window.GetContent()->GetSize(), C2DSize(812, 210));
    // The frame is bigger than its client area: a caption and a border.
    EXPECT_GT(window.GetSize().height, 210);
}

TEST_F(PluginEditorWindowTest, EditorThatFailsToOpenDoesNotSizeTheWindow)
{
    m_editor.failingOpens = 1;
    CPluginEditorWindow window;
    // Differs from the editor's 320 by 200, so the check below can tell whether that size was
    // taken over.
    window.SetSize(C2DSize(100, 80));
    // A failed open does not make SetEditor fail: the window stays, and so does its idle timer.
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    EXPECT_EQ(m_editor.opens, 1);
    EXPECT_NE(window.GetClientSize(), C2DSize(320, 200));
    EXPECT_NE(window.GetIdleTimer(), nullptr);
}

TEST_F(PluginEditorWindowTest, WindowIsClosableWithMinimizeBoxButNotResizable)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    const std::uint32_t style = m_system.GetStyle(window.GetNativeHandle());
    EXPECT_NE(style & W::WS_CAPTION, 0U);
    EXPECT_NE(style & W::WS_SYSMENU, 0U);
    EXPECT_NE(style & W::WS_MINIMIZEBOX, 0U);
    EXPECT_NE(style & W::WS_BORDER, 0U);
    // Without a sizing frame or a maximize box the user cannot change the size, which leaves it to
    // the editor.
    EXPECT_EQ(style & W::WS_THICKFRAME, 0U);
    EXPECT_EQ(style & W::WS_MAXIMIZEBOX, 0U);
}

TEST_F(PluginEditorWindowTest, ShownStateSurvivesTheNewNativeWindow)
{
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown);
        CPluginEditorDouble editor;
        CPluginEditorWindow window;
        // Called before a native window exists, so the wish has to be stored and applied when
        // SetEditor creates one. The false case shows that creation alone does not make the window
        // visible.
        window.Show(shown);
        ASSERT_TRUE(window.SetEditor(&editor, &m_plugin, W::WindowHandle()));
        Pump();
        EXPECT_EQ(window.IsShown(), shown);
        EXPECT_EQ(m_system.IsWindowVisible(window.GetNativeHandle()), shown);
    }
}

TEST_F(PluginEditorWindowTest, IdleRunsEvery50MsOnTheWindowsTimer)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    Orvex::Core::ICommand* timer = window.GetIdleTimer();
    ASSERT_NE(timer, nullptr);
    std::uint32_t period = 0;
    // Timers are looked up by their command's address, the same value that the WM_TIMER message
    // below carries in wParam.
    ASSERT_TRUE(TimersOf(window).GetRecordedPeriod(timer, period));
    EXPECT_EQ(period, 50U);

    // The sent message accounts for one call at once, since Send returns after handling. Waiting
    // for before + 3 then needs two more from the running timer, which shows that it repeats.
    const int before = m_editor.idles;
    m_system.Send(window.GetNativeHandle(), W::WM_TIMER, reinterpret_cast<W::WParam>(timer), 0);
    EXPECT_EQ(m_editor.idles, before + 1);
    // The real timer fires too.
    EXPECT_TRUE(PumpUntil([&] { return m_editor.idles >= before + 3; }));
}

// Our own editor and a VST3 view do nothing in Idle: the window keeps no
// timer for them, also over a new native window.
TEST_F(PluginEditorWindowTest, AnEditorThatWantsNoIdleGetsNoTimer)
{
    m_editor.wantsIdle = false;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    EXPECT_EQ(TimersOf(window).GetTimerCount(), 0U);
    // The editor stays set, so Create opens it a second time and passes again through the place
    // where a timer would start.
    window.DestroyNative();
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    EXPECT_EQ(m_editor.opens, 2);
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    EXPECT_EQ(TimersOf(window).GetTimerCount(), 0U);
}

TEST_F(PluginEditorWindowTest, DestroyingTheWindowClosesTheEditorFirstAndStopsTheTimer)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    const W::WindowHandle native = window.GetNativeHandle();
    std::vector<bool> windowAliveAtClose;
    // A list rather than a flag, because close may run more than once: only the first entry has to
    // find the window alive, later ones may come after it is gone.
    m_editor.onClose = [&] { windowAliveAtClose.push_back(m_system.IsWindow(native)); };

    window.DestroyNative();
    EXPECT_FALSE(m_system.IsWindow(native));
    ASSERT_FALSE(windowAliveAtClose.empty());
    EXPECT_TRUE(windowAliveAtClose.front()) << "the editor closes while its parent still exists";
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    EXPECT_EQ(TimersOf(window).GetTimerCount(), 0U);
    // Pumping after the destruction would deliver a timer message still in the queue; the
    // unchanged count shows that none reaches the editor.
    const int idles = m_editor.idles;
    Pump();
    EXPECT_EQ(m_editor.idles, idles);
    // The editor stays set: the next native window opens it again.
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    // One open from SetEditor and one from Create, without SetEditor being called again.
    EXPECT_EQ(m_editor.opens, 2);
    EXPECT_NE(window.GetIdleTimer(), nullptr);
    // The window is destroyed after windowAliveAtClose and native, and closes the editor once
    // more; the callback refers to both, so it has to be gone by then.
    m_editor.onClose = nullptr;
}

TEST_F(PluginEditorWindowTest, DeletingTheWindowClosesTheEditor)
{
    // Held by pointer so that the destructor runs in the middle of the test, where its effects can
    // still be checked.
    auto window = std::make_unique<CPluginEditorWindow>();
    ASSERT_TRUE(window->SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    const W::WindowHandle native = window->GetNativeHandle();
    // Taken after SetEditor, so closes made while setting the editor do not count as the
    // destructor's.
    const int closes = m_editor.closes;
    window.reset();
    EXPECT_GT(m_editor.closes, closes);
    EXPECT_FALSE(m_system.IsWindow(native));
    // The size command is disconnected.
    m_editor.Resize(C2DSize(10, 10));
}

TEST_F(PluginEditorWindowTest, AnotherEditorReplacesTheShownOneInANewWindow)
{
    CPluginEditorDouble second;
    // Unlike the default 320 by 200, so the client size tells which editor the window follows.
    second.Resize(C2DSize(400, 300));
    CHostedPluginDouble other("Reverb", 2, 2);
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    const W::WindowHandle first = window.GetNativeHandle();
    ASSERT_TRUE(window.SetEditor(&second, &other, W::WindowHandle()));
    EXPECT_GE(m_editor.closes, 1);
    // The old native window is destroyed rather than handed on to the second editor.
    EXPECT_FALSE(m_system.IsWindow(first));
    EXPECT_EQ(second.opens, 1);
    EXPECT_EQ(window.GetClientSize(), C2DSize(400, 300));
    EXPECT_STREQ(window.GetTitle(), "Reverb");
    // The first editor's size no longer moves the window.
    m_editor.Resize(C2DSize(20, 20));
    EXPECT_EQ(window.GetClientSize(), C2DSize(400, 300));
}

TEST_F(PluginEditorWindowTest, OwnedByAWidgetsTopLevelWindowElseOnlyClosed)
{
    const W::WindowHandle owner = MakeOwner();
    // The owner is a bare native window; the adapter supplies the widget that SetEditorOwned
    // expects.
    Orvex::GUI::CWidgetBase* ownerWidget = Orvex::GUI::GetWidgetAdapter(owner);
    ASSERT_NE(ownerWidget, nullptr);
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditorOwned(&m_editor, &m_plugin, ownerWidget));
    EXPECT_EQ(m_system.GetOwner(window.GetNativeHandle()), owner);

    // A window owns it itself.
    CPluginEditorDouble third;
    CPluginEditorWindow ownerWindow;
    ASSERT_TRUE(ownerWindow.SetEditor(&third, &m_plugin, owner));
    CPluginEditorWindow ownedByWindow;
    CPluginEditorDouble fourth;
    // Here the owner is itself an editor window, and its own native handle becomes the owner.
    ASSERT_TRUE(ownedByWindow.SetEditorOwned(&fourth, &m_plugin, &ownerWindow));
    EXPECT_EQ(m_system.GetOwner(ownedByWindow.GetNativeHandle()), ownerWindow.GetNativeHandle());
    // fourth is declared after ownedByWindow and so is destroyed first; it has to be let go here,
    // before the window's destructor could call it.
    ownedByWindow.SetEditor(nullptr, nullptr, W::WindowHandle());

    // An owner without a native window: the editor is only closed.
    CPluginEditorDouble second;
    CPluginEditorWindow unborn;
    CPluginEditorWindow holder;
    ASSERT_TRUE(holder.SetEditor(&second, &m_plugin, W::WindowHandle()));
    // unborn never got a native window. The call returns false, closes the editor that was shown
    // and does not take the new one.
    EXPECT_FALSE(holder.SetEditorOwned(&m_editor, &m_plugin, &unborn));
    EXPECT_GE(second.closes, 1);
    EXPECT_FALSE(holder.HasNativeHandle());
    EXPECT_EQ(holder.GetEditor(), nullptr);
}

TEST_F(PluginEditorWindowTest, KeySentBackByTheOwnerIsDroppedAtTheThirdNesting)
{
    const W::WindowHandle owner = MakeOwner();
    Orvex::GUI::CWidgetBase* ownerWidget = Orvex::GUI::GetWidgetAdapter(owner);
    CPluginEditorWindow window(ownerWidget);
    ASSERT_TRUE(window.SetEditorOwned(&m_editor, &m_plugin, ownerWidget));
    // Clears counts and the handle left by an earlier test before the new target is set.
    OwnerLog() = KeyOwnerLog();
    OwnerLog().sendBackTo = window.GetNativeHandle();

    // The key enters the window, reaches the owner (1), comes back, reaches the owner again (2),
    // comes back a third time and is dropped there, so the owner counts 2.
    m_system.Send(window.GetNativeHandle(), W::WM_KEYDOWN, W::VK_SPACE, 0);
    EXPECT_EQ(OwnerLog().keyDowns, 2);
    m_system.Send(window.GetNativeHandle(), W::WM_KEYUP, W::VK_SPACE, 0);
    EXPECT_EQ(OwnerLog().keyUps, 2);
    // The counters unwind: the next key passes again.
    OwnerLog().sendBackTo = W::WindowHandle();
    m_system.Send(window.GetNativeHandle(), W::WM_KEYDOWN, W::VK_SPACE, 0);
    EXPECT_EQ(OwnerLog().keyDowns, 3);
}

TEST_F(PluginEditorWindowTest, WithoutAnOwnerKeysStayWithTheWindow)
{
    // The owner window exists but is not given to the editor window, so a key that reached it by
    // another way would show in the log.
    MakeOwner();
    OwnerLog() = KeyOwnerLog();
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    m_system.Send(window.GetNativeHandle(), W::WM_KEYDOWN, W::VK_SPACE, 0);
    m_system.Send(window.GetNativeHandle(), W::WM_KEYUP, W::VK_SPACE, 0);
    Pump();
    EXPECT_EQ(OwnerLog().keyDowns, 0);
    EXPECT_EQ(OwnerLog().keyUps, 0);
}

TEST_F(PluginEditorWindowTest, OffersCloseAndMoveNotifications)
{
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&m_editor, &m_plugin, W::WindowHandle()));
    CCountingCommand closed;
    CCountingCommand moved;
    window.GetClosedByUserEvent().Connect(closed);
    window.GetMoveEvent().Connect(moved);

    window.SetPosition(Orvex::Core::C2DPoint(40, 30));
    Pump();
    EXPECT_GE(moved.runs, 1);
    // A move must not be reported as a close.
    EXPECT_EQ(closed.runs, 0);

    // The same command that closing from the window's system menu sends, so it counts as closed by
    // the user. One notification is expected, and the native window goes with it.
    m_system.Send(window.GetNativeHandle(), W::WM_SYSCOMMAND, W::SC_CLOSE, 0);
    Pump();
    EXPECT_EQ(closed.runs, 1);
    EXPECT_FALSE(window.HasNativeHandle());
    EXPECT_GE(m_editor.closes, 1);
    // Both commands are declared after the window and are destroyed before it, so they are
    // disconnected while they still exist.
    window.GetClosedByUserEvent().DisconnectAll(&closed);
    window.GetMoveEvent().DisconnectAll(&moved);
}

// The editor's view fills the client area; the capture is the reference
// picture the X11 case compares with (rewritten from this capture with
// HALVANE_REGENERATE_FIXTURES=1).
TEST_F(PluginEditorWindowTest, PaintingEditorCapturesAsItsReferencePicture)
{
    CPaintingEditorDouble editor;
    CPluginEditorWindow window;
    ASSERT_TRUE(window.SetEditor(&editor, &m_plugin, W::WindowHandle()));
    // Shows that the editor found its parent's adapter and created its view; otherwise the capture
    // would hold an empty window.
    ASSERT_TRUE(editor.GetView().HasNativeHandle());
    // Lets queued paint messages run before the picture is taken.
    Pump();
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window.GetNativeHandle(), image));
    // The captured picture is as large as the editor, 160 by 90, so the frame and caption are not
    // part of it.
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 90);
    // Regenerating writes the file first and then still compares, so the fresh picture is read
    // back and checked too.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, PaintingEditorWindowReference()));
    }
    // No tolerance: a single channel of one pixel that differs fails the test.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, PaintingEditorWindowReference()), 0)
        << PaintingEditorWindowReference();
    // Letting the editor go runs its onClose, which destroys the view's native window while the
    // editor object lives on.
    window.SetEditor(nullptr, nullptr, W::WindowHandle());
    EXPECT_FALSE(editor.GetView().HasNativeHandle());
}

} // namespace
} // namespace OrvexTest
