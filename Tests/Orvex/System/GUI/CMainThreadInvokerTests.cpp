#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/PausePointControl.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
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
using Testing::CWatchdog;

TEST(CMainThreadInvoker, BindingMakesAMessageOnlyWindowOnTheBindingThread)
{
    CWatchdog watchdog;
    CGuiTestThread gui;
    auto invoker = std::make_unique<CMainThreadInvoker>();
    CCommandLog log;
    EXPECT_FALSE(invoker->HasWindow());
    EXPECT_FALSE(invoker->InvokeAsync(new CLoggedCommand(log, 0), true));
    EXPECT_EQ(log.Deleted(), 1);

    gui.Run([&] {
        invoker->BindToCurrentThread();
        EXPECT_TRUE(invoker->IsCurrentThread());
        const W::WindowHandle window = invoker->GetWindow();
        // A second bind on the same thread keeps the window.
        invoker->BindToCurrentThread();
        EXPECT_EQ(invoker->GetWindow(), window);
    });
    const W::WindowHandle window = invoker->GetWindow();
    EXPECT_TRUE(invoker->HasWindow());
    EXPECT_TRUE(W::WindowSystem::Instance().IsMessageOnly(window));
    EXPECT_EQ(W::WindowSystem::Instance().OwnerThread(window), gui.Id());
    EXPECT_FALSE(invoker->IsCurrentThread());

    EXPECT_TRUE(invoker->Invoke(new CLoggedCommand(log, 1), true));
    EXPECT_EQ(log.ThreadOf(1), gui.Id());

    const System::CModuleInfo module(static_cast<const void*>(nullptr));
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(module.GetHandle()));
    EXPECT_TRUE(W::WindowSystem::Instance().IsWindowClassRegistered(std::string(prefix) +
                                                                    "::_Orvex_GUI_MainThreadInvokerWindow_"));

    gui.Run([&] { invoker.reset(); });
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(window));
}

TEST(CMainThreadInvoker, CommandsPendingOnTheOldThreadRunDuringARebindOnTheNewOne)
{
    CWatchdog watchdog;
    CGuiTestThread oldThread;
    CGuiTestThread newThread;
    CMainThreadInvoker invoker;
    oldThread.Run([&] { invoker.BindToCurrentThread(); });
    const W::WindowHandle oldWindow = invoker.GetWindow();

    // The old thread pumps nothing while the commands are posted and the
    // invoker moves on.
    std::shared_ptr<CSignal> gate = oldThread.Hold();
    CCommandLog log;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(invoker.InvokeAsync(new CLoggedCommand(log, i), true));

    newThread.Run([&] {
        invoker.BindToCurrentThread();
        EXPECT_EQ(log.Started(), (std::vector<int>{1, 2, 3}));
    });
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(log.ThreadOf(i), newThread.Id());
    EXPECT_NE(invoker.GetWindow(), oldWindow);

    // The old thread's late messages are ignored and its window goes away.
    gate->Set();
    oldThread.Run([] {});
    oldThread.Run([] {});
    EXPECT_EQ(log.Runs(), 3);
    EXPECT_EQ(log.Deleted(), 3);
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(oldWindow));

    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 4), true));
    EXPECT_EQ(log.ThreadOf(4), newThread.Id());
}

TEST(CMainThreadInvoker, DestroyedFromAnotherThreadItsWindowIsClosedByItsOwnThread)
{
    CWatchdog watchdog;
    CGuiTestThread gui;
    CCommandLog log;
    auto invoker = std::make_unique<CMainThreadInvoker>();
    gui.Run([&] { invoker->BindToCurrentThread(); });
    const W::WindowHandle window = invoker->GetWindow();

    std::shared_ptr<CSignal> gate = gui.Hold();
    ASSERT_TRUE(invoker->InvokeAsync(new CLoggedCommand(log, 1), true));
    invoker.reset();
    EXPECT_EQ(log.Deleted(), 1);
    gate->Set();
    gui.Run([] {});
    gui.Run([] {});
    EXPECT_EQ(log.Runs(), 0);
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(window));
}

// While the invoker moves from one thread to another, commands given to it are
// neither refused nor left behind: they run on the new thread.
TEST(CMainThreadInvoker, CommandsGivenWhileItMovesRunOnTheNewThread)
{
    CWatchdog watchdog;
    Testing::CPausePointControl control;
    CGuiTestThread oldThread;
    CGuiTestThread newThread;
    CMainThreadInvoker invoker;
    oldThread.Run([&] { invoker.BindToCurrentThread(); });

    control.HoldAt(System::EPausePoint::MainInvokerRebinding);
    CSignal bound;
    newThread.Post([&] {
        invoker.BindToCurrentThread();
        bound.Set();
    });
    ASSERT_TRUE(control.WaitReached(System::EPausePoint::MainInvokerRebinding));
    // Whatever the move asked of the old thread so far is done.
    oldThread.Run([] {});

    CCommandLog log;
    EXPECT_TRUE(invoker.InvokeAsync(new CLoggedCommand(log, 1), true));
    bool invoked = false;
    std::thread caller([&] { invoked = invoker.Invoke(new CLoggedCommand(log, 2), true); });
    control.Release(System::EPausePoint::MainInvokerRebinding);
    bound.Wait();
    caller.join();
    newThread.Run([] {});
    oldThread.Run([] {});

    EXPECT_TRUE(invoked);
    EXPECT_EQ(log.Runs(), 2);
    EXPECT_EQ(log.ThreadOf(1), newThread.Id());
    EXPECT_EQ(log.ThreadOf(2), newThread.Id());
    EXPECT_EQ(log.Deleted(), 2);
}

// A command that counts its runs and deletions.
class CCountedCommand : public Core::ICommand
{
public:
    CCountedCommand(std::atomic<int>& runs, std::atomic<int>& deleted) : m_runs(runs), m_deleted(deleted) {}
    ~CCountedCommand() override { ++m_deleted; }
    void Execute() override { ++m_runs; }

private:
    std::atomic<int>& m_runs;
    std::atomic<int>& m_deleted;
};

// A caller that gives commands without pause, by turns synchronously and
// posted, while the invoker moves back and forth between two threads: no
// command is refused, and every one runs.
TEST(CMainThreadInvoker, ACallerIsNeverRefusedNorLeftPendingWhileTheInvokerMovesToAndFro)
{
    CWatchdog watchdog;
    CGuiTestThread first;
    CGuiTestThread second;
    CMainThreadInvoker invoker;
    first.Run([&] { invoker.BindToCurrentThread(); });

    std::atomic<bool> done{false};
    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    int given = 0;
    int refusedInvokes = 0;
    int refusedPosts = 0;
    std::thread caller([&] {
        while (!done.load())
        {
            const bool sync = given % 2 == 0;
            auto* command = new CCountedCommand(runs, deleted);
            const bool accepted = sync ? invoker.Invoke(command, true) : invoker.InvokeAsync(command, true);
            ++given;
            if (!accepted)
                ++(sync ? refusedInvokes : refusedPosts);
        }
    });
    for (int move = 0; move < 400; ++move)
        (move % 2 == 0 ? second : first).Run([&] { invoker.BindToCurrentThread(); });
    done = true;
    caller.join();

    // Posted commands still on their way reach the thread that has the
    // invoker now; each pass lets both threads handle what is queued.
    for (int pass = 0; pass < 1000 && deleted.load() < given; ++pass)
    {
        first.Run([] {});
        second.Run([] {});
    }
    EXPECT_EQ(refusedInvokes, 0);
    EXPECT_EQ(refusedPosts, 0);
    EXPECT_EQ(runs.load(), given);
    EXPECT_EQ(deleted.load(), given);
}

} // namespace
} // namespace Orvex::GUI
