#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/PausePointControl.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Orvex::GUI
