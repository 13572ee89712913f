#include "Orvex/GUI/CWidget.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

struct InvokerTally
{
    std::atomic<int> made{0};
    std::atomic<int> ran{0};
    std::atomic<int> ranTwice{0};
    std::atomic<int> deleted{0};
};

// Counts its runs and its deletion in the tally.
class CTalliedCommand final : public Orvex::Core::ICommand
{
public:
    explicit CTalliedCommand(InvokerTally& tally) : m_tally(tally) { m_tally.made.fetch_add(1); }
    ~CTalliedCommand() override { m_tally.deleted.fetch_add(1); }
    void Execute() override
    {
        if (m_runs.fetch_add(1) > 0)
            m_tally.ranTwice.fetch_add(1);
        m_tally.ran.fetch_add(1);
    }

private:
    InvokerTally& m_tally;
    std::atomic<int> m_runs{0};
};

constexpr const char* kThreadingHostClass = "HalvaneWidgetInvokerThreadingHost";

// Bounded while posters run: they can fill the queue as fast as this thread
// empties it on a loaded machine, so "until empty" might never come.
void PumpInvokerTest(int limit = 256)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::Message message;
    for (int i = 0; i < limit && system.Peek(message, W::PeekMode::Remove); ++i)
        system.Dispatch(message);
}

// Other threads post commands to a widget's and an adapter's invoker while
// the GUI thread runs them and then destroys the windows: every command runs
// at most once, and every command is deleted exactly once.
TEST(WidgetInvokerThreadingTest, CommandsRunOnceOrAreDroppedAndAreDeletedOnce)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.RegisterWindowClass(W::WindowClass{kThreadingHostClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kThreadingHostClass;
    info.style = W::WS_VISIBLE;
    info.width = 100;
    info.height = 100;
    const W::WindowHandle top = system.CreateWindow(info);
    info.parent = top;
    info.style = W::WS_VISIBLE | W::WS_CHILD;
    info.width = 20;
    info.height = 20;
    const W::WindowHandle plainChild = system.CreateWindow(info);

    auto widget = std::make_unique<Orvex::GUI::CWidget>();
    widget->SetSize(Orvex::Core::C2DSize(30, 30));
    ASSERT_TRUE(widget->CreateChild(*Orvex::GUI::GetWidgetAdapter(top), false, false, 0));
    Orvex::GUI::CWidgetBase* adapter = Orvex::GUI::GetWidgetAdapter(plainChild);
    ASSERT_NE(adapter, nullptr);
    Orvex::System::IThreadInvoker& widgetInvoker = widget->GetThreadInvoker();
    Orvex::System::IThreadInvoker& adapterInvoker = adapter->GetThreadInvoker();

    InvokerTally tally;
    std::atomic<bool> stopWidgetPosts{false};
    std::atomic<int> adapterPostsLeft{300};
    std::vector<std::thread> posters;
    for (int i = 0; i < 2; ++i)
    {
        posters.emplace_back([&] {
            while (!stopWidgetPosts.load())
            {
                widgetInvoker.InvokeAsync(new CTalliedCommand(tally), true);
                std::this_thread::yield();
            }
        });
    }
    // The adapter goes with its window: its poster ends before the destroy.
    std::thread adapterPoster([&] {
        while (adapterPostsLeft.fetch_sub(1) > 0)
            adapterInvoker.InvokeAsync(new CTalliedCommand(tally), true);
    });

    while (tally.made.load() < 200)
        PumpInvokerTest();
    adapterPoster.join();
    // Commands still queued on both invokers meet the destroy.
    system.DestroyWindow(plainChild);
    system.DestroyWindow(top);
    for (int i = 0; i < 20; ++i)
        PumpInvokerTest();
    stopWidgetPosts.store(true);
    for (std::thread& poster : posters)
        poster.join();
    PumpInvokerTest(std::numeric_limits<int>::max());
    widget.reset();
    system.UnregisterWindowClass(kThreadingHostClass);

    EXPECT_EQ(tally.ranTwice.load(), 0);
    EXPECT_GT(tally.ran.load(), 0);
    EXPECT_LE(tally.ran.load(), tally.made.load());
    EXPECT_EQ(tally.deleted.load(), tally.made.load());
}

} // namespace
} // namespace OrvexTest
