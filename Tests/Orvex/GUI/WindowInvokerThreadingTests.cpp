/*
 * Checks that commands posted from several threads to window-bound invokers run at most once and
 * are deleted exactly once while their window is being destroyed. Each command bumps a slot in a
 * shared table of atomics when it runs and another when it is deleted. The test thread alone pumps
 * the message queue, and it reads the table only after joining the posting threads and pumping a
 * last time.
 */
#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Orvex::GUI;
namespace W = Platform::Windowing;

namespace
{

constexpr int kInvokerThreads = 3;
constexpr int kCommandsPerThread = 200;

struct SInvokeCounts
{
    // One slot for each of the 600 commands. Atomics can be neither copied nor moved, so the
    // vector gets its full size here and must not be resized later.
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(kInvokerThreads * kCommandsPerThread);
    std::vector<std::atomic<int>> deletions = std::vector<std::atomic<int>>(kInvokerThreads * kCommandsPerThread);
};

class CCountedInvokeCommand final : public Orvex::Core::ICommand
{
public:
    CCountedInvokeCommand(SInvokeCounts& counts, int index) : m_counts(counts), m_index(index) {}
    ~CCountedInvokeCommand() override { ++m_counts.deletions[static_cast<std::size_t>(m_index)]; }
    void Execute() override { ++m_counts.runs[static_cast<std::size_t>(m_index)]; }

private:
    SInvokeCounts& m_counts;
    int m_index;
};

// A widget over a child window of the frame.
class CInvokerTestWidget final : public CWidgetBase
{
public:
    using CWidgetBase::AttachNativeWindow;
};

void PumpInvokerQueue()
{
    W::Message message;
    while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
        W::WindowSystem::Instance().Dispatch(message);
}

// Other threads hand commands to the invokers of a window and of a widget in
// it while this thread destroys the window: every command runs at most once
// and is deleted exactly once, whether it ran or was dropped.
TEST(WindowInvokerThreading, CommandsRunOnceOrAreDroppedWhileTheWindowGoes)
{
    HalvaneTests::CWatchdog watchdog;
    CFrameWindow frame;
    frame.SetSize(Orvex::Core::C2DSize(200, 100));
    ASSERT_TRUE(frame.Create({}));
    W::WindowCreateInfo info;
    info.className = CWindow::FrameWindowClassName();
    info.parent = frame.GetNativeHandle();
    info.style = W::WS_CHILD | W::WS_VISIBLE;
    CInvokerTestWidget widget;
    widget.AttachNativeWindow(W::WindowSystem::Instance().CreateWindow(info));

    Orvex::System::IThreadInvoker* invokers[] = {&frame.GetThreadInvoker(), &widget.GetThreadInvoker()};
    SInvokeCounts counts;
    std::atomic<int> started{0};
    HalvaneTests::CSignal halfway;
    std::vector<std::thread> threads;
    for (int t = 0; t < kInvokerThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCommandsPerThread; ++i)
            {
                const int index = t * kCommandsPerThread + i;
                // Even indexes go to the frame's invoker, odd ones to the widget's. Passing true
                // hands the command over for deletion, so the thread must not touch it after this
                // call.
                invokers[index % 2]->InvokeAsync(new CCountedInvokeCommand(counts, index), true);
                // The thread that brings started to 3 gives the signal. By then each thread has
                // posted 101 commands, so at least 303 of the 600 precede the window's
                // destruction.
                if (i == kCommandsPerThread / 2 && ++started == kInvokerThreads)
                    halfway.Set();
            }
        });
    }
    halfway.Wait();
    PumpInvokerQueue();
    frame.DestroyNative();
    for (std::thread& thread : threads)
        thread.join();
    // Nothing can post after the joins, so this pass settles the last commands before they are
    // counted.
    PumpInvokerQueue();

    int ran = 0;
    for (std::size_t i = 0; i < counts.runs.size(); ++i)
    {
        EXPECT_LE(counts.runs[i].load(), 1) << i;
        EXPECT_EQ(counts.deletions[i].load(), 1) << i;
        ran += counts.runs[i].load();
    }
    // Without this check, dropping all the commands would pass too; the pump before the
    // destruction is what makes some of them run.
    EXPECT_GT(ran, 0);
    EXPECT_FALSE(frame.HasNativeHandle());
    EXPECT_FALSE(widget.HasNativeHandle());
}

} // namespace
