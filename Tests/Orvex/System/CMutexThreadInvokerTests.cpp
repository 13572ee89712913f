/*
 * Checks an invoker that has no thread of its own: a command runs on the calling thread, under the
 * invoker's lock, before the call returns. The parameterised tests run once with Invoke and once
 * with InvokeAsync, since both must behave alike here. The last test lets several threads compete
 * for the lock.
 */
#include "Orvex/System/CMutexThreadInvoker.h"

#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/InvokerTestCommands.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace Orvex::System
{
namespace
{

using Testing::CCommandLog;
using Testing::CLoggedCommand;

enum class ECall
{
    Invoke,
    InvokeAsync
};

class CMutexThreadInvokerCalls : public ::testing::TestWithParam<ECall>
{
protected:
    bool Call(IThreadInvoker& invoker, Core::ICommand* command, bool deleteAfter)
    {
        return GetParam() == ECall::Invoke ? invoker.Invoke(command, deleteAfter)
                                           : invoker.InvokeAsync(command, deleteAfter);
    }
};

TEST_P(CMutexThreadInvokerCalls, RunsOnTheCallerBeforeReturningAndDeletesWhenHandedOver)
{
    CMutexThreadInvoker invoker;
    CCommandLog log;
    EXPECT_TRUE(Call(invoker, new CLoggedCommand(log, 1), true));
    EXPECT_EQ(log.Runs(), 1);
    EXPECT_EQ(log.ThreadOf(1), std::this_thread::get_id());
    EXPECT_EQ(log.Deleted(), 1);

    // This command lives on the stack, so it must be passed with false; the deletion count
    // therefore stays at 1 from the first command.
    CLoggedCommand kept(log, 2);
    EXPECT_TRUE(Call(invoker, &kept, false));
    EXPECT_EQ(log.Runs(), 2);
    EXPECT_EQ(log.Deleted(), 1);

    // A null command is accepted and reported as success, even with deletion requested.
    EXPECT_TRUE(Call(invoker, nullptr, true));
    EXPECT_TRUE(invoker.IsCurrentThread());
}

TEST_P(CMutexThreadInvokerCalls, HoldsTheLockWhileTheCommandRunsAndAllowsNestedCalls)
{
    CMutexThreadInvoker invoker;
    CCommandLog log;
    // Starts as true, so it can't reveal a command that never ran; nestedRan, which starts as
    // false, does that.
    bool heldElsewhere = true;
    bool nestedRan = false;
    EXPECT_TRUE(Call(invoker,
                     new CLoggedCommand(log, 1,
                                        [&] {
                                            // Another thread cannot take the lock now.
                                            auto* section = dynamic_cast<CCriticalSection*>(&invoker.GetLock());
                                            // Inside the lambda this leaves only the lambda; the
                                            // test body carries on afterwards.
                                            ASSERT_NE(section, nullptr);
                                            // The probe needs a different thread, because the
                                            // holder can take the lock again. A successful TryLock
                                            // is undone on the thread that took it.
                                            heldElsewhere = std::async(std::launch::async, [section] {
                                                                if (!section->TryLock())
                                                                    return true;
                                                                section->Unlock();
                                                                return false;
                                                            }).get();
                                            // Runs on the thread that already holds the lock, so a
                                            // lock that isn't re-entrant would hang here.
                                            CLoggedCommand nested(log, 2, [&] { nestedRan = true; });
                                            Call(invoker, &nested, false);
                                        }),
                     true));
    EXPECT_TRUE(heldElsewhere);
    EXPECT_TRUE(nestedRan);
    // Released afterwards.
    auto* section = dynamic_cast<CCriticalSection*>(&invoker.GetLock());
    // Probed from another thread again: on this one, TryLock could succeed even if a hold had been
    // left behind.
    EXPECT_TRUE(std::async(std::launch::async, [section] {
                    const bool taken = section->TryLock();
                    if (taken)
                        section->Unlock();
                    return taken;
                }).get());
}

INSTANTIATE_TEST_SUITE_P(BothCalls, CMutexThreadInvokerCalls, ::testing::Values(ECall::Invoke, ECall::InvokeAsync));

TEST(CMutexThreadInvoker, SerialisesCommandsOfManyThreads)
{
    CMutexThreadInvoker invoker;
    int counter = 0; // guarded by the invoker's lock only
    struct CIncrement : Core::ICommand
    {
        explicit CIncrement(int& value) : value(value) {}
        void Execute() override { ++value; }
        int& value;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each command has run by the time its call returns, so joining the threads is enough
            // to know that all 4 * 1000 increments are done. An unguarded ++value could lose
            // updates and end below 4000.
            for (int i = 0; i < 1000; ++i)
                invoker.InvokeAsync(new CIncrement(counter), true);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4000);
}

} // namespace
} // namespace Orvex::System
