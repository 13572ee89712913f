/*
 * Checks two event types against the same waiting rules, then each against its own. In the typed
 * tests a zero wait only tests, a positive one gives up after its time and a negative one has no
 * limit. The types differ after a successful wait: CEvent stays set until Reset, while
 * CWaitableEvent clears itself, so one Set frees every waiter of the first but a single waiter of
 * the second.
 */
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CWaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <type_traits>
#include <vector>

namespace CEventTests
{

using Orvex::System::CEvent;
using Orvex::System::CWaitableEvent;
using Clock = std::chrono::steady_clock;

// Generous, so a loaded machine never fails a test that waits.
constexpr std::int32_t kLongWaitMs = 30000;

template <typename TEvent>
class EventTest : public testing::Test
{
};

using EventTypes = testing::Types<CEvent, CWaitableEvent>;
TYPED_TEST_SUITE(EventTest, EventTypes);

TYPED_TEST(EventTest, WaitZeroOnAClearEventOnlyTests)
{
    TypeParam event(false);
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(0));
}

TYPED_TEST(EventTest, TimedWaitOnAClearEventReturnsFalseAfterTheTime)
{
    TypeParam event(false);
    const auto start = Clock::now();
    EXPECT_FALSE(event.Wait(50));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

TYPED_TEST(EventTest, WaitsSeeASetFromAnotherThread)
{
    // Both negative values wait without limit, not just -1; the long wait covers a timed wait that
    // ends early because of the set.
    for (std::int32_t milliseconds : {-1, -5, kLongWaitMs})
    {
        SCOPED_TRACE(milliseconds);
        TypeParam event(false);
        std::thread setter([&event] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            event.Set();
        });
        EXPECT_TRUE(event.Wait(milliseconds));
        setter.join();
        // Only the auto-reset event is cleared by the successful wait.
        EXPECT_EQ(event.Wait(0), (std::is_same_v<TypeParam, CEvent>));
    }
}

TEST(CEvent, StaysSetForEveryWaitUntilReset)
{
    CEvent event(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(kLongWaitMs));
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(0));
    // Resetting an event that is already clear succeeds too and leaves it clear.
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(0));
}

TEST(CEvent, SetReleasesEveryWaiter)
{
    CEvent event(false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(-1))
                ++released;
        });
    // Some waiters may not have reached Wait yet. They are still released, because the event stays
    // set, so all four are counted whatever the timing.
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 4);
    EXPECT_TRUE(event.Wait(0));
}

TEST(CWaitableEvent, SeveralSetsBeforeAWaitCountAsOne)
{
    CWaitableEvent event(false);
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(CWaitableEvent, AnInitialSignalIsConsumedByTheFirstWait)
{
    CWaitableEvent event(true);
    EXPECT_TRUE(event.Wait(kLongWaitMs));
    EXPECT_FALSE(event.Wait(0));
}

TEST(CWaitableEvent, EachSetReleasesOneWaiter)
{
    CWaitableEvent event(false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(-1))
                ++released;
        });

    event.Set();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLongWaitMs);
    // The second Set has to come after the first signal is consumed: two sets with no wait between
    // them count as one, and one waiter would then never wake.
    while (released < 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(released, 1);
    // The other waiter stays blocked: give it time to (wrongly) wake.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released, 1);

    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 2);
    // Two sets met two waiters, so no signal is left over.
    EXPECT_FALSE(event.Wait(0));
}

} // namespace CEventTests
