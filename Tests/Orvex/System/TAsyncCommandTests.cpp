#include "Orvex/System/TAsyncCommand.h"

#include "Orvex/System/CSingleThreadInvoker.h"
#include "Orvex/System/InvokerTestCommands.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orvex::System
{
namespace
{

class CTarget
{
public:
    void Act()
    {
        thread = std::this_thread::get_id();
        done.Set();
    }

    std::thread::id thread;
    Testing::CSignal done;
};

TEST(TAsyncCommand, ExecutePostsTheMethodToTheInvokersThreadWithoutWaiting)
{
    Testing::CWatchdog watchdog;
    CTarget target;
    CSingleThreadInvoker invoker(0.5f);
    TAsyncCommand<CTarget> command(&target, &CTarget::Act, &invoker);
    EXPECT_EQ(command.GetInvoker(), &invoker);
    command.Execute();
    target.done.Wait();
    EXPECT_NE(target.thread, std::this_thread::get_id());
    // The command is still ours: the invoker did not take it over, and it
    // can be posted again.
    command.Execute();
    // Waits for that run, which uses `command`, before it goes.
    invoker.Invoke(nullptr, false);
}

TEST(TAsyncCommand, WithoutInvokerDoesNothing)
{
    CTarget target;
    TAsyncCommand<CTarget> command(&target, &CTarget::Act, nullptr);
    command.Execute();
    EXPECT_FALSE(target.done.IsSet());
}

} // namespace
} // namespace Orvex::System
