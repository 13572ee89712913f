/*
 * Exercises the invoker that hands commands to the thread of a window, with a real message-only
 * style owner around it. The fixture creates the window on a separate GUI thread and its procedure
 * passes invoke messages on to the invoker. The tests hold that thread, queue commands from
 * outside, then let it go, so that destroying or dropping meets a known set of waiting commands.
 * The shared log shows what ran, where, and how many commands were deleted.
 */
#include "Orvex/System/GUI/CWin32WindowThreadInvoker.h"

#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/PausePointControl.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace Orvex::GUI
{
namespace
{

namespace W = Platform::Windowing;
using Testing::CCommandLog;
using Testing::CGuiTestThread;
using Testing::CLoggedCommand;
using Testing::CSignal;
using Testing::CTestWindow;
using Testing::CWatchdog;

// A widget's window as its owner manages it: invoker messages go to the
// invoker, WM_DESTROY detaches it.
class CWindowOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_procedure = [this](W::WindowHandle window, W::MessageId id, W::WParam wParam,
                             W::LParam lParam) -> W::LResult {
            // A message that the invoker does not accept falls through to the default procedure,
            // as does each one while m_forward is false.
            if (id == CWin32ThreadInvokerBase::kInvokeMessage && m_forward && m_invoker.ExecutePosted(wParam, lParam))
                return 0;
            if (id == W::WM_DESTROY)
                m_invoker.DetachWindow();
            return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
        };
        m_window = m_gui.Run([this] { return CTestWindow::Create(&m_procedure); });
        ASSERT_FALSE(m_window.IsNull());
        m_invoker.SetWindow(m_window);
    }

    void TearDown() override
    {
        m_gui.Run([this] { W::WindowSystem::Instance().DestroyWindow(m_window); });
    }

    // Members are destroyed in reverse order, so m_gui goes before the procedure and the invoker
    // that its window uses.
    CWatchdog m_watchdog;
    CWin32WindowThreadInvoker m_invoker;
    CTestWindow::Procedure m_procedure;
    bool m_forward = true;
    CGuiTestThread m_gui;
    W::WindowHandle m_window;
};

TEST_F(CWindowOwnerTest, DestroyingTheWindowRunsPendingCommandsOnTheDetachingThreadInOrder)
{
    CCommandLog log;
    // The GUI thread stays busy until the gate is set, so the commands queued below cannot run
    // early.
    std::shared_ptr<CSignal> gate = m_gui.Hold([this] { W::WindowSystem::Instance().DestroyWindow(m_window); });
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(m_invoker.InvokeAsync(new CLoggedCommand(log, i), true));
    bool sent = false;
    Testing::CPausePointControl control;
    std::thread sender([&] { sent = m_invoker.Invoke(new CLoggedCommand(log, 4), true); });
    // The window goes only once the sender's command waits with the others.
    EXPECT_TRUE(control.WaitReached(System::EPausePoint::WindowInvokerQueued));
    gate->Set();
    sender.join();
    // An empty call waits for the GUI thread to finish the held work before the log is read.
    m_gui.Run([] {});

    // Also the blocked sender's command, which thus did run.
    EXPECT_TRUE(sent);
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2, 3, 4}));
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(log.ThreadOf(id), m_gui.Id());
    EXPECT_EQ(log.Deleted(), 4);
    EXPECT_TRUE(m_invoker.GetWindow().IsNull());
    // Without a window the command is refused, yet one handed over with true is still deleted: the
    // count goes from 4 to 5.
    EXPECT_FALSE(m_invoker.InvokeAsync(new CLoggedCommand(log, 5), true));
    EXPECT_EQ(log.Deleted(), 5);
}

TEST_F(CWindowOwnerTest, DroppedCommandsAreDeletedUnrunAndTheirLateMessagesIgnored)
{
    CCommandLog log;
    // Passed with false below, so it stays the test's own. Declared after the log, it is destroyed
    // before it, and its destructor still needs the log.
    CLoggedCommand kept(log, 2);
    std::shared_ptr<CSignal> gate = m_gui.Hold([this] {
        // The owner lets go of the window without destroying it.
        m_invoker.SetWindow(W::WindowHandle());
        m_invoker.DropPendingCommands();
    });
    ASSERT_TRUE(m_invoker.InvokeAsync(new CLoggedCommand(log, 1), true));
    ASSERT_TRUE(m_invoker.InvokeAsync(&kept, false));
    // Starts as true so that the false expected below can only come from Invoke.
    bool sent = true;
    Testing::CPausePointControl control;
    std::thread sender([&] { sent = m_invoker.Invoke(new CLoggedCommand(log, 3), true); });
    // Dropped while it waits, not refused for want of a window.
    EXPECT_TRUE(control.WaitReached(System::EPausePoint::WindowInvokerQueued));
    gate->Set();
    sender.join();
    m_gui.Run([] {});

    EXPECT_FALSE(sent);
    EXPECT_EQ(log.Runs(), 0);
    // Commands 1 and 3 were handed over; command 2 is still alive here and not counted.
    EXPECT_EQ(log.Deleted(), 2);

    // Attached again, it works as before.
    m_invoker.SetWindow(m_window);
    EXPECT_TRUE(m_invoker.Invoke(new CLoggedCommand(log, 4), true));
    EXPECT_EQ(log.Started(), (std::vector<int>{4}));
}

TEST_F(CWindowOwnerTest, ASendThatTheProcedureDoesNotPassOnFailsInsteadOfHanging)
{
    // Changed on the GUI thread because the window procedure reads the flag there without a lock.
    m_gui.Run([this] { m_forward = false; });
    CCommandLog log;
    EXPECT_FALSE(m_invoker.Invoke(new CLoggedCommand(log, 1), true));
    EXPECT_EQ(log.Runs(), 0);
    EXPECT_EQ(log.Deleted(), 1);
    m_gui.Run([this] { m_forward = true; });
}

} // namespace
} // namespace Orvex::GUI
