/*
 * Exercises descriptor watches, which report a readable file descriptor to a window as a message
 * with the descriptor in wParam. The tests register the read end of a pipe with WatchDescriptor,
 * write to the other end and look at what Peek, GetNext and Dispatch deliver. Taking the message
 * does not read the pipe, so the message comes back until somebody drains it. A watch ends through
 * UnwatchDescriptor, with its window, or when its descriptor is closed.
 */
#include "WindowingTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

namespace Platform::Windowing::Testing
{
namespace
{

using DescriptorWatch = WindowingTest;
using namespace std::chrono_literals;

constexpr MessageId kWatchReadable = WM_USER + 7;

// A non-blocking pipe closed with the test.
struct WatchedPipe
{
    WatchedPipe()
    {
        // O_NONBLOCK is what lets Drain stop: a read from the empty pipe fails at once instead of
        // blocking the test.
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~WatchedPipe()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // A copy would close the same two descriptor numbers a second time.
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    void Write() const { EXPECT_EQ(::write(ends[1], "x", 1), 1); }
    int Drain() const
    {
        char bytes[16];
        int total = 0;
        ssize_t got = 0;
        // Ends on -1 when the pipe is empty, or on 0 once the write end is closed.
        while ((got = ::read(ends[0], bytes, sizeof bytes)) > 0)
        {
            total += static_cast<int>(got);
        }
        return total;
    }
    int Reader() const { return ends[0]; }

    int ends[2] = {-1, -1};
};

TEST_F(DescriptorWatch, AWriteFromAnotherThreadWakesTheWaitAndTheHandlerRunsOnTheOwner)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    WatchedPipe pipe;
    ASSERT_TRUE(m_system.WatchDescriptor(window, pipe.Reader(), kWatchReadable));
    int drained = 0;
    probe.SetHandler([&](WindowHandle, MessageId id, WParam wParam, LParam) -> std::optional<LResult> {
        if (id == kWatchReadable && static_cast<int>(wParam) == pipe.Reader())
        {
            // Draining here quiets the descriptor, so the message of the second round can only
            // come from the second write.
            drained += pipe.Drain();
        }
        return std::nullopt;
    });

    for (int round = 0; round < 2; ++round)
    {
        // Before or during the wait: GetNext has nothing else to wake it.
        std::thread writer([&pipe] { pipe.Write(); });
        Message message;
        ASSERT_TRUE(m_system.GetNext(message));
        // Joined before the checks, so the writer is finished before the next round starts
        // another.
        writer.join();
        EXPECT_EQ(message.window, window);
        EXPECT_EQ(message.id, kWatchReadable);
        EXPECT_EQ(message.wParam, static_cast<WParam>(pipe.Reader()));
        m_system.Dispatch(message);
    }
    // One byte per round, read by the handler that Dispatch ran.
    EXPECT_EQ(drained, 2);
    EXPECT_EQ(probe.Count(kWatchReadable), 2u);
    for (const Received& received : probe.Log())
    {
        if (received.id == kWatchReadable)
        {
            // The write came from another thread, but the handler must have run on the thread that
            // made the window.
            EXPECT_EQ(received.thread, std::this_thread::get_id());
        }
    }
    Message message;
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Remove)) << "a drained descriptor is quiet";
}

TEST_F(DescriptorWatch, PendingOnceAndAgainWhileStillReadable)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    WatchedPipe pipe;
    ASSERT_TRUE(m_system.WatchDescriptor(window, pipe.Reader(), kWatchReadable));
    pipe.Write();
    // Two writes before the first look still make one pending message, because readability is
    // reported and not the number of writes.
    pipe.Write();

    Message kept;
    // Keep leaves the message in place, so the Remove after it finds the same one.
    ASSERT_TRUE(m_system.Peek(kept, PeekMode::Keep));
    Message taken;
    ASSERT_TRUE(m_system.Peek(taken, PeekMode::Remove));
    EXPECT_EQ(kept.id, kWatchReadable);
    EXPECT_EQ(taken.id, kWatchReadable);
    // Not drained: level-triggered, so it comes again, once.
    ASSERT_TRUE(m_system.Peek(taken, PeekMode::Remove));
    EXPECT_EQ(taken.id, kWatchReadable);
    // Both bytes are still in the pipe after three peeks.
    EXPECT_EQ(pipe.Drain(), 2);
    EXPECT_FALSE(m_system.Peek(taken, PeekMode::Remove));

    // Watching again changes the id.
    ASSERT_TRUE(m_system.WatchDescriptor(window, pipe.Reader(), kWatchReadable + 1));
    pipe.Write();
    ASSERT_TRUE(m_system.Peek(taken, PeekMode::Remove));
    // The second registration replaced the first: the new id comes once, and after the drain
    // nothing follows under the old one.
    EXPECT_EQ(taken.id, kWatchReadable + 1);
    EXPECT_EQ(pipe.Drain(), 1);
    EXPECT_FALSE(m_system.Peek(taken, PeekMode::Remove));
}

TEST_F(DescriptorWatch, AnEndedWatchDeliversNothingPending)
{
    struct EndCase
    {
        const char* name;
        bool destroyWindow;
    };
    for (const EndCase& endCase : {EndCase{"unwatched", false}, EndCase{"window destroyed", true}})
    {
        SCOPED_TRACE(endCase.name);
        Probe& probe = NewProbe();
        const WindowHandle window = Make(probe);
        WatchedPipe pipe;
        ASSERT_TRUE(m_system.WatchDescriptor(window, pipe.Reader(), kWatchReadable));
        pipe.Write();
        Message message;
        // Looking with Keep makes the system notice the readable pipe while the watch still
        // stands, so each case ends a watch that has a message pending.
        ASSERT_TRUE(m_system.Peek(message, PeekMode::Keep)) << "seen readable";
        if (endCase.destroyWindow)
        {
            ASSERT_TRUE(m_system.DestroyWindow(window));
        }
        else
        {
            ASSERT_TRUE(m_system.UnwatchDescriptor(window, pipe.Reader()));
            // A second call finds no watch left and reports that.
            EXPECT_FALSE(m_system.UnwatchDescriptor(window, pipe.Reader()));
            ASSERT_TRUE(m_system.DestroyWindow(window));
        }
        while (m_system.Peek(message, PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
        EXPECT_EQ(probe.Count(kWatchReadable), 0u);
    }
}

TEST_F(DescriptorWatch, RefusedForAnotherThreadsWindowOrABadDescriptor)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    WatchedPipe pipe;
    EXPECT_FALSE(m_system.WatchDescriptor(window, -1, kWatchReadable));
    EXPECT_FALSE(m_system.WatchDescriptor(WindowHandle(), pipe.Reader(), kWatchReadable));
    // Starts as true, so the check fails unless the other thread really stored a refusal.
    bool fromOther = true;
    std::thread other([&] { fromOther = m_system.WatchDescriptor(window, pipe.Reader(), kWatchReadable); });
    other.join();
    EXPECT_FALSE(fromOther);
    // None of the refused calls left a watch behind.
    EXPECT_FALSE(m_system.UnwatchDescriptor(window, pipe.Reader()));
}

TEST_F(DescriptorWatch, ADescriptorClosedWhileWatchedEndsItsWatch)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // Plain descriptors instead of WatchedPipe, whose destructor would close the numbers again
    // after the test has closed them.
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_TRUE(m_system.WatchDescriptor(window, ends[0], kWatchReadable));
    ::close(ends[0]);
    ::close(ends[1]);
    Message message;
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Remove));
    EXPECT_FALSE(m_system.UnwatchDescriptor(window, ends[0])) << "the watch ended";
    // GetNext then waits for a post again rather than spinning on the dead one.
    ASSERT_TRUE(m_system.Post(window, WM_USER, 3, 0));
    ASSERT_TRUE(m_system.GetNext(message));
    EXPECT_EQ(message.id, WM_USER);
}

} // namespace
} // namespace Platform::Windowing::Testing
