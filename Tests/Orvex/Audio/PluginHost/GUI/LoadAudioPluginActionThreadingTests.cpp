#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostActionTestSupport.h"

#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;

void PumpGUIThread()
{
    W::Message message;
    while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
        W::WindowSystem::Instance().Dispatch(message);
}

// Two plug-in threads move parameters and the bypass without pause while
// the GUI thread connects actions, reloads the plug-in under them,
// disconnects and destroys them: the owner hears only on the GUI thread,
// and relays left queued by a destroyed action do nothing. The first round
// waits (bounded) until the owner has heard the plug-in threads once: they may
// not have run at all before the GUI thread's steps end, on a loaded machine,
// and the check of the owner's thread needs one run at least.
TEST(LoadAudioPluginActionThreads, PluginThreadsNotifyWhileTheGUIThreadLoadsDisconnectsAndDestroys)
{
    CHostModel m;
    m.model.invoker = &m.skin.widget->GetThreadInvoker();
    auto* plugin = new CFakePlugin("Echo", 4, true);
    m.Hold(CFakeValue("Echo", plugin));
    const std::unique_ptr<DMO::IDynamicPropertyValue> held(m.property.GetValue().Clone());
    std::atomic<bool> stop{false};
    const auto work = [&stop, plugin](int first) {
        for (int n = 0; !stop.load(); ++n)
        {
            plugin->processor.Gesture(first + n % 2, 3);
            plugin->processor.SetBypass(n % 2 == 0);
        }
    };
    std::thread one(work, 0);
    std::thread two(work, 2);
    bool heard = true;
    for (int round = 0; round < 40; ++round)
    {
        auto action = m.MakeFullAction();
        action->Connect(m.model);
        PumpGUIThread();
        if (round == 0)
            heard = HalvaneTests::WaitUntil([&m] { return m.owner.command.Count() > 0; }, PumpGUIThread);
        m.property.SetValue(DMO::CEmptyDynamicPropertyValue());
        m.property.SetValue(*held);
        PumpGUIThread();
        action->Disconnect();
        action.reset();
        PumpGUIThread();
    }
    stop.store(true);
    one.join();
    two.join();
    PumpGUIThread();
    const auto runs = m.owner.command.Runs();
    EXPECT_TRUE(heard) << "the owner heard nothing of the plug-in threads in " << HalvaneTests::kGenerousWait.count()
                       << " s";
    EXPECT_FALSE(runs.empty());
    for (const auto& run : runs)
        EXPECT_EQ(run.thread, std::this_thread::get_id());
}

} // namespace
} // namespace OrvexTest::HostAction
