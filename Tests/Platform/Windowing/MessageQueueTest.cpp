/*
 * Exercises the message queue each thread gets from `m_system`: posting, peeking, sending across
 * threads, quitting, and what becomes of messages and waiting senders when a window or a queue
 * goes away. Windows are backed by probes that log what their procedure receives, so a test drives
 * the queue and then compares return values and the log. A send runs on the thread that owns the
 * window, so the cross-thread tests pair a sender with an owner that pumps, destroys the window or
 * ends its queue. Signals fix the order of steps between threads, and plain result variables are
 * read after the writing thread has been joined.
 */
#include "WindowingTestSupport.h"

#include <array>
#include <climits>

namespace Platform::Windowing::Testing
{
namespace
{

using Queue = WindowingTest;
using namespace std::chrono_literals;

// Long enough for another thread to reach the point it signalled it was about
// to reach; the assertions hold whichever side gets there first.
constexpr auto kLetOtherThreadBlock = 100ms;

// Checks field by field with non-fatal expectations, so one mismatch reports each field that
// differs and the caller's loop carries on.
void ExpectSameMessage(const Message& actual, const Message& expected)
{
    EXPECT_EQ(actual.window, expected.window);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.wParam, expected.wParam);
    EXPECT_EQ(actual.lParam, expected.lParam);
}

// Answers WM_USER with twice its wParam, so 21 gives 42. The answer differs from the 0 that an
// undelivered send returns, which lets a test tell the two apart. An empty optional means this
// handler has no answer for the message.
std::optional<LResult> DoubleUserMessages(WindowHandle, MessageId id, WParam wParam, LParam)
{
    if (id == WM_USER)
    {
        return static_cast<LResult>(wParam * 2);
    }
    return std::nullopt;
}

TEST_F(Queue, PostedMessagesArriveInPostingOrder)
{
    Probe& probe = NewProbe();
    const WindowHandle a = Make(probe);
    const WindowHandle b = Make(probe);
    // Two windows and the thread itself are mixed on purpose: order has to hold across the whole
    // queue, not just per window. The extreme wParam and lParam values would come back changed if
    // either were narrowed on the way.
    const std::vector<Message> posts = {
        {a, WM_USER, 1, -1},
        {b, WM_USER + 1, 2, -2},
        {WindowHandle(), WM_APP, 3, -3}, // to the thread itself
        {a, WM_APP + 1, ~WParam(0), INTPTR_MIN},
        {b, WM_LBUTTONDOWN, 5, INTPTR_MAX},
        {a, WM_USER, 6, 0},
    };
    for (const Message& post : posts)
    {
        // An empty handle stands for a thread message, which has no window to post to and so goes
        // by thread id.
        const bool posted = post.window
                                ? m_system.Post(post.window, post.id, post.wParam, post.lParam)
                                : m_system.PostToThread(std::this_thread::get_id(), post.id, post.wParam, post.lParam);
        ASSERT_TRUE(posted);
    }

    for (const Message& expected : posts)
    {
        Message peeked;
        // Peeking with Keep must show the message and leave it in place. If it removed the
        // message, the GetNext below would return the following post and the second comparison
        // would fail.
        ASSERT_TRUE(m_system.Peek(peeked, PeekMode::Keep));
        ExpectSameMessage(peeked, expected);
        Message taken;
        ASSERT_TRUE(m_system.GetNext(taken));
        ExpectSameMessage(taken, expected);
        m_system.Dispatch(taken);
    }
    Message none;
    EXPECT_FALSE(m_system.Peek(none, PeekMode::Remove));
    // The thread message was not handed to any procedure.
    EXPECT_EQ(probe.Count(WM_APP), 0u);
    // One WM_CREATE for each of the two windows, plus the five posts that name a window. The sixth
    // post went to the thread and is logged by no probe.
    EXPECT_EQ(probe.Log().size(), 2u + 5u);
}

// Each poster puts its index in wParam and a running number in lParam. The 4 x 250 = 1000 messages
// may interleave freely between posters, but the numbers of any one poster must arrive as 0, 1, 2
// and so on.
TEST_F(Queue, PostsFromManyThreadsKeepEachPostersOrder)
{
    Watchdog watchdog;
    constexpr int kThreads = 4;
    constexpr int kPosts = 250;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        // `t` is captured by value because the loop goes on changing it while the thread runs.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
            {
                EXPECT_TRUE(m_system.Post(window, WM_USER, static_cast<WParam>(t), i));
            }
        });
    }
    // The lParam expected next from each poster, counted up as its messages arrive.
    std::array<LParam, kThreads> next{};
    for (int received = 0; received < kThreads * kPosts; ++received)
    {
        Message message;
        ASSERT_TRUE(m_system.GetNext(message));
        ASSERT_EQ(message.id, WM_USER);
        // Must be fatal: wParam indexes `next` on the following line, and a value of 4 or more
        // would read past the array.
        ASSERT_LT(message.wParam, static_cast<WParam>(kThreads));
        EXPECT_EQ(message.lParam, next[message.wParam]++);
    }
    for (std::thread& poster : posters)
    {
        poster.join();
    }
}

// A send to a window of the calling thread calls the procedure directly, so the answer is there
// without any pumping and the queue stays empty.
TEST_F(Queue, SendFromTheOwnerRunsAtOnce)
{
    Probe& probe = NewProbe();
    probe.SetHandler(&DoubleUserMessages);
    const WindowHandle window = Make(probe);

    bool delivered = false;
    EXPECT_EQ(m_system.Send(window, WM_USER, 21, 0, &delivered), 42);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(probe.Count(WM_USER), 1u);
    Message none;
    EXPECT_FALSE(m_system.Peek(none, PeekMode::Remove)) << "a send must not go through the queue";
}

TEST_F(Queue, SendFromAnotherThreadWaitsUntilTheOwnerPumps)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    probe.SetHandler(&DoubleUserMessages);
    const WindowHandle window = Make(probe);
    const std::thread::id owner = std::this_thread::get_id();

    std::atomic<bool> returned{false};
    LResult result = 0;
    bool delivered = false;
    std::thread sender([&] {
        result = m_system.Send(window, WM_USER, 21, 0, &delivered);
        // Set before the wake-up post, so that an owner woken by that message already finds the
        // flag true. In the other order it could test the flag too early and go back to waiting.
        returned = true;
        m_system.PostToThread(owner, WM_APP, 0, 0); // wakes the owner's loop
        m_system.EndQueue();
    });

    std::this_thread::sleep_for(kLetOtherThreadBlock);
    EXPECT_FALSE(returned) << "the send returned before its window's thread took messages";
    EXPECT_EQ(probe.Count(WM_USER), 0u);

    PumpUntil([&] { return returned.load(); });
    // `result` and `delivered` are plain variables written by the sender. The join is what makes
    // reading them here well defined.
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(delivered);
    const std::vector<Received> log = probe.Log();
    ASSERT_EQ(probe.Count(WM_USER), 1u);
    for (const Received& received : log)
    {
        // The procedure must run on the owner's thread even though another thread made the call.
        EXPECT_EQ(received.thread, owner);
    }
}

// Peek serves sends that wait for this thread but does not report them as messages, so it keeps
// answering false while the procedure runs inside it and turns 5 into 10. Peek does not block
// here, so the sender needs no wake-up post: the loop simply polls `returned`.
TEST_F(Queue, PeekHandlesWaitingSends)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    probe.SetHandler(&DoubleUserMessages);
    const WindowHandle window = Make(probe);

    std::atomic<bool> returned{false};
    LResult result = 0;
    std::thread sender([&] {
        result = m_system.Send(window, WM_USER, 5, 0);
        returned = true;
        m_system.EndQueue();
    });
    Message message;
    while (!returned)
    {
        EXPECT_FALSE(m_system.Peek(message, PeekMode::Remove));
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(result, 10);
}

// Each thread sends to the other's window while the other does the same, and
// half of the messages make the receiving procedure send back to the waiting
// sender. Both finish only if a waiting sender serves the sends addressed to it.
TEST_F(Queue, ThreadsSendingToEachOtherNeverDeadlock)
{
    Watchdog watchdog;
    constexpr int kRounds = 200;
    constexpr MessageId kAskBack = WM_USER + 1;
    std::array<Probe*, 2> probes = {&NewProbe(), &NewProbe()};
    std::array<WindowHandle, 2> windows;
    std::array<Signal, 2> created;
    std::array<std::atomic<bool>, 2> done = {false, false};
    std::array<std::thread::id, 2> threads;

    // The whole life of one thread: create a window, exchange sends, keep serving the other side
    // until it is done too, then clean up.
    const auto side = [&](int self) {
        const int other = 1 - self;
        probes[self]->SetHandler(
            [&, other](WindowHandle, MessageId id, WParam wParam, LParam) -> std::optional<LResult> {
                if (id == WM_USER)
                {
                    return static_cast<LResult>(wParam + 1);
                }
                if (id == kAskBack)
                {
                    // Runs while the other thread is still waiting for the answer to its own
                    // kAskBack, so this nested send can only finish if that waiting thread serves
                    // it. For wParam 5 the nested answer is 6 and the reply 106.
                    return m_system.Send(windows[other], WM_USER, wParam, 0) + 100;
                }
                return std::nullopt;
            });
        windows[self] = MakeProbeWindow(*probes[self]);
        // The handle is stored before the signal is set, and each side waits for the other's
        // signal before reading the other's handle.
        created[self].Set();
        created[other].Wait();

        for (int i = 0; i < kRounds; ++i)
        {
            EXPECT_EQ(m_system.Send(windows[other], WM_USER, static_cast<WParam>(i), 0), i + 1);
            EXPECT_EQ(m_system.Send(windows[other], kAskBack, static_cast<WParam>(i), 0), i + 1 + 100);
        }
        // Flag first, then a post that wakes the other side's loop to look at it. This side keeps
        // pumping afterwards because the other may still be sending to its window, and destroying
        // the window now would make those sends fail.
        done[self] = true;
        m_system.Post(windows[other], WM_APP, 0, 0);
        PumpUntil([&] { return done[other].load(); });
        m_system.DestroyWindow(windows[self]);
        m_system.EndQueue();
    };
    std::thread first(side, 0);
    std::thread second(side, 1);
    threads = {first.get_id(), second.get_id()};
    first.join();
    second.join();

    for (int self = 0; self < 2; ++self)
    {
        // Each window gets 200 direct WM_USER sends from the other side, and 200 more when the
        // other side's procedure answers this side's kAskBack: 400 in all.
        EXPECT_EQ(probes[self]->Count(WM_USER), static_cast<std::size_t>(2 * kRounds));
        for (const Received& received : probes[self]->Log())
        {
            EXPECT_EQ(received.thread, threads[self]) << "a procedure ran off its window's thread";
        }
    }
}

TEST_F(Queue, SendToAWindowBeingDestroyedReturnsAtOnce)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // Both start at values the send must overwrite, so a call that leaves them untouched is
    // caught.
    LResult duringDestroy = -1;
    bool deliveredDuringDestroy = true;
    probe.SetHandler([&](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_DESTROY)
        {
            // The owner is busy here and will never pump for this send.
            std::thread sender([&] {
                duringDestroy = m_system.Send(window, WM_USER, 0, 0, &deliveredDuringDestroy);
                m_system.EndQueue();
            });
            // Joining inside the procedure keeps the owner's thread busy. Should the send wait for
            // the owner, both threads would be stuck here.
            sender.join();
        }
        return std::nullopt;
    });
    ASSERT_TRUE(m_system.DestroyWindow(window));
    EXPECT_EQ(duringDestroy, 0);
    EXPECT_FALSE(deliveredDuringDestroy);

    // The same send once the window is gone gives the same outcome: 0 and not delivered.
    LResult afterDestroy = -1;
    bool deliveredAfterDestroy = true;
    std::thread sender([&] {
        afterDestroy = m_system.Send(window, WM_USER, 0, 0, &deliveredAfterDestroy);
        m_system.EndQueue();
    });
    sender.join();
    EXPECT_EQ(afterDestroy, 0);
    EXPECT_FALSE(deliveredAfterDestroy);
    EXPECT_EQ(probe.Count(WM_USER), 0u);
}

// The send starts while the window still exists and its owner never pumps, so DestroyWindow itself
// has to release the sender. A sender that is late finds the window gone and gets the same 0,
// which keeps the expectations valid in either order.
TEST_F(Queue, WaitingSenderIsReleasedWhenTheWindowIsDestroyed)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    Signal aboutToSend;
    LResult result = -1;
    bool delivered = true;
    std::thread sender([&] {
        aboutToSend.Set();
        result = m_system.Send(window, WM_USER, 0, 0, &delivered);
        m_system.EndQueue();
    });
    aboutToSend.Wait();
    std::this_thread::sleep_for(kLetOtherThreadBlock);
    ASSERT_TRUE(m_system.DestroyWindow(window));
    sender.join();

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(probe.Count(WM_USER), 0u);
}

// How the owner's thread ends: through EndQueue, or by returning without it.
struct ThreadEndCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    bool endQueue;
    // The complete log expected from the owner's window, in order. The posted WM_USER + 5 appears
    // in neither case, since it is dropped.
    std::vector<MessageId> ownerReceives;
};

class QueueEnd : public WindowingTest, public ::testing::WithParamInterface<ThreadEndCase>
{
};

// The owner leaves one posted message untaken and ends while another thread waits in a send to its
// window. Both ways of ending must release the sender, remove the window and refuse later thread
// posts; they differ in whether the window still receives its destroy messages.
TEST_P(QueueEnd, ReleasesWaitingSendersAndDropsPostedMessages)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    WindowHandle window;
    Signal created;
    Signal aboutToSend;
    std::thread owner([&] {
        window = MakeProbeWindow(probe);
        m_system.Post(window, WM_USER + 5, 0, 0);
        created.Set();
        aboutToSend.Wait();
        std::this_thread::sleep_for(kLetOtherThreadBlock);
        if (GetParam().endQueue)
        {
            m_system.EndQueue();
        }
    });
    // Taken while the thread is still joinable: after the join, get_id() would return the id of no
    // thread.
    const std::thread::id ownerId = owner.get_id();
    created.Wait();

    LResult result = -1;
    bool delivered = true;
    std::thread sender([&] {
        aboutToSend.Set();
        result = m_system.Send(window, WM_USER, 0, 0, &delivered);
        m_system.EndQueue();
    });
    sender.join();
    owner.join();

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(m_system.IsWindow(window));
    EXPECT_FALSE(m_system.PostToThread(ownerId, WM_USER, 0, 0));
    EXPECT_EQ(probe.Ids(), GetParam().ownerReceives);
}

INSTANTIATE_TEST_SUITE_P(Windowing, QueueEnd,
                         ::testing::Values(ThreadEndCase{"EndQueue", true, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
                                           // At thread exit the procedures' objects may be gone: no messages.
                                           ThreadEndCase{"ThreadExit", false, {WM_CREATE}}),
                         [](const ::testing::TestParamInfo<ThreadEndCase>& info) {
                             return std::string(info.param.name);
                         });

// The owner waits in GetNext, and the send's procedure runs inside that call and ends the very
// queue being waited on. The sender must still get its answer, and GetNext must return false with
// WM_QUIT instead of waiting on.
TEST_F(Queue, LoopEndsWhenAHandledSendEndsItsQueue)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    probe.SetHandler([&](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_USER)
        {
            m_system.EndQueue();
            return 1;
        }
        return std::nullopt;
    });
    WindowHandle window;
    Signal created;
    bool looped = true;
    Message last;
    std::thread owner([&] {
        window = MakeProbeWindow(probe);
        created.Set();
        looped = m_system.GetNext(last);
    });
    created.Wait();
    bool delivered = false;
    const LResult result = m_system.Send(window, WM_USER, 0, 0, &delivered);
    owner.join();

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(looped);
    EXPECT_EQ(last.id, WM_QUIT);
    EXPECT_FALSE(m_system.IsWindow(window));
    // Ending the queue destroys the thread's windows, which is why the two destroy messages follow
    // WM_USER.
    EXPECT_EQ(probe.Ids(), (std::vector<MessageId>{WM_CREATE, WM_USER, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Queue, QuitEndsTheLoopWithItsExitCode)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    for (const int exitCode : {7, -3, 0, INT_MAX, INT_MIN})
    {
        SCOPED_TRACE(exitCode);
        ASSERT_TRUE(m_system.Post(window, WM_USER, 1, 0));
        m_system.PostQuit(exitCode);
        // Posted behind the quit message, so it shows that quitting ends one loop and not the
        // queue. Taking it at the end of the round also leaves the queue empty for the next exit
        // code.
        ASSERT_TRUE(m_system.Post(window, WM_USER, 2, 0));

        Message message;
        EXPECT_TRUE(m_system.GetNext(message));
        EXPECT_EQ(message.wParam, 1u);
        EXPECT_FALSE(m_system.GetNext(message));
        EXPECT_EQ(message.id, WM_QUIT);
        EXPECT_FALSE(message.window);
        // wParam is unsigned, so -3 travels as a huge value. Going through the signed LParam of
        // the same width first brings back -3 before the narrowing to int.
        EXPECT_EQ(static_cast<int>(static_cast<LParam>(message.wParam)), exitCode);
        // What was posted after the quit message stays queued.
        EXPECT_TRUE(m_system.GetNext(message));
        EXPECT_EQ(message.wParam, 2u);
    }
}

// WM_QUIT posted by thread id must act like PostQuit: GetNext returns false and wParam carries the
// exit code, here 3.
TEST_F(Queue, QuitPostedFromAnotherThreadEndsABlockedLoop)
{
    Watchdog watchdog;
    Probe& probe = NewProbe();
    Make(probe); // gives this thread its queue
    const std::thread::id self = std::this_thread::get_id();
    std::thread stopper([&] {
        std::this_thread::sleep_for(kLetOtherThreadBlock);
        EXPECT_TRUE(m_system.PostToThread(self, WM_QUIT, 3, 0));
    });
    Message message;
    EXPECT_FALSE(m_system.GetNext(message));
    EXPECT_EQ(message.wParam, 3u);
    stopper.join();
}

// The signals walk the other thread through three states: no queue yet, an open queue, an ended
// queue. Only the open one accepts a post.
TEST_F(Queue, PostToThreadNeedsAnOpenQueue)
{
    Signal checkedWithout;
    Signal queueMade;
    Signal checkedWith;
    Signal queueEnded;
    Signal done;
    std::thread other([&] {
        checkedWithout.Wait();
        Message message;
        m_system.Peek(message, PeekMode::Remove); // first use makes the queue
        queueMade.Set();
        checkedWith.Wait();
        EXPECT_TRUE(m_system.Peek(message, PeekMode::Remove));
        EXPECT_EQ(message.id, WM_USER);
        m_system.EndQueue();
        queueEnded.Set();
        // Keeps the thread alive until the last check, so that the refusal comes from the ended
        // queue and not from the thread having exited.
        done.Wait();
    });
    const std::thread::id otherId = other.get_id();
    EXPECT_FALSE(m_system.PostToThread(otherId, WM_USER, 0, 0));
    checkedWithout.Set();
    queueMade.Wait();
    EXPECT_TRUE(m_system.PostToThread(otherId, WM_USER, 0, 0));
    checkedWith.Set();
    queueEnded.Wait();
    EXPECT_FALSE(m_system.PostToThread(otherId, WM_USER, 0, 0));
    done.Set();
    other.join();
}

TEST_F(Queue, DestroyDiscardsMessagesPostedToTheWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle doomed = Make(probe);
    const WindowHandle kept = Make(probe);
    bool postedDuringDestroy = true;
    LResult sentDuringDestroy = 0;
    probe.SetHandler([&](WindowHandle window, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_DESTROY && window == doomed)
        {
            // Once destruction has begun, posts to the window are refused, as the message could
            // never be delivered. A send from the window's own thread still runs at once and gets
            // 77.
            postedDuringDestroy = m_system.Post(doomed, WM_USER, 9, 0);
            // Its own thread can still talk to it.
            sentDuringDestroy = m_system.Send(doomed, WM_USER + 1, 0, 0);
        }
        if (id == WM_USER + 1)
        {
            return 77;
        }
        return std::nullopt;
    });
    // Posts for the kept window sit between those for the doomed one, so the discard has to pick
    // by window instead of cutting off one end of the queue.
    for (const WindowHandle window : {doomed, doomed, kept, doomed})
    {
        ASSERT_TRUE(m_system.Post(window, WM_USER, 0, 0));
    }
    ASSERT_TRUE(m_system.DestroyWindow(doomed));
    EXPECT_FALSE(postedDuringDestroy);
    EXPECT_EQ(sentDuringDestroy, 77);

    Message message;
    ASSERT_TRUE(m_system.Peek(message, PeekMode::Remove));
    EXPECT_EQ(message.window, kept);
    EXPECT_FALSE(m_system.Peek(message, PeekMode::Remove));
}

// The message is already out of the queue when the window dies, so destruction cannot discard it.
// Dispatch has to notice that the handle is gone, and returns 0 without calling the procedure.
TEST_F(Queue, DispatchSkipsMessagesOfGoneWindows)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(m_system.Post(window, WM_USER, 0, 0));
    Message message;
    ASSERT_TRUE(m_system.Peek(message, PeekMode::Remove));
    ASSERT_TRUE(m_system.DestroyWindow(window));
    EXPECT_EQ(m_system.Dispatch(message), 0);
    EXPECT_EQ(probe.Count(WM_USER), 0u);
}

} // namespace
} // namespace Platform::Windowing::Testing
