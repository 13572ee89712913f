/*
 * Checks that timer and descriptor handlers registered with the run loop are called on the thread
 * that pumps the window system's queue, and that they are no longer called, nor referenced, once
 * unregistered or dropped. Recording handlers note how often and on which thread they ran; the
 * tests register them, make an eventfd readable and then pump the queue so the calls can arrive.
 * The last test takes the same path through a plug-in's editor view and reads the calls from the
 * test module's log.
 */
#include "Orvex/Audio/VST3Host/CVST3RunLoop.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3RunLoop;

// The reference count comes from FObject and starts at one, held by the test that creates the
// handler. The counters are plain ints because the calls are expected on the thread that reads
// them.
class CVst3RecordingHandler : public Steinberg::FObject,
                              public Steinberg::Linux::ITimerHandler,
                              public Steinberg::Linux::IEventHandler
{
public:
    // Both handler interfaces bring their own FUnknown base, so these three overrides send every
    // path to the single count kept by FObject.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return FObject::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }
    void PLUGIN_API onTimer() override
    {
        ++timers;
        timerThread = std::this_thread::get_id();
    }
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
    {
        // The read sets the eventfd's counter back to zero, so one write leads to one call; left
        // unread, the descriptor would stay readable. EFD_NONBLOCK keeps the read from hanging if
        // nothing is there.
        eventfd_t count = 0;
        eventfd_read(fd, &count);
        ++events;
        eventThread = std::this_thread::get_id();
    }
    int timers = 0;
    int events = 0;
    std::thread::id timerThread;
    std::thread::id eventThread;
};

// Runs this thread's queue until `done` holds; the bound only ends a run
// whose event never comes.
bool PumpVst3QueueUntil(const std::function<bool()>& done)
{
    Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        Platform::Windowing::Message message;
        // Takes all waiting messages before `done` is tested again, so a count may pass the
        // awaited number; the timer checks use >= for that reason.
        while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
            windows.Dispatch(message);
        // Yields instead of blocking, so the time limit is still checked when no message comes.
        std::this_thread::yield();
    }
    return true;
}

// Gives whatever is already queued its chance to call a handler, then returns without waiting.
// Tests use it before checking that a call did not happen.
void PumpVst3QueueEmpty()
{
    Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::Message message;
    while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
        windows.Dispatch(message);
}

TEST(CVST3RunLoopTests, TimersAndDescriptorsRunOnTheLoopsThreadAndStopWhenDropped)
{
    // The test keeps its own reference until the end, so the handler can still be asked for its
    // count after the loop has let go of it.
    auto* handler = new CVst3RecordingHandler;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        CVST3RunLoop loop;
        EXPECT_EQ(loop.RegisterTimer(handler, 10), Steinberg::kResultOk);
        EXPECT_EQ(loop.RegisterEventHandler(handler, fd), Steinberg::kResultOk);
        // One reference from creation and one for each of the two registrations: 1 + 1 + 1 = 3.
        EXPECT_EQ(handler->getRefCount(), 3U);
        EXPECT_TRUE(PumpVst3QueueUntil([&] { return handler->timers >= 2; }));
        EXPECT_EQ(handler->timerThread, std::this_thread::get_id());
        EXPECT_EQ(loop.UnregisterTimer(handler), Steinberg::kResultOk);

        // Only the descriptor can end the queue's wait now: a write from
        // another thread wakes it and the handler runs on this one.
        for (int round = 1; round <= 2; ++round)
        {
            // The GetNext loop below has no deadline of its own, unlike PumpVst3QueueUntil, so a
            // wake that never came would hang here.
            HalvaneTests::CWatchdog watchdog;
            std::thread writer([fd] { eventfd_write(fd, 1); });
            Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
            Platform::Windowing::Message message;
            // The count is tested before GetNext, so the loop does not wait again once this
            // round's write has been handled. The second round shows that the descriptor is still
            // watched after a first call.
            while (handler->events < round && windows.GetNext(message))
                windows.Dispatch(message);
            // Must come before the thread object goes out of scope: destroying a joinable
            // std::thread ends the program.
            writer.join();
            EXPECT_EQ(handler->events, round);
            EXPECT_EQ(handler->eventThread, std::this_thread::get_id());
        }

        // Readable and seen by the queue, then dropped: never called.
        eventfd_write(fd, 1);
        Platform::Windowing::Message pending;
        // Keep leaves the message in the queue, so the event is still pending when DropAll runs.
        EXPECT_TRUE(Platform::Windowing::WindowSystem::Instance().Peek(pending, Platform::Windowing::PeekMode::Keep));
        loop.DropAll();
        // UnregisterTimer gave back one reference and DropAll the other, 3 - 1 - 1, which leaves
        // the test's own.
        EXPECT_EQ(handler->getRefCount(), 1U);
        PumpVst3QueueEmpty();
        // Still the two calls of the rounds above, although the eventfd is readable.
        EXPECT_EQ(handler->events, 2);
        EXPECT_EQ(loop.UnregisterEventHandler(handler), Steinberg::kInvalidArgument);
    }
    ::close(fd);
    handler->release();
}

// A handler that unregisters itself, and the other handler of the same
// descriptor, while it runs: the other is not called, and the descriptor
// is no longer watched.
class CVst3UnregisteringHandler : public CVst3RecordingHandler
{
public:
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override
    {
        // Drains and counts first. Unregistering `this` in the middle of its own call does not
        // destroy it, because the test still holds a reference.
        CVst3RecordingHandler::onFDIsSet(fd);
        loop->UnregisterEventHandler(this);
        loop->UnregisterEventHandler(other);
    }
    // Neither pointer holds a reference; the test sets both before registering the handler, since
    // onFDIsSet uses them unchecked.
    CVST3RunLoop* loop = nullptr;
    Steinberg::Linux::IEventHandler* other = nullptr;
};

TEST(CVST3RunLoopTests, AHandlerMayUnregisterHandlersOfItsDescriptorWhileItRuns)
{
    auto* first = new CVst3UnregisteringHandler;
    auto* second = new CVst3RecordingHandler;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        CVST3RunLoop loop;
        first->loop = &loop;
        first->other = second;
        ASSERT_EQ(loop.RegisterEventHandler(first, fd), Steinberg::kResultOk);
        ASSERT_EQ(loop.RegisterEventHandler(second, fd), Steinberg::kResultOk);
        eventfd_write(fd, 1);
        // This relies on handlers of one descriptor being called in the order they were
        // registered: if `second` ran first, its count would already be 1.
        EXPECT_TRUE(PumpVst3QueueUntil([&] { return first->events == 1; }));
        PumpVst3QueueEmpty();
        EXPECT_EQ(second->events, 0);
        EXPECT_EQ(first->getRefCount(), 1U);
        EXPECT_EQ(second->getRefCount(), 1U);
        eventfd_write(fd, 1);
        PumpVst3QueueEmpty();
        EXPECT_EQ(first->events, 1) << "no longer watched";
    }
    ::close(fd);
    first->release();
    second->release();
}

class CVST3EditorRunLoopTests : public VST3HostFixture
{
};

TEST_F(CVST3EditorRunLoopTests, TheViewsTimerAndDescriptorRunOnTheGUIThread)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    // The view creates its own descriptor, so the test asks the module for it through an exported
    // function, and asks anew each time because the answer becomes -1 once the view is closed.
    const auto viewFd = Module().Find<int (*)()>("HalvaneTestVst3ViewEventFd");
    ASSERT_NE(viewFd, nullptr);
    ASSERT_TRUE(editor->Open(0x1234, 0, 0));
    EXPECT_EQ(Module().CallsOf("view.runLoop"), (std::vector<std::intptr_t>{1}));
    // The log stores thread ids as integers, so they are compared with gettid() and not with
    // std::thread::id.
    const auto self = static_cast<std::intptr_t>(gettid());
    EXPECT_TRUE(PumpVst3QueueUntil([&] { return Module().CallsOf("view.timer").size() >= 2; }));
    ASSERT_GE(viewFd(), 0);
    eventfd_write(viewFd(), 1);
    EXPECT_TRUE(PumpVst3QueueUntil([&] { return !Module().CallsOf("view.fd").empty(); }));
    for (std::intptr_t thread : Module().CallsOf("view.timer"))
        EXPECT_EQ(thread, self);
    EXPECT_EQ(Module().CallsOf("view.fd"), (std::vector<std::intptr_t>{self}));

    // Readable and seen by the queue when the view goes: its handler is not
    // called, nor its timer.
    eventfd_write(viewFd(), 1);
    Platform::Windowing::Message pending;
    EXPECT_TRUE(Platform::Windowing::WindowSystem::Instance().Peek(pending, Platform::Windowing::PeekMode::Keep));
    editor->Close();
    EXPECT_EQ(viewFd(), -1);
    // Counted after Close, so timer calls from the earlier pumping don't matter; growth from here
    // on would mean the timer outlived the view.
    const std::size_t timers = Module().CallsOf("view.timer").size();
    PumpVst3QueueEmpty();
    EXPECT_EQ(Module().CallsOf("view.fd").size(), 1U);
    EXPECT_EQ(Module().CallsOf("view.timer").size(), timers);
}

} // namespace
} // namespace OrvexTest
