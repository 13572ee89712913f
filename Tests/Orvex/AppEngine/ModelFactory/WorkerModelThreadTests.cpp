#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/AppEngine/ModelFactory/ModelFileLoaders.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CMessageLoop.h"
#include "Support/TestSync.h"
#include "ThreadCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using ModelFactoryTest::Find;
using ModelFactoryTest::Messages;
using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::ICaptureParam;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

std::string ThreadsFile(const char* name)
{
    return ModelFactoryTest::DataFile("scripts/") + name;
}

// Runs the function on the loop's thread and returns once it has run.
void RunOn(Orvex::System::CMessageLoop& loop, std::function<void()> function)
{
    struct CFunctionCommand : Orvex::Core::ICommand
    {
        std::function<void()> function;
        void Execute() override { function(); }
    } command;
    command.function = std::move(function);
    loop.Invoke(&command, false);
}

// Everything the declaring side holds; made, used and destroyed on its thread.
struct SDeclaringSide
{
    Orvex::CoreUtilities::CMemMessageLog log;
    std::unique_ptr<CSkinModel> host;
    std::unique_ptr<CSkinModel> model;
    ICaptureParam* in = nullptr;
    ICaptureParam* ticks = nullptr;
    ICaptureParam* follow = nullptr;
};

// The declaring thread writes a parameter of its own that the worker imports
// and links from, while the worker's timer writes a parameter that the
// declaring thread reads through its proxy; then the declaring model cuts
// and destroys the worker, whose thread ends.
TEST(WorkerModelThreads, ValuesCrossBothWaysWhileBothThreadsWrite)
{
    const HalvaneTests::CWatchdog watchdog;
    Orvex::System::CMessageLoop declaring;
    ASSERT_TRUE(declaring.Start(-1.0f));
    const int threads = ModelFactoryTest::CountThreads();
    SDeclaringSide side;
    bool built = false;
    RunOn(declaring, [&] {
        side.host = std::make_unique<CSkinModel>(&declaring, &declaring);
        side.model = std::make_unique<CSkinModel>(&declaring, &declaring);
        built = Orvex::AppEngine::LoadModelFile(ThreadsFile("threads_host.velum").c_str(), side.host.get(), &side.log,
                                                nullptr);
        // The host model is one the document can name in imported_models.
        built = Orvex::AppEngine::ExposeNamedObjectsMT(*side.model, *side.host, nullptr) && built;
        built = Orvex::AppEngine::LoadModelFile(ThreadsFile("threads_declaring.velum").c_str(), side.model.get(),
                                                &side.log, nullptr) &&
                built;
        side.in = Find<ICaptureParam>(*side.host, "in", TypeGUID::ICaptureParam);
        side.ticks = Find<ICaptureParam>(*side.model, "w.ticks", TypeGUID::ICaptureParam);
        side.follow = Find<ICaptureParam>(*side.model, "w.follow", TypeGUID::ICaptureParam);
    });
    ASSERT_TRUE(built) << testing::PrintToString(Messages(side.log));
    ASSERT_NE(side.in, nullptr);
    ASSERT_NE(side.ticks, nullptr) << testing::PrintToString(Messages(side.log));
    ASSERT_NE(side.follow, nullptr);
    EXPECT_EQ(ModelFactoryTest::CountThreads(), threads + 1);

    // Both threads write at once: the declaring thread in these commands,
    // the worker on its timer in between.
    constexpr int kWrites = 300;
    double lastTicks = 0.0;
    bool ticksNeverWentBack = true;
    for (int i = 1; i <= kWrites; ++i)
    {
        RunOn(declaring, [&] {
            side.in->SetValue(i);
            const double ticks = side.ticks->GetValue();
            ticksNeverWentBack = ticksNeverWentBack && ticks >= lastTicks;
            lastTicks = ticks;
        });
    }
    // The link's last write and a few more ticks reach this side.
    double followed = 0.0;
    while (followed != kWrites || lastTicks < 3.0)
    {
        RunOn(declaring, [&] {
            followed = side.follow->GetValue();
            lastTicks = side.ticks->GetValue();
        });
    }
    EXPECT_TRUE(ticksNeverWentBack);

    RunOn(declaring, [&] {
        side.model->DisconnectAll();
        side.model.reset();
        side.host.reset();
    });
    EXPECT_EQ(ModelFactoryTest::ThreadsSettledAt(threads), threads);
}

} // namespace
