/*
 * Exercises a timer provider that keeps a record of commands and their periods and runs them on
 * window timer ticks. The fixture plays the owner: when its window is created it publishes the
 * handle and arms the recorded timers, and on each tick it passes the timer id to Fire and notes
 * the result. That id is the command's address, which links a tick to its record. Some tests wait
 * for real ticks by pumping messages, others call Fire directly without a window.
 */
#include "Orvex/GUI/TGUIWin32TimerProvider.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CTimerCommandAdapter.h"
#include "Platform/Windowing/MessageIds.h"

#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orvex::GUI
{
namespace
{

namespace win = Platform::Windowing;

// Stands in for a widget or window: its native window, null until made.
struct TimerOwnerDouble
{
    win::WindowHandle GetNativeHandle() const { return window; }
    win::WindowHandle window;
};

using TimerProviderUnderTest = TGUIWin32TimerProvider<TimerOwnerDouble>;

// Counts its runs; may run extra work; reports its deletion.
class CountingTickCommand final : public Core::ICommand
{
public:
    // The flag is written by the destructor, so it must outlive the command.
    explicit CountingTickCommand(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~CountingTickCommand() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }
    void Execute() override
    {
        // Counted before the extra work, because onRun may delete this command and no member may
        // be touched after that.
        ++runs;
        if (onRun)
            onRun();
    }
    int runs = 0;
    std::function<void()> onRun;

private:
    bool* m_deleted;
};

// A window whose procedure does what an owner does with its provider: arm
// the timers on WM_CREATE, fire them on WM_TIMER.
class GUITimerProviderTest : public win::Testing::WindowingTest
{
protected:
    win::WindowHandle MakeOwnerWindow()
    {
        win::Testing::Probe& probe = NewProbe();
        probe.SetHandler([this](win::WindowHandle window, win::MessageId id, win::WParam wParam,
                                win::LParam) -> std::optional<win::LResult> {
            if (id == win::WM_CREATE)
            {
                // The provider reaches the window through its owner, so the handle must be in
                // place before ArmAll. This message arrives while the window is still being made,
                // before Make returns.
                m_owner.window = window;
                m_provider.ArmAll();
            }
            if (id == win::WM_TIMER)
                m_fired.push_back(m_provider.Fire(wParam));
            return std::nullopt;
        });
        return Make(probe);
    }

    // Pumps until the condition holds; a long watchdog timer ends a wait that
    // nothing would end.
    template <typename Done>
    void PumpUntilOrGiveUp(Done done)
    {
        // The watchdog gets a window of its own, so its tick never lands in the owner's handler or
        // in m_fired.
        win::Testing::Probe& probe = NewProbe();
        const win::WindowHandle watchdog = Make(probe);
        bool gaveUp = false;
        probe.SetHandler([&gaveUp](win::WindowHandle, win::MessageId id, win::WParam,
                                   win::LParam) -> std::optional<win::LResult> {
            if (id == win::WM_TIMER)
                gaveUp = true;
            return std::nullopt;
        });
        ASSERT_TRUE(m_system.StartTimer(watchdog, 1, std::chrono::seconds(60)));
        win::Testing::PumpUntil([&] { return done() || gaveUp; });
        // The handler refers to the local gaveUp, so the window and its timer have to end before
        // this function returns.
        m_system.DestroyWindow(watchdog);
        EXPECT_FALSE(gaveUp) << "no tick arrived";
    }

    // Declared before the provider, which is constructed with its address.
    TimerOwnerDouble m_owner;
    TimerProviderUnderTest m_provider{&m_owner};
    std::vector<bool> m_fired;
};

TEST_F(GUITimerProviderTest, TimerStartedBeforeTheWindowTicksOnceItExists)
{
    CountingTickCommand command;
    // The owner has no window yet, so this only leaves a record; creating the window arms it.
    m_provider.StartTimer(1, &command);
    MakeOwnerWindow();
    PumpUntilOrGiveUp([&] { return command.runs > 0; });
    EXPECT_GE(command.runs, 1);
}

TEST_F(GUITimerProviderTest, RecreatedWindowKeepsEveryTimerWithItsFirstPeriod)
{
    CountingTickCommand command;
    const win::WindowHandle first = MakeOwnerWindow();
    m_provider.StartTimer(1, &command);
    // Started again while running: the window timer takes the new period,
    // the record keeps the first for the next window.
    m_provider.StartTimer(50000, &command);
    std::uint32_t period = 0;
    ASSERT_TRUE(m_provider.GetRecordedPeriod(&command, period));
    EXPECT_EQ(period, 1u);

    m_system.DestroyWindow(first);
    // Without this the owner would go on naming the destroyed window. The next window is armed
    // from the record, with period 1 and not 50000.
    m_owner.window = win::WindowHandle();
    MakeOwnerWindow();
    PumpUntilOrGiveUp([&] { return command.runs > 0; });
    ASSERT_TRUE(m_provider.GetRecordedPeriod(&command, period));
    EXPECT_EQ(period, 1u);
}

TEST_F(GUITimerProviderTest, TickThatStopsAndDeletesItsOwnCommand)
{
    MakeOwnerWindow();
    bool deleted = false;
    // Made with new because StopTimer is told to delete it, and it does so from inside its own
    // run, while Fire is still on the stack.
    auto* command = new CountingTickCommand(&deleted);
    command->onRun = [this, command] { m_provider.StopTimer(command, true); };
    m_provider.StartTimer(1, command);
    PumpUntilOrGiveUp([&] { return deleted; });
    // A single tick arrived, and Fire reports true for it although the command removed itself
    // during the run.
    ASSERT_EQ(m_fired.size(), 1u);
    EXPECT_TRUE(m_fired[0]);
    std::uint32_t period = 0;
    // From here on the pointer serves only as a key to look up; the command behind it is gone.
    EXPECT_FALSE(m_provider.GetRecordedPeriod(command, period));
    // Its id is no timer any more.
    EXPECT_FALSE(m_provider.Fire(reinterpret_cast<win::WParam>(command)));
}

TEST_F(GUITimerProviderTest, StopOfAnUnknownCommandStillDeletesWhenAsked)
{
    CountingTickCommand running;
    // No window exists in this test, so this timer never ticks. Its record is there to show that
    // stopping other commands leaves it alone.
    m_provider.StartTimer(10, &running);
    bool deleted = false;
    auto* neverStarted = new CountingTickCommand(&deleted);
    // With false the command stays with the caller, so the second call can still delete it.
    m_provider.StopTimer(neverStarted, false);
    EXPECT_FALSE(deleted);
    m_provider.StopTimer(neverStarted, true);
    EXPECT_TRUE(deleted);
    m_provider.StopTimer(nullptr, true);
    std::uint32_t period = 0;
    EXPECT_TRUE(m_provider.GetRecordedPeriod(&running, period));
}

TEST_F(GUITimerProviderTest, FireRunsOnlyRecordedIdsWithoutAllocating)
{
    CountingTickCommand command;
    m_provider.StartTimer(10, &command);
    const auto id = reinterpret_cast<win::WParam>(&command);
    OrvexTest::CThreadAllocationCounter allocations;
    EXPECT_TRUE(m_provider.Fire(id));
    EXPECT_FALSE(m_provider.Fire(0));
    // An address just beside a recorded one must be refused by lookup, without being treated as a
    // command.
    EXPECT_FALSE(m_provider.Fire(id + 8));
    // Counting ends before the remaining checks, so only the three Fire calls and their
    // expectations fall inside it.
    allocations.Stop();
    EXPECT_EQ(command.runs, 1);
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations.Count(), 0);
    }
}

TEST_F(GUITimerProviderTest, AdapterRunsItsCommandOnTheWindowsTick)
{
    MakeOwnerWindow();
    auto* wrapped = new CountingTickCommand();
    // Kept outside the command, so the count can be read without touching the command itself.
    int runsSeen = 0;
    wrapped->onRun = [&runsSeen] { ++runsSeen; };
    {
        System::CTimerCommandAdapter adapter(&m_provider, wrapped, true);
        adapter.SetRefreshTime(1);
        // Three calls before any message is pumped lead to one run on the tick, not three.
        adapter.Execute();
        adapter.Execute();
        adapter.Execute();
        PumpUntilOrGiveUp([&] { return runsSeen > 0; });
        EXPECT_EQ(runsSeen, 1);
    }
    // The adapter's end stopped its timer and deleted its tick command.
    EXPECT_EQ(m_provider.GetTimerCount(), 0u);
}

} // namespace
} // namespace Orvex::GUI
