// Parameter titles: a renamed description reaches the host as one
// kParamTitlesChanged restart on its main thread, from the restart check
// that runs every 100 ms on the timer thread; blocks meanwhile allocate
// nothing.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Filters/Player/GainPlayer.h"
#include "Filters/ScriptReadiness.h"
#include "Support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using namespace OrvexTest::VST3Plugin;

class VST3PlugTitlesTest : public VST3PlugTest
{
protected:
    // One period of the restart check, on a thread of its own as the
    // internals' timer thread runs it.
    void TimerPeriod()
    {
        std::thread timer([this] { timers.TickAll(); });
        timer.join();
    }

    // The restarts the host got, in order, each made on this (the main)
    // thread.
    std::vector<std::int32_t> Restarts()
    {
        std::vector<std::int32_t> flags;
        for (const CRecordingHandler::Call& call : Handler().Calls())
            if (call.name == "restart")
            {
                flags.push_back(static_cast<std::int32_t>(call.value));
                EXPECT_EQ(std::this_thread::get_id(), call.thread) << "a restart off the main thread";
            }
        return flags;
    }
};

TEST_F(VST3PlugTitlesTest, GainRenamedRestartsTheTitlesOnceOnTheMainThreadWithinTwoPeriods)
{
    constexpr std::int32_t kBlock = 64;
    Halvane::Testing::CRenamablePlayer* player = Halvane::Testing::MakeGainPlayer(temp / "export");
    ASSERT_NE(player, nullptr);
    MakePlugOver(player);
    Controller().setComponentHandler(&Handler());
    Activate(kBlock);
    CHostBlock host(kBlock);
    const auto block = [&] {
        host.FillSine(kBlock);
        plug->process(host.Block(kBlock));
    };
    ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*player, block));
    Orvex::DataModel::Objects::CParamInfo* gain = player->FindInput("Gain");
    ASSERT_NE(gain, nullptr);
    plug->RunMainThreadWork();
    Handler().Clear();
    std::int32_t gainIndex = -1;
    for (std::int32_t index = 0; index < Controller().getParameterCount() && gainIndex < 0; ++index)
    {
        Vst::ParameterInfo info{};
        Controller().getParameterInfo(index, info);
        if (Text128(info.shortTitle) == "Gain")
            gainIndex = index;
    }
    ASSERT_GE(gainIndex, 0);
    const auto shortTitle = [&] {
        Vst::ParameterInfo info{};
        Controller().getParameterInfo(gainIndex, info);
        return Text128(info.shortTitle);
    };

    // No rename: nothing, however many periods pass.
    TimerPeriod();
    TimerPeriod();
    plug->RunMainThreadWork();
    EXPECT_TRUE(Restarts().empty());

    gain->SetName("Volume");
    // Blocks while the change waits for the timer.
    const long allocations = OrvexTest::AudioThreadAllocations(block, 4, 32);
    ASSERT_GE(allocations, 0) << "a block waited";
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }

    // Within two periods of the timer, the main thread's next turn tells the
    // host once.
    TimerPeriod();
    TimerPeriod();
    plug->RunMainThreadWork();
    EXPECT_EQ(std::vector<std::int32_t>{Vst::kParamTitlesChanged}, Restarts());
    EXPECT_EQ(shortTitle(), "Volume") << "the host reads the new name";
    TimerPeriod();
    TimerPeriod();
    plug->RunMainThreadWork();
    EXPECT_EQ(std::vector<std::int32_t>{Vst::kParamTitlesChanged}, Restarts()) << "announced once";
}

TEST_F(VST3PlugTitlesTest, TitlesAndLatencyEachRestartOnceAndApart)
{
    const struct
    {
        const char* change;
        bool rename;
        bool latency;
        std::vector<std::int32_t> restarts;
    } cases[] = {
        {"nothing", false, false, {}},
        {"a rename", true, false, {Vst::kParamTitlesChanged}},
        {"a latency", false, true, {Vst::kLatencyChanged}},
        {"both", true, true, {Vst::kLatencyChanged, Vst::kParamTitlesChanged}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.change);
        MakePlug();
        Controller().setComponentHandler(&Handler());
        Activate();
        Handler().Clear();
        if (test.rename)
            filter->Params().GetStorage()[0].SetName("Drive");
        if (test.latency)
        {
            filter->latency = 64;
            // The controller's outputs refresh reads the latency first.
            Controller().RefreshOutputs();
        }
        TimerPeriod();
        plug->RunMainThreadWork();
        EXPECT_EQ(test.restarts, Restarts());
        // The plug-in's first parameter after the bypass.
        Vst::ParameterInfo info{};
        Controller().getParameterInfo(1, info);
        EXPECT_EQ(Text128(info.title) == "Drive", test.rename) << Text128(info.title);
        TimerPeriod();
        plug->RunMainThreadWork();
        EXPECT_EQ(test.restarts, Restarts()) << "each reason once";
        Controller().setComponentHandler(nullptr);
    }
}

} // namespace
