// Parameter names: a renamed description reaches the host as one
// audioMasterUpdateDisplay on the thread that made the effect, from the idle
// check on the timer thread; blocks meanwhile allocate nothing.
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Filters/Player/GainPlayer.h"
#include "Filters/ScriptReadiness.h"
#include "Support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace VSTTesting;

class VSTPlugTitlesTest : public VSTPlugTest
{
protected:
    // One period of the idle check, on a thread of its own as the internals'
    // timer thread runs it.
    void IdlePeriod()
    {
        std::thread idle([this] { plug->OnIdleTimer(); });
        idle.join();
    }

    // The host's display updates, each checked to come on this thread.
    int DisplayUpdates()
    {
        const auto calls = host.Calls(audioMasterUpdateDisplay);
        for (const HostCall& call : calls)
            EXPECT_EQ(std::this_thread::get_id(), call.thread) << "an update off the effect's thread";
        return static_cast<int>(calls.size());
    }
};

TEST_F(VSTPlugTitlesTest, GainRenamedUpdatesTheHostsDisplayOnceOnTheEffectsThread)
{
    constexpr VstInt32 kBlock = 64;
    settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
    Halvane::Testing::CRenamablePlayer* player = Halvane::Testing::MakeGainPlayer(temp / "export");
    ASSERT_NE(player, nullptr);
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = player;
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment;
    environment.settings = settings.get();
    environment.timers = &timers;
    plug = std::make_unique<CVSTPlug>(&CRecordingHost::Callback, definition, environment);
    Start(kBlock);
    CHostBuffers buffers(2, kBlock);
    const auto block = [&] {
        buffers.Refill();
        Process(buffers, kBlock);
    };
    ASSERT_TRUE(Halvane::Testing::RunUntilTheScriptRuns(*player, block));
    Orvex::DataModel::Objects::CParamInfo* gain = player->FindInput("Gain");
    ASSERT_NE(gain, nullptr);
    Dispatch(effGetProgram);
    host.Clear();
    VstInt32 gainIndex = -1;
    for (VstInt32 index = 0; index < plug->getAeffect()->numParams && gainIndex < 0; ++index)
        if (Text(effGetParamName, index) == "Gain")
            gainIndex = index;
    ASSERT_GE(gainIndex, 0);

    // No rename: nothing.
    IdlePeriod();
    IdlePeriod();
    Dispatch(effGetProgram);
    EXPECT_EQ(0, DisplayUpdates());

    gain->SetName("Volume");
    const long allocations = OrvexTest::AudioThreadAllocations(block, 4, 32);
    ASSERT_GE(allocations, 0) << "a block waited";
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }

    IdlePeriod();
    IdlePeriod();
    EXPECT_EQ(0, DisplayUpdates()) << "the timer thread never calls the host";
    // The host's next call on this thread runs what waited for it.
    Dispatch(effGetProgram);
    EXPECT_EQ(1, DisplayUpdates());
    EXPECT_EQ(Text(effGetParamName, gainIndex), "Volume") << "the host reads the new name";
    IdlePeriod();
    IdlePeriod();
    Dispatch(effGetProgram);
    EXPECT_EQ(1, DisplayUpdates()) << "updated once";
}

TEST_F(VSTPlugTitlesTest, NamesAndLatencyEachReachTheHostOnceAndApart)
{
    const struct
    {
        const char* change;
        bool rename;
        bool latency;
    } cases[] = {
        {"nothing", false, false},
        {"a rename", true, false},
        {"a latency", false, true},
        {"both", true, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.change);
        Make();
        Start();
        host.Clear();
        if (test.rename)
            filter->Params().GetStorage()[0].SetName("Drive");
        if (test.latency)
        {
            filter->latency = 64;
            // The idle refresh of the internals.
            plug->OnOutputsChanged();
        }
        for (int period = 0; period < 2; ++period)
        {
            IdlePeriod();
            Dispatch(effGetProgram);
            EXPECT_EQ(test.rename ? 1 : 0, DisplayUpdates());
            EXPECT_EQ(test.latency ? 1 : 0, host.Count(audioMasterIOChanged));
            // The filter's first parameter, after the bypass.
            EXPECT_EQ(Text(effGetParamName, 1) == "Drive", test.rename) << Text(effGetParamName, 1);
        }
    }
}

} // namespace
