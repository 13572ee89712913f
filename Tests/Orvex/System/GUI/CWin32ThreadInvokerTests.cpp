#include "Orvex/System/GUI/CWin32ThreadInvoker.h"

#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/InvokerTestCommands.h"
#include "Orvex/System/ThreadTestCommands.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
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

// Long enough for a caller thread to reach its blocking call on a loaded
// machine most of the time; the outcome checked never depends on it.
void LetOtherThreadsRun()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A GUI thread with a parent window and an invoker made under it.
class CWin32ThreadInvokerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_gui.Run([this] {
            m_parent = CTestWindow::Create();
            m_invoker = std::make_unique<CWin32ThreadInvoker>(m_parent);
        });
        ASSERT_FALSE(m_parent.IsNull());
        ASSERT_FALSE(m_invoker->GetWindow().IsNull());
    }

    void TearDown() override
    {
        m_gui.Run([this] {
            m_invoker.reset();
            W::WindowSystem::Instance().DestroyWindow(m_parent);
        });
    }

    CWatchdog m_watchdog;
    CGuiTestThread m_gui;
    W::WindowHandle m_parent;
    std::unique_ptr<CWin32ThreadInvoker> m_invoker;
};

TEST_F(CWin32ThreadInvokerTest, InvokeOnTheOwningThreadRunsBeforeReturning)
{
    CCommandLog log;
    m_gui.Run([&] {
        EXPECT_TRUE(m_invoker->IsCurrentThread());
        EXPECT_TRUE(m_invoker->Invoke(new CLoggedCommand(log, 1), true));
        EXPECT_EQ(log.Runs(), 1);
        EXPECT_EQ(log.Deleted(), 1);
        // A post waits for the next turn of the loop, even on the owner.
        EXPECT_TRUE(m_invoker->InvokeAsync(new CLoggedCommand(log, 2), true));
        EXPECT_EQ(log.Runs(), 1);
    });
    m_gui.Run([] {});
    EXPECT_EQ(log.Started(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.ThreadOf(2), m_gui.Id());
    EXPECT_FALSE(m_invoker->IsCurrentThread());
}

TEST_F(CWin32ThreadInvokerTest, InvokeFromAnotherThreadBlocksUntilTheOwnerPumps)
{
    CCommandLog log;
    std::shared_ptr<CSignal> gate = m_gui.Hold();
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread caller([&] {
        result = m_invoker->Invoke(new CLoggedCommand(log, 1), true);
        returned = true;
    });
    LetOtherThreadsRun();
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(log.Runs(), 0);

    gate->Set();
    caller.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(log.Runs(), 1);
    EXPECT_EQ(log.ThreadOf(1), m_gui.Id());
    EXPECT_EQ(log.Deleted(), 1);
}

TEST_F(CWin32ThreadInvokerTest, PostsRunOnTheOwnerInTheOrderGiven)
{
    CCommandLog log;
    std::shared_ptr<CSignal> gate = m_gui.Hold();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(m_invoker->InvokeAsync(new CLoggedCommand(log, i), true));
    CLoggedCommand kept(log, 50);
    ASSERT_TRUE(m_invoker->InvokeAsync(&kept, false));
    EXPECT_EQ(log.Runs(), 0);
    gate->Set();
    m_gui.Run([] {});
    const std::vector<int> started = log.Started();
    ASSERT_EQ(started.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(started[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(log.Deleted(), 50);
}

// Makes a parent window on the GUI thread and an invoker under it.
void MakeInvokerOn(CGuiTestThread& gui, W::WindowHandle& parent, std::unique_ptr<CWin32ThreadInvoker>& invoker)
{
    gui.Run([&] {
        parent = CTestWindow::Create();
        invoker = std::make_unique<CWin32ThreadInvoker>(parent);
    });
}

TEST(CWin32ThreadInvoker, ThreadsInvokingEachOtherSynchronouslyDoNotDeadlock)
{
    CWatchdog watchdog;
    CGuiTestThread guiA;
    CGuiTestThread guiB;
    W::WindowHandle parentA;
    W::WindowHandle parentB;
    std::unique_ptr<CWin32ThreadInvoker> invokerA;
    std::unique_ptr<CWin32ThreadInvoker> invokerB;
    MakeInvokerOn(guiA, parentA, invokerA);
    MakeInvokerOn(guiB, parentB, invokerB);

    CCommandLog log;
    // A waits on B, whose command waits on A.
    const bool nested = guiA.Run([&] {
        return invokerB->Invoke(
            new CLoggedCommand(log, 1, [&] { EXPECT_TRUE(invokerA->Invoke(new CLoggedCommand(log, 2), true)); }), true);
    });
    EXPECT_TRUE(nested);
    EXPECT_EQ(log.ThreadOf(1), guiB.Id());
    EXPECT_EQ(log.ThreadOf(2), guiA.Id());

    // A and B invoke each other at the same moment: each is blocked in its
    // own send while it serves the other's.
    std::atomic<int> arrived{0};
    auto crossInvoke = [&](CWin32ThreadInvoker& other, int id) {
        ++arrived;
        while (arrived.load() < 2)
            std::this_thread::yield();
        return other.Invoke(new CLoggedCommand(log, id), true);
    };
    CSignal doneA;
    CSignal doneB;
    bool resultA = false;
    bool resultB = false;
    guiA.Post([&] {
        resultA = crossInvoke(*invokerB, 3);
        doneA.Set();
    });
    guiB.Post([&] {
        resultB = crossInvoke(*invokerA, 4);
        doneB.Set();
    });
    doneA.Wait();
    doneB.Wait();
    EXPECT_TRUE(resultA);
    EXPECT_TRUE(resultB);
    EXPECT_EQ(log.ThreadOf(3), guiB.Id());
    EXPECT_EQ(log.ThreadOf(4), guiA.Id());
    EXPECT_EQ(log.Deleted(), 4);

    guiA.Run([&] {
        invokerA.reset();
        W::WindowSystem::Instance().DestroyWindow(parentA);
    });
    guiB.Run([&] {
        invokerB.reset();
        W::WindowSystem::Instance().DestroyWindow(parentB);
    });
}

TEST_F(CWin32ThreadInvokerTest, APostToAnInvokerDestroyedBeforeDeliveryIsDeletedAndNeverRun)
{
    for (const bool destroyOnOwner : {true, false})
    {
        SCOPED_TRACE(destroyOnOwner ? "destroyed on the owner thread" : "destroyed on another thread");
        if (m_invoker == nullptr)
            m_gui.Run([this] { m_invoker = std::make_unique<CWin32ThreadInvoker>(m_parent); });
        const W::WindowHandle hidden = m_invoker->GetWindow();
        CCommandLog log;
        CLoggedCommand kept(log, 2);

        std::shared_ptr<CSignal> gate = m_gui.Hold([this, destroyOnOwner] {
            if (destroyOnOwner)
                m_invoker.reset();
        });
        ASSERT_TRUE(m_invoker->InvokeAsync(new CLoggedCommand(log, 1), true));
        ASSERT_TRUE(m_invoker->InvokeAsync(&kept, false));
        if (!destroyOnOwner)
            m_invoker.reset();
        gate->Set();
        // Past the late messages and the window's close.
        m_gui.Run([] {});
        m_gui.Run([] {});

        EXPECT_EQ(log.Runs(), 0);
        EXPECT_EQ(log.Deleted(), 1);
        EXPECT_EQ(m_invoker, nullptr);
        EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(hidden));
    }
}

TEST_F(CWin32ThreadInvokerTest, ASendWhoseWindowDiesIsNotReportedAsDelivered)
{
    CCommandLog log;
    std::shared_ptr<CSignal> gate = m_gui.Hold([this] {
        // The parent takes the invoker's hidden window with it, while the
        // senders' messages still wait in the queue.
        W::WindowSystem::Instance().DestroyWindow(m_parent);
    });
    CLoggedCommand kept(log, 2);
    bool ownedResult = true;
    bool keptResult = true;
    std::thread owned([&] { ownedResult = m_invoker->Invoke(new CLoggedCommand(log, 1), true); });
    std::thread borrowed([&] { keptResult = m_invoker->Invoke(&kept, false); });
    LetOtherThreadsRun();
    gate->Set();
    owned.join();
    borrowed.join();

    EXPECT_FALSE(ownedResult);
    EXPECT_FALSE(keptResult);
    EXPECT_EQ(log.Runs(), 0);
    EXPECT_EQ(log.Deleted(), 1);
    // Without a window, later calls fail at once.
    EXPECT_FALSE(m_invoker->Invoke(new CLoggedCommand(log, 3), true));
    EXPECT_FALSE(m_invoker->InvokeAsync(new CLoggedCommand(log, 4), true));
    EXPECT_EQ(log.Deleted(), 3);
}

TEST_F(CWin32ThreadInvokerTest, ASendWhoseCommandDestroysTheWindowIsReportedAsRun)
{
    CCommandLog log;
    bool result = false;
    std::thread caller([&] {
        result = m_invoker->Invoke(new CLoggedCommand(log, 1,
                                                      [this] {
                                                          W::WindowSystem::Instance().DestroyWindow(m_parent);
                                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                                      }),
                                   true);
    });
    caller.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(log.Events().size(), 2u);
    EXPECT_EQ(log.Deleted(), 1);
}

TEST(CWin32ThreadInvoker, WithoutAParentOfItsOwnThreadItHasNoWindowAndRefusesCommands)
{
    CWatchdog watchdog;
    CGuiTestThread gui;
    const W::WindowHandle parent = gui.Run([] { return CTestWindow::Create(); });
    CCommandLog log;

    for (const W::WindowHandle given : {W::WindowHandle(), parent})
    {
        // The second parent belongs to another thread than this one.
        CWin32ThreadInvoker invoker(given);
        EXPECT_TRUE(invoker.GetWindow().IsNull());
        EXPECT_FALSE(invoker.IsCurrentThread());
        EXPECT_FALSE(invoker.Invoke(new CLoggedCommand(log, 1), true));
        EXPECT_FALSE(invoker.InvokeAsync(new CLoggedCommand(log, 2), true));
    }
    EXPECT_EQ(log.Runs(), 0);
    EXPECT_EQ(log.Deleted(), 4);

    // Attached later on the parent's thread, then let go again.
    CWin32ThreadInvoker invoker{W::WindowHandle()};
    gui.Run([&] {
        invoker.AttachToParent(parent);
        EXPECT_FALSE(invoker.GetWindow().IsNull());
        EXPECT_EQ(W::WindowSystem::Instance().Parent(invoker.GetWindow()), parent);
    });
    EXPECT_TRUE(invoker.Invoke(new CLoggedCommand(log, 3), true));
    EXPECT_EQ(log.ThreadOf(3), gui.Id());

    const W::WindowHandle hidden = invoker.GetWindow();
    gui.Run([&] {
        // Attaching again while the window lives keeps it.
        invoker.AttachToParent(parent);
        EXPECT_EQ(invoker.GetWindow(), hidden);
        invoker.AttachToParent(W::WindowHandle());
        EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(hidden));
        W::WindowSystem::Instance().DestroyWindow(parent);
    });
    EXPECT_TRUE(invoker.GetWindow().IsNull());
    EXPECT_FALSE(invoker.InvokeAsync(new CLoggedCommand(log, 4), true));
    EXPECT_EQ(log.Deleted(), 6);
}

TEST_F(CWin32ThreadInvokerTest, ExecutePostedTakesOnlyInvokerMessages)
{
    EXPECT_FALSE(m_invoker->ExecutePosted(1, 0));
    EXPECT_FALSE(m_invoker->ExecutePosted(0, CWin32ThreadInvokerBase::kMarker));
    // An invoker message for a command that is not pending is consumed.
    EXPECT_TRUE(m_invoker->ExecutePosted(123456, CWin32ThreadInvokerBase::kMarker));
    EXPECT_EQ(CWin32ThreadInvokerBase::kInvokeMessage, 0x8001u);
}

TEST_F(CWin32ThreadInvokerTest, HiddenWindowClassIsNamedAfterTheModule)
{
    const System::CModuleInfo module(static_cast<const void*>(nullptr));
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(module.GetHandle()));
    const std::string expected = std::string(prefix) + "::_Orvex_GUI_ThreadInvokerWindow64_";
    EXPECT_EQ(std::strlen(prefix), 16u);
    EXPECT_TRUE(W::WindowSystem::Instance().IsWindowClassRegistered(expected)) << expected;
    EXPECT_FALSE(W::WindowSystem::Instance().IsMessageOnly(m_invoker->GetWindow()));
}

// A command running on the invoker's thread calls, synchronously, the thread
// that destroys the invoker, drops its commands or detaches its window: that
// thread must not wait for the command without serving it.
TEST(CWin32ThreadInvoker, LettingGoOfTheInvokerDoesNotWaitForACommandThatCallsThatThread)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<CWin32ThreadInvoker>&)> letGo;
    } cases[] = {
        {"destroy", [](std::unique_ptr<CWin32ThreadInvoker>& invoker) { invoker.reset(); }},
        {"drop", [](std::unique_ptr<CWin32ThreadInvoker>& invoker) { invoker->DropPendingCommands(); }},
        {"detach", [](std::unique_ptr<CWin32ThreadInvoker>& invoker) { invoker->DetachWindow(); }},
    };
    for (const auto& testCase : cases)
    {
        CWatchdog watchdog;
        CGuiTestThread owner;
        CGuiTestThread caller;
        W::WindowHandle ownerParent;
        W::WindowHandle callerParent;
        std::unique_ptr<CWin32ThreadInvoker> ownerInvoker;
        std::unique_ptr<CWin32ThreadInvoker> callerInvoker;
        MakeInvokerOn(owner, ownerParent, ownerInvoker);
        MakeInvokerOn(caller, callerParent, callerInvoker);

        CCommandLog log;
        CSignal started;
        CSignal finished;
        ASSERT_TRUE(ownerInvoker->InvokeAsync(new CLoggedCommand(log, 1,
                                                                 [&] {
                                                                     started.Set();
                                                                     EXPECT_TRUE(callerInvoker->Invoke(
                                                                         new CLoggedCommand(log, 2), true));
                                                                     finished.Set();
                                                                 }),
                                              true));
        // The caller's thread pumps nothing while it lets go.
        caller.Run([&] {
            started.Wait();
            testCase.letGo(ownerInvoker);
        });
        finished.Wait();
        EXPECT_EQ(log.ThreadOf(2), caller.Id()) << testCase.name;

        // Behind the command's run, which deletes it.
        owner.Run([&] {
            ownerInvoker.reset();
            W::WindowSystem::Instance().DestroyWindow(ownerParent);
        });
        EXPECT_EQ(log.Deleted(), 2) << testCase.name;
        caller.Run([&] {
            callerInvoker.reset();
            W::WindowSystem::Instance().DestroyWindow(callerParent);
        });
    }
}

// A GUI thread that stops a loop timer waits for the timer's run in progress,
// which calls the GUI thread through its window invoker: the GUI thread keeps
// handling that call while it waits.
TEST(CWin32ThreadInvoker, AGuiThreadStoppingATimerServesTheTimersCallsToIt)
{
    CWatchdog watchdog;
    CGuiTestThread gui;
    W::WindowHandle parent;
    std::unique_ptr<CWin32ThreadInvoker> invoker;
    MakeInvokerOn(gui, parent, invoker);
    System::CMessageLoop timers;
    ASSERT_TRUE(timers.Start(-1.0f));
    OrvexTest::CCallBackCommand timer(*invoker);
    gui.Run([&] {
        // Started from the GUI thread, which serves no call until it stops
        // the timer: the first run cannot end, and no second one start,
        // before then.
        timers.StartTimer(0, &timer);
        ASSERT_TRUE(timer.started.Wait(OrvexTest::kLongWaitMs));
        timers.StopTimer(&timer, false);
        EXPECT_TRUE(timer.finished.Wait(0));
    });
    EXPECT_EQ(timer.runs, 1);
    gui.Run([&] {
        invoker.reset();
        W::WindowSystem::Instance().DestroyWindow(parent);
    });
}

} // namespace
} // namespace Orvex::GUI
