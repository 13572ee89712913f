#include "Orvex/Audio/DSP/CFilterBypassManager.h"

#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::Audio::CAudioData;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using OrvexTest::Audio::CCollectingMIDITarget;
using OrvexTest::Audio::CTestFilter;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;
using OrvexTest::Audio::SamplesOf;

// A bypass manager around a test filter, fed blocks of a test signal.
class BypassTest : public ::testing::Test
{
protected:
    void Prepare(double sampleRate, int block, int inputs = 2, int outputs = 2)
    {
        filter = std::make_unique<CTestFilter>(inputs, outputs);
        Configure();
        manager.Prepare(filter.get(), sampleRate, block);
        manager.SetCrossfadeTime(10.0);
    }

    // Set before Prepare by the tests that need them.
    void Configure()
    {
        filter->latency = latency;
        filter->gain = filterGain;
    }

    // Runs one block of n samples whose sample k of every channel is
    // signal(position + k); answers the outputs.
    std::unique_ptr<CAudioData> Run(int n, bool silent = false)
    {
        const int inputs = filter->GetIOConfiguration()->GetInputs().GetCount();
        const int outputs = filter->GetIOConfiguration()->GetOutputs().GetCount();
        auto in = MakeStreams(inputs, n, [this](int c, int k) { return Signal(c, position + k); });
        auto out = MakeZeroStreams(outputs, n);
        FilterProcessData block = MakeBlock(in.get(), out.get(), n);
        block.midiInput = midiInput;
        block.midiOutput = midiOutput;
        if (silent)
            manager.ProcessSilentInput(block);
        else
            manager.Process(block);
        position += n;
        return out;
    }

    float Signal(int channel, int index) const
    {
        return 0.5F * std::sin(0.05F * static_cast<float>(index)) + 0.1F * static_cast<float>(channel);
    }

    // Samples until the running fade ends, one-sample blocks.
    int FadeLength()
    {
        int samples = 0;
        while (manager.IsFading() && samples < 100000)
        {
            Run(1);
            ++samples;
        }
        return samples;
    }

    CFilterBypassManager manager;
    std::unique_ptr<CTestFilter> filter;
    int latency = 0;
    float filterGain = 1.0F;
    int position = 0;
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>* midiInput = nullptr;
    Orvex::Audio::MIDI::IMIDITarget* midiOutput = nullptr;
};

// The fade length the same float steps give: the gain climbs by the float step
// until it reaches 1.
int ExpectedFadeLength(double sampleRate, double milliseconds, int latencySamples)
{
    double step = 999.999952502551 / (sampleRate * milliseconds);
    if (latencySamples > 0 && 1.0 / latencySamples < step)
        step = 1.0 / latencySamples;
    const float floatStep = static_cast<float>(step);
    float gain = 0.0F;
    int samples = 0;
    while (gain < 1.0F)
    {
        gain = std::min(1.0F, gain + floatStep);
        ++samples;
    }
    return samples;
}

TEST_F(BypassTest, IdentityFilterPassesTheInputThroughAFade)
{
    Prepare(48000.0, 64);
    Run(64);
    manager.SetBypass(true);
    EXPECT_TRUE(manager.IsFading());
    int checked = 0;
    for (int block = 0; block < 12; ++block)
    {
        const int start = position;
        auto out = Run(64);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 64; ++k, ++checked)
                ASSERT_NEAR(out->GetStream(c).GetSamples()[k], Signal(c, start + k), 1e-6) << block << ":" << k;
    }
    EXPECT_FALSE(manager.IsFading());
    EXPECT_TRUE(manager.IsBypassed());
    // Prepare passes the state on too.
    EXPECT_EQ(filter->bypassCalls, 2);
}

TEST_F(BypassTest, FadeLengthFollowsRateAndLatency)
{
    struct Case
    {
        double rate;
        int latency;
        int nominal;
    };
    const Case cases[] = {{48000.0, 0, 480}, {96000.0, 0, 961}, {48000.0, 2000, 2000}};
    for (const Case& c : cases)
    {
        latency = c.latency;
        Prepare(c.rate, 64);
        Run(16);
        manager.SetBypass(true);
        const int length = FadeLength();
        EXPECT_EQ(length, ExpectedFadeLength(c.rate, 10.0, c.latency)) << c.rate << " " << c.latency;
        EXPECT_NEAR(length, c.nominal, 1) << c.rate << " " << c.latency;
        EXPECT_EQ(manager.GetGain(), 0.0F);
        manager.SetBypass(false);
        FadeLength();
    }
}

TEST_F(BypassTest, ToggleBeforeTheFirstBlockSwitchesAtOnce)
{
    filterGain = 0.0F;
    Prepare(48000.0, 64);
    manager.SetBypass(true);
    EXPECT_FALSE(manager.IsFading());
    Run(0);
    manager.SetBypass(false);
    manager.SetBypass(true);
    EXPECT_FALSE(manager.IsFading());
    // Bypassed at once: the dry input, not the muted filter.
    auto out = Run(8);
    EXPECT_FLOAT_EQ(out->GetStream(0).GetSamples()[7], Signal(0, 7));
    manager.SetBypass(false);
    EXPECT_TRUE(manager.IsFading());
}

TEST_F(BypassTest, ReversingMidFadeLeavesNoStep)
{
    // A muting filter makes the mix (1 - g^2) * dry: any jump of the gain shows.
    filterGain = 0.0F;
    Prepare(48000.0, 32);
    Run(32);
    manager.SetBypass(true);
    Run(96);
    const float gainBefore = manager.GetGain();
    manager.SetBypass(false);
    EXPECT_EQ(manager.GetGain(), gainBefore);
    EXPECT_GT(manager.GetGainStep(), 0.0F);
    // A constant input shows the mix as a smooth curve.
    std::vector<float> mixed;
    for (int block = 0; block < 8; ++block)
    {
        auto in = MakeStreams(2, 32, [](int, int) { return 1.0F; });
        auto out = MakeZeroStreams(2, 32);
        FilterProcessData data = MakeBlock(in.get(), out.get(), 32);
        manager.Process(data);
        for (float sample : SamplesOf(out->GetStream(0)))
            mixed.push_back(sample);
    }
    EXPECT_NEAR(mixed.front(), 1.0F - gainBefore * gainBefore, 0.01F);
    for (std::size_t i = 1; i < mixed.size(); ++i)
        ASSERT_LT(std::fabs(mixed[i] - mixed[i - 1]), 0.01F) << i;
}

TEST_F(BypassTest, BypassedDryPathIsDelayedByTheLatency)
{
    latency = 3;
    Prepare(48000.0, 8, 1, 1);
    manager.SetBypass(true);
    auto in = MakeStreams(1, 8, [](int, int k) { return k == 0 ? 1.0F : 0.0F; });
    auto out = MakeZeroStreams(1, 8);
    FilterProcessData block = MakeBlock(in.get(), out.get(), 8);
    manager.Process(block);
    EXPECT_EQ(SamplesOf(out->GetStream(0)), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0}));
    // The history plays out on silent input too.
    auto in2 = MakeStreams(1, 2, [](int, int k) { return k == 1 ? 2.0F : 0.0F; });
    auto out2 = MakeZeroStreams(1, 2);
    block.inputs = &in2->GetStreams();
    block.outputs = &out2->GetStreams();
    block.samplesCount = 2;
    manager.Process(block);
    auto out3 = MakeZeroStreams(1, 4);
    block.outputs = &out3->GetStreams();
    block.samplesCount = 4;
    manager.ProcessSilentInput(block);
    EXPECT_EQ(SamplesOf(out3->GetStream(0)), (std::vector<float>{0, 0, 2, 0}));
}

// While the filter plays, the dry path's delay lines still take the input:
// a bypass right after plays the samples from before it, in time.
TEST_F(BypassTest, TheDryPathKeepsTheInputsHistoryWhileTheFilterPlays)
{
    latency = 3;
    filterGain = 2.0F;
    Prepare(48000.0, 8, 1, 1);
    // No fade: the switch is at once.
    manager.SetCrossfadeTime(0.0);
    for (int block = 0; block < 3; ++block)
        Run(8);
    manager.SetBypass(true);
    const auto out = Run(8);
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(out->GetStream(0).GetSamples()[k], Signal(0, 24 + k - latency)) << k;
}

TEST_F(BypassTest, LatencyChangeKeepsTheMostRecentHistory)
{
    latency = 4;
    Prepare(48000.0, 4, 1, 1);
    manager.SetBypass(true);
    auto block1 = Run(4);
    filter->latency = 2;
    auto block2 = Run(4);
    // With latency 2 the output is the input two samples back.
    EXPECT_FLOAT_EQ(block2->GetStream(0).GetSamples()[3], Signal(0, 5));
    filter->latency = 5;
    auto block3 = Run(4);
    // Three zeros pad the front of the kept two-sample history.
    EXPECT_FLOAT_EQ(block3->GetStream(0).GetSamples()[3], Signal(0, 6));
    EXPECT_EQ(manager.GetLatency(), 5);
}

TEST_F(BypassTest, LatencyBeyondTheLimitIsHeldAtTheLimit)
{
    latency = CFilterBypassManager::kLatencyLimit + 10;
    Prepare(48000.0, 4, 1, 1);
    EXPECT_EQ(manager.GetLatency(), CFilterBypassManager::kLatencyLimit);
    filter->latency = 3;
    Run(4);
    EXPECT_EQ(manager.GetLatency(), 3);
    filter->latency = -1;
    Run(4);
    EXPECT_EQ(manager.GetLatency(), 0);
    filter->latency = CFilterBypassManager::kLatencyLimit * 2;
    Run(4);
    EXPECT_EQ(manager.GetLatency(), CFilterBypassManager::kLatencyLimit);
}

TEST_F(BypassTest, TheDelayLinesHaveRoomForWhatTheFilterCanReport)
{
    struct Case
    {
        int bound;
        int latency;
        int room;
    };
    constexpr int kLimit = CFilterBypassManager::kLatencyLimit;
    // Without a bound, the limit; a bound below the latency reported already
    // leaves room for that latency.
    const Case cases[] = {{-1, 0, kLimit}, {0, 0, 0}, {500, 0, 500}, {10, 40, 40}, {kLimit * 2, 0, kLimit}};
    for (const Case& c : cases)
    {
        latency = c.latency;
        filter = std::make_unique<CTestFilter>(1, 1);
        Configure();
        filter->latencyBound = c.bound;
        manager.Prepare(filter.get(), 48000.0, 8);
        EXPECT_EQ(manager.GetLatencyRoom(), c.room) << c.bound << " " << c.latency;
        EXPECT_EQ(manager.GetLatency(), c.latency) << c.bound << " " << c.latency;
    }
}

// A latency the filter did not foresee is reported at once (the host then
// sets the processing up again); the dry path holds at its room until that
// set-up, and is in time with the filter after it.
TEST_F(BypassTest, ALatencyBeyondTheRoomIsFollowedFromTheNextSetUp)
{
    const auto impulse = [this](int at) {
        auto in = MakeStreams(1, 8, [at](int, int k) { return k == at ? 1.0F : 0.0F; });
        auto out = MakeZeroStreams(1, 8);
        FilterProcessData block = MakeBlock(in.get(), out.get(), 8);
        manager.Process(block);
        return SamplesOf(out->GetStream(0));
    };
    filter = std::make_unique<CTestFilter>(1, 1);
    filter->latencyBound = 2;
    manager.Prepare(filter.get(), 48000.0, 8);
    manager.SetBypass(true);
    // Within the room: followed at once.
    filter->latency = 2;
    EXPECT_EQ(impulse(0), (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 0}));
    filter->latency = 5;
    EXPECT_EQ(impulse(0), (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(manager.GetLatency(), 5);
    manager.Prepare(filter.get(), 48000.0, 8);
    EXPECT_EQ(manager.GetLatencyRoom(), 5);
    EXPECT_EQ(impulse(1), (std::vector<float>{0, 0, 0, 0, 0, 0, 1, 0}));
    filter->latency = 3;
    EXPECT_EQ(impulse(0), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(BypassTest, MonoInputFeedsEveryOutputWhenBypassed)
{
    Prepare(48000.0, 8, 1, 2);
    manager.SetBypass(true);
    auto out = Run(8);
    EXPECT_EQ(SamplesOf(out->GetStream(0)), SamplesOf(out->GetStream(1)));
    EXPECT_FLOAT_EQ(out->GetStream(1).GetSamples()[5], Signal(0, 5));
}

TEST_F(BypassTest, BypassedMIDIGoesStraightToTheOutput)
{
    CBufferMIDITarget events(4);
    events.ReceiveEvent(CMIDIEvent(0x90, 64, 100, 1.0));
    midiInput = &events.GetBlockEvents();
    CCollectingMIDITarget sink;
    midiOutput = &sink;
    for (const bool producesMIDI : {true, false})
    {
        Prepare(48000.0, 8);
        filter->producesMIDI = producesMIDI;
        filter->sendsNote = true;
        // Bypassed, the filter runs on silence; wanting it makes it process.
        filter->wantsSilence = true;
        manager.SetBypass(true);
        sink.events.clear();
        Run(8);
        if (producesMIDI)
        {
            EXPECT_EQ(filter->lastMIDIInputCount, 0);
            ASSERT_EQ(sink.events.size(), 1U);
            EXPECT_EQ(sink.events[0].GetData()[1], 64);
        }
        else
        {
            EXPECT_EQ(filter->lastMIDIInputCount, 1);
            // The filter's own note reaches the output.
            ASSERT_EQ(sink.events.size(), 1U);
            EXPECT_EQ(sink.events[0].GetData()[1], 60);
        }
        manager.SetBypass(false);
    }
}

TEST_F(BypassTest, FilterThatHandlesBypassGetsEveryBlock)
{
    filterGain = 0.5F;
    Prepare(48000.0, 8);
    filter->handlesBypass = true;
    Run(8);
    manager.SetBypass(true);
    EXPECT_TRUE(filter->IsBypassed());
    auto out = Run(8);
    EXPECT_FLOAT_EQ(out->GetStream(0).GetSamples()[2], 0.5F * Signal(0, 10));
    EXPECT_EQ(filter->processCalls, 2);
}

TEST_F(BypassTest, WithoutAFilterOutputsAreLeftAlone)
{
    CFilterBypassManager empty;
    empty.Prepare(nullptr, 48000.0, 8);
    auto out = MakeStreams(1, 4, [](int, int) { return 3.0F; });
    FilterProcessData block;
    block.outputs = &out->GetStreams();
    block.samplesCount = 4;
    empty.Process(block);
    EXPECT_FALSE(empty.ProcessSilentInput(block));
    EXPECT_EQ(out->GetStream(0).GetSamples()[0], 3.0F);
}

TEST(MixDryWetTest, WeightsSumToOneForALinearFilterAndDenormalsBecomeZero)
{
    auto dry = MakeStreams(1, 4, [](int, int) { return 1.0F; });
    auto wet = MakeStreams(1, 4, [](int, int k) { return 0.25F * static_cast<float>(k); });
    auto out = MakeZeroStreams(2, 4);
    float gain = 0.0F;
    // The gain reaches 1 on the last sample: the fade is over.
    EXPECT_FALSE(MixDryWet(dry->GetStreams(), wet->GetStreams(), out->GetStreams(), 4, gain, 0.25F, -1));
    EXPECT_EQ(SamplesOf(out->GetStream(0)),
              (std::vector<float>{1.0F, 0.9375F + 0.0625F, 0.75F + 0.25F, 0.4375F + 0.5625F}));
    // The second output has no dry or wet channel: silence.
    EXPECT_EQ(SamplesOf(out->GetStream(1)), std::vector<float>(4, 0.0F));
    EXPECT_EQ(gain, 1.0F);
    auto tiny = MakeStreams(1, 1, [](int, int) { return 1e-40F; });
    CEmptyStreams none(0, 1);
    auto small = MakeZeroStreams(1, 1);
    gain = 0.0F;
    EXPECT_FALSE(MixDryWet(tiny->GetStreams(), none, small->GetStreams(), 1, gain, 0.0F, -1));
    const float written = small->GetStream(0).GetSamples()[0];
    EXPECT_EQ(written, 0.0F);
    EXPECT_FALSE(std::signbit(written));
}

} // namespace
