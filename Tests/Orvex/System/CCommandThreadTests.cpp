/*
 * Checks that a command thread runs its command once per start, on its own thread, and deletes it
 * only when told that it owns it. The counting command records its runs, the id of the thread that
 * ran it and, through a caller's flag, its destruction. The tests wait for the thread to end
 * before they read these records, so no run is in progress at that moment.
 */
#include "Orvex/System/CCommandThread.h"

#include "Orvex/Core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>

namespace CCommandThreadTests
{

using Orvex::System::CCommandThread;
using Orvex::System::CThread;

class CCountingCommand : public Orvex::Core::ICommand
{
public:
    explicit CCountingCommand(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~CCountingCommand() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }
    void Execute() override
    {
        ++runs;
        ranOn = CThread::GetCurrentThreadId();
    }

    std::atomic<int> runs{0};
    std::atomic<std::uint32_t> ranOn{0};

private:
    bool* m_deleted;
};

TEST(CCommandThread, ExecutesTheCommandOnItsThreadAndEndsWithZero)
{
    CCountingCommand command;
    CCommandThread thread(&command, false, true);
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    // Preset to a nonzero value, so the zero checked below must come from GetExitCode.
    std::uint32_t exitCode = 99;
    ASSERT_TRUE(thread.GetExitCode(exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(command.ranOn, thread.GetThreadId());
}

TEST(CCommandThread, RunsOncePerStartAndNotBeforeTheFirst)
{
    CCountingCommand command;
    CCommandThread thread(&command, false, false);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    // Before the first start there is no thread to wait for, so the wait reports failure instead
    // of a timeout.
    EXPECT_EQ(thread.Wait(0), CThread::kWaitFailed);
    for (int run = 1; run <= 2; ++run)
    {
        ASSERT_TRUE(thread.Start(-1.0f));
        ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        EXPECT_EQ(command.runs, run);
    }
}

TEST(CCommandThread, DeletesTheCommandOnlyWhenOwned)
{
    for (bool owned : {true, false})
    {
        bool deleted = false;
        auto* command = new CCountingCommand(&deleted);
        {
            CCommandThread thread(command, owned, true);
            ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
        }
        // The thread object is destroyed by now, so an owned command must be gone; a borrowed one
        // is left for the test to delete.
        EXPECT_EQ(deleted, owned);
        if (!owned)
            delete command;
    }
}

TEST(CCommandThread, ANullCommandEndsAtOnce)
{
    CCommandThread thread(nullptr, true, true);
    ASSERT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    std::uint32_t exitCode = 99;
    ASSERT_TRUE(thread.GetExitCode(exitCode));
    EXPECT_EQ(exitCode, 0u);
}

} // namespace CCommandThreadTests
