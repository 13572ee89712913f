#include "AppScriptFixture.h"

#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"

#include <atomic>
#include <thread>

namespace OrvexTest
{
namespace
{

class EventProxyThreadsTest : public AppScriptTest
{
};

// A parameter written from another thread while the script thread keeps
// adding and removing handlers of its event: the writer's notifications find
// no script of this engine running on their thread, so they run no handler
// and leave the handler list alone.
TEST_P(EventProxyThreadsTest, WritesFromAnotherThreadRunNoHandler)
{
    auto& param = model.AddParam("p");
    model.AddEvent("changed", param.GetValueChangedEvent());
    BuildModel("int runs = 0;\nvoid Count() { runs++; }\nvoid Other() { runs++; }\n"
               "void Churn() { for (int i = 0; i < 2000; i++) { changed += Other; changed -= Other; } }");
    // One handler stays, so the event's own connection never changes while
    // the writer notifies it.
    ASSERT_TRUE(Run("changed += Count;"));

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread writer([&] {
        double value = 0.0;
        while (!stop.load())
        {
            param.SetValue(value += 1.0);
            writes.fetch_add(1);
        }
        // Asking for the thread's script context gave it script-library
        // thread data.
        AngelScript::asThreadCleanup();
    });
    while (writes.load() == 0)
        std::this_thread::yield();
    const bool churned = Run("Churn();");
    stop.store(true);
    writer.join();

    EXPECT_TRUE(churned) << AllMessages();
    EXPECT_GT(writes.load(), 0);
    EXPECT_DOUBLE_EQ(Number("return runs;"), 0.0);
    AngelScript::CScriptHandle handle = engine->GetObjectById("changed");
    ASSERT_NE(handle.GetRef(), nullptr);
    EXPECT_EQ(static_cast<Orvex::AppEngineAngelScript::CASEventProviderProxy*>(handle.GetRef())->GetHandlerCount(), 1u);
}

HALVANE_APP_SCRIPT_CONVENTIONS(EventProxyThreadsTest);

} // namespace
} // namespace OrvexTest
