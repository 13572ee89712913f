/*
 * Checks timers as their users meet them: as WM_TIMER messages carrying the timer's id in wParam,
 * fetched through GetNext or Peek. The tests run on real time, so each picks its periods and
 * sleeps to leave room between the tick it expects and the one that would show a failure. Tests
 * that block in GetNext hold a Watchdog; those that sleep first and then use Peek do without one.
 * To prove that a timer is silent, a test starts a slower marker timer and expects the marker to
 * arrive first.
 */
#include "WindowingTestSupport.h"

namespace Platform::Windowing::Testing
{
namespace
{

using Timers = WindowingTest;
using namespace std::chrono_literals;

// Waits for the next message; only timers can wake these loops, so a timer
// that never comes trips the watchdog.
Message TakeNext(WindowSystem& system)
{
    Message message;
    // ASSERT_TRUE returns without a value, so it cannot stand in a function that returns a
    // Message. A failed GetNext is recorded and the caller still gets the default message.
    EXPECT_TRUE(system.GetNext(message));
    return message;
}

TEST_F(Timers, TimerTicksRepeatedlyUntilStopped)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 7, 10ms));

    for (int tick = 0; tick < 3; ++tick)
    {
        const Message message = TakeNext(m_system);
        EXPECT_EQ(message.window, window);
        EXPECT_EQ(message.id, WM_TIMER);
        EXPECT_EQ(message.wParam, 7u);
        // The probe counts messages that reach its window, so each tick must be dispatched as well
        // as taken for the count of three below.
        m_system.Dispatch(message);
    }
    EXPECT_EQ(probe.Count(WM_TIMER), 3u);

    EXPECT_TRUE(m_system.StopTimer(window, 7));
    // The first stop removed the timer, so a second one finds nothing and reports false.
    EXPECT_FALSE(m_system.StopTimer(window, 7));
    // A marker due ten periods on comes first: the stopped timer ticks no more.
    ASSERT_TRUE(m_system.StartTimer(window, 8, 100ms));
    EXPECT_EQ(TakeNext(m_system).wParam, 8u);
    EXPECT_TRUE(m_system.StopTimer(window, 8));
}

TEST_F(Timers, LateTimerIsPendingOnlyOnce)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 1, 200ms));
    // Ticks fall due at 200, 400 and 600 ms. The next is not due before 800, which leaves about
    // 100 ms for the three peeks before a rightful new tick could fail the last one.
    std::this_thread::sleep_for(700ms); // three periods and more

    Message kept;
    // Keep leaves the tick pending, so the Remove below must return the same one.
    ASSERT_TRUE(m_system.Peek(kept, PeekMode::Keep));
    Message taken;
    ASSERT_TRUE(m_system.Peek(taken, PeekMode::Remove));
    EXPECT_EQ(taken.id, WM_TIMER);
    EXPECT_EQ(kept.id, WM_TIMER);
    EXPECT_EQ(taken.wParam, kept.wParam);
    EXPECT_FALSE(m_system.Peek(taken, PeekMode::Remove)) << "missed periods must not be caught up";
}

TEST_F(Timers, StoppingADueTimerWithdrawsItsTick)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 3, 10ms));
    // Nothing fetches messages during the sleep, so the tick is already due when the timer is
    // stopped.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(m_system.StopTimer(window, 3));
    Message message;
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Remove));
}

TEST_F(Timers, TimersOfOneWindowAreKeptApartById)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 1, 10ms));
    ASSERT_TRUE(m_system.StartTimer(window, 2, 15ms));
    // Indexed by timer id, so slot 0 stays unused. Ticks may come in any mix, such as 1, 2, 1, and
    // the loop runs until both ids have appeared.
    bool seen[3] = {false, false, false};
    while (!seen[1] || !seen[2])
    {
        const Message message = TakeNext(m_system);
        ASSERT_EQ(message.id, WM_TIMER);
        // Must stay an ASSERT: leaving the test here keeps an unexpected id from indexing past the
        // array.
        ASSERT_TRUE(message.wParam == 1 || message.wParam == 2);
        seen[message.wParam] = true;
    }
    EXPECT_TRUE(m_system.StopTimer(window, 1));
    EXPECT_TRUE(m_system.StopTimer(window, 2));
}

TEST_F(Timers, StartingATimerAgainReplacesItsPeriod)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // Were this period kept, the wait below would last an hour and the watchdog would end it.
    ASSERT_TRUE(m_system.StartTimer(window, 4, std::chrono::hours(1)));
    ASSERT_TRUE(m_system.StartTimer(window, 4, 10ms));
    const Message message = TakeNext(m_system);
    EXPECT_EQ(message.id, WM_TIMER);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_TRUE(m_system.StopTimer(window, 4));
    EXPECT_FALSE(m_system.StopTimer(window, 4)) << "the restart made a second timer";
}

TEST_F(Timers, PostedMessagesComeBeforeDueTimers)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 1, 1ms));
    // The timer is due well before the post, so arrival order alone would put WM_TIMER first.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(m_system.Post(window, WM_USER, 0, 0));
    Message message;
    ASSERT_TRUE(m_system.Peek(message, PeekMode::Remove));
    EXPECT_EQ(message.id, WM_USER);
    ASSERT_TRUE(m_system.Peek(message, PeekMode::Remove));
    EXPECT_EQ(message.id, WM_TIMER);
}

TEST_F(Timers, DestroyedWindowLosesItsTimers)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    const WindowHandle marker = Make(probe);
    ASSERT_TRUE(m_system.StartTimer(window, 1, 10ms));
    ASSERT_TRUE(m_system.DestroyWindow(window));
    // Another window's timer, due five periods on, comes first.
    ASSERT_TRUE(m_system.StartTimer(marker, 2, 50ms));
    const Message message = TakeNext(m_system);
    EXPECT_EQ(message.window, marker);
    EXPECT_EQ(message.wParam, 2u);
    EXPECT_TRUE(m_system.StopTimer(marker, 2));
    // The handle is stale now: starting a timer on it fails, and there is none left to stop.
    EXPECT_FALSE(m_system.StartTimer(window, 1, 10ms));
    EXPECT_FALSE(m_system.StopTimer(window, 1));
}

TEST_F(Timers, ZeroPeriodTicksAtTheShortestPeriod)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // A period of zero is accepted and still gives separate ticks, one for each GetNext.
    ASSERT_TRUE(m_system.StartTimer(window, 1, 0ms));
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_EQ(TakeNext(m_system).id, WM_TIMER);
    }
    EXPECT_TRUE(m_system.StopTimer(window, 1));
}

} // namespace
} // namespace Platform::Windowing::Testing
