#include "ActionsTestSupport.h"
#include "Orvex/AppEngine/SkinModel/CWorkerSkinModel.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ModelFactoryTest::AddParam;
using ModelFactoryTest::CCountingActionFactory;
using ModelFactoryTest::SActionRuns;
using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelFactory;
using Orvex::AppEngine::CSkinParser;
using Orvex::AppEngine::CWorkerSkinModel;

// A worker's model: built on this thread while its loop is idle, then run by
// the loop, whose timer drives an asynchronous trigger that writes a
// parameter; torn down here after the loop stopped.
TEST(ActionsOnAWorkerThread, TimerDrivesAnAsyncTriggerWritingAParameterOnTheLoopThread)
{
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CSignal enough;
    Orvex::CoreUtilities::CMemMessageLog log;
    SActionRuns runs;
    bool allRunsOnTheLoop = true;
    {
        CWorkerSkinModel worker;
        CSkinModel& model = worker.GetModel();
        Orvex::DataModel::Objects::CCaptureParam& level = AddParam(model, "level");
        runs.onRun = [&](const std::string& id) {
            allRunsOnTheLoop = allRunsOnTheLoop && worker.GetLoop().IsCurrentThread();
            if (runs.counts[id] >= 3)
                enough.Set();
        };
        {
            CSkinParser parser(&log);
            CSkinModelFactory factory(&log, &parser, &model, nullptr);
            factory.AddCustomActionFactory("Count", new CCountingActionFactory(runs), true);
            factory.SetEnableAfterBuild(false);
            ASSERT_TRUE(factory.ParseModel(ModelFactoryTest::DataFile("actions/worker_timer.velum").c_str(), true))
                << ::testing::PrintToString(ModelFactoryTest::Messages(log));
        }
        ASSERT_TRUE(worker.StartLoop());
        worker.Start();
        enough.Wait();
        worker.GetLoop().Stop();

        // The loop has ended: its writes are visible here.
        EXPECT_TRUE(allRunsOnTheLoop);
        EXPECT_GE(runs.counts["bump"], 3);
        EXPECT_EQ(level.GetValue(), static_cast<double>(runs.counts["bump"]));
    }
}

} // namespace
