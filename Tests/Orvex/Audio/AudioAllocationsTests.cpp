// The audio-thread paths never touch the heap once their owners are prepared.
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/CFilterBypassManager.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::Audio::MIDI::CBufferMIDITarget;
using Orvex::Audio::MIDI::CMIDIEvent;
using OrvexTest::CScopedAllocationCounter;
using OrvexTest::Audio::CTestFilter;
using OrvexTest::Audio::MakeBlock;
using OrvexTest::Audio::MakeInterleaved;
using OrvexTest::Audio::MakeStreams;
using OrvexTest::Audio::MakeZeroStreams;

// Samples per block. The streams are built at this length before counting starts.
constexpr int kBlock = 256;

TEST(AudioAllocationsTest, StreamOperationsDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    auto a = MakeStreams(2, kBlock, [](int c, int k) { return 0.001F * static_cast<float>(c + k); });
    auto b = MakeInterleaved(2, kBlock, [](int, int k) { return -0.001F * static_cast<float>(k); });
    // The output has one channel more than the sources, so the operations also meet unequal
    // channel counts.
    auto out = MakeZeroStreams(3, kBlock);
    CEmptyStreams silent(2, kBlock);
    CScopedAllocationCounter counter;
    CopyStreams(a->GetStreams(), out->GetStreams(), kBlock);
    MixStreams(b->GetStreams(), out->GetStreams(), kBlock);
    CopyStreamsAndClear(silent, out->GetStreams(), kBlock);
    float gain = 0.0F;
    CrossfadeStreams(a->GetStreams(), b->GetStreams(), out->GetStreams(), kBlock, gain, 0.01F, -1);
    SanitizeStreams(out->GetStreams());
    ClearStreams(out->GetStreams(), kBlock / 2);
    SilenceStreams(out->GetStreams());
    std::int64_t total = 0;
    // The results go into locals and are checked after Stop, which keeps any allocation made by
    // the checks out of the count. The largest sample of a is 0.001 * (1 + 255) = 0.256, below
    // 0.5. The samples of b are zero or negative down to -0.255, so finding an active length above
    // 0.01 depends on their magnitude.
    const bool below = AreBelow(a->GetStreams(), 0.5F);
    const std::int32_t active = GetActiveLength(b->GetStreams(), 0.01F);
    const float* base = GetInterleavedBuffer(b->GetStreams(), &total);
    const bool same = IsSameAs(a->GetStream(0), b->GetStream(0), kBlock);
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_TRUE(below);
    EXPECT_GT(active, 0);
    // The total covers both interleaved channels: 2 * 256 = 512 floats.
    EXPECT_EQ(total, 2 * kBlock);
    EXPECT_NE(base, nullptr);
    EXPECT_FALSE(same);
}

TEST(AudioAllocationsTest, MIDISortAndBufferDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    // The fixed seed gives the same events on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> time(0.0, 512.0);
    // Several sizes are tried because a sort may take temporary memory only beyond a certain
    // count.
    for (const int count : {64, 1000, 8192})
    {
        std::vector<CMIDIEvent> events(static_cast<std::size_t>(count));
        for (CMIDIEvent& event : events)
            event.SetTimeStamp(time(random));
        CScopedAllocationCounter counter;
        Orvex::Audio::MIDI::SortMIDIEventsByTime(events.data(), count);
        counter.Stop();
        EXPECT_EQ(counter.Count(), 0) << count;
    }
    // Each of the 16 blocks below adds 64 + 1 = 65 events, 1040 in all, so 8192 is ample even if
    // none were removed on the way. The source is not cleared and delivers the same 64 events each
    // time.
    CBufferMIDITarget buffer(8192);
    CBufferMIDITarget source(64);
    for (int i = 0; i < 64; ++i)
        source.ReceiveEvent(CMIDIEvent(0x90, 1, 1, time(random)));
    CScopedAllocationCounter counter;
    for (int block = 0; block < 16; ++block)
    {
        buffer.ReceiveEvents(source.GetBlockEvents());
        buffer.ReceiveEvent(CMIDIEvent(0xB0, 7, 100, 3.0));
        // Source times run up to 512 while a block covers 256, so events beyond the limit are part
        // of the load.
        buffer.SetTimeLimit(256.0);
        buffer.Advance(256.0);
    }
    buffer.Clear();
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
}

TEST(AudioAllocationsTest, VariationsDoNotAllocateOnceResized)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CTestFilter filter(1, 1);
    // The storages get their sizes before LoadDefaults reads the filter. The loop below has to
    // stay within them: parameter indexes reach 7 of 16, string indexes alternate between 0 and 1.
    filter.Params().GetStorage().SetSize(16, true);
    filter.Strings().GetStorage().SetSize(2, true);
    CFilterPropertiesVariations variations;
    // The standalone asks for no vectors; one is prepared anyway.
    variations.LoadDefaults(filter, 0);
    variations.Commit(true);
    // The limits hold 16 values to match the number of parameters.
    const CDynamicParamsValues limits(16);
    CScopedAllocationCounter counter;
    for (int block = 0; block < 8; ++block)
    {
        variations.GetNext().GetParamValues().SetValue(block, 0.5);
        variations.GetNext().GetDirtyFlags(kFilterParams).GetAt(block)->SetDirty();
        variations.GetNext().GetDirtyFlags(kFilterStrings).GetAt(block % 2)->SetDirty();
        variations.ComputeVariations(kBlock, &limits, &limits);
        // The argument alternates, so both ways of committing are counted.
        variations.Commit(block % 2 == 0);
    }
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
    // Releasing waits until the counter has stopped, as teardown is not an audio-thread path.
    variations.ReleaseItems();
}

TEST(AudioAllocationsTest, PeakMeterAndDelayDoNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    Orvex::Audio::DSP::Filters::PeakMeterSettings settings;
    settings.channelsCount = 2;
    settings.onlyWhenObserved = false;
    Orvex::Audio::DSP::Filters::CPeakMeter meter(settings);
    ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = kBlock;
    meter.SetProcessingSetup(48000.0, setup);
    CMultiChannelDelay delay(2);
    delay.Setup(512, -1);
    auto in = MakeStreams(2, kBlock, [](int, int k) { return 0.5F * static_cast<float>(k % 3); });
    auto out = MakeZeroStreams(2, kBlock);
    FilterProcessData block = MakeBlock(in.get(), out.get(), kBlock);
    block.outputsObserved = 1;
    // A meter hold a little longer than a block, so that the quiet blocks
    // at the end hold and then fall.
    CFilterProperties properties;
    properties.LoadDefaults(meter);
    // A block of 256 samples at 48000 Hz lasts about 5.33 ms, so a hold of 6 ms just outlasts one
    // block. The six quiet blocks at the end last 32 ms, long enough for the hold to run out.
    properties.GetParamValues().SetValue(Orvex::Audio::DSP::Filters::CPeakMeter::kMeterHold, 6.0);
    meter.ApplyProperties(properties);
    properties.ReleaseItems();
    // The quiet signal peaks at 0.05 * 2 = 0.1 against 0.5 * 2 = 1.0 for the loud one, so the
    // meter has a peak to hold and then fall from.
    auto quiet = MakeStreams(2, kBlock, [](int, int k) { return 0.05F * static_cast<float>(k % 3); });
    const FilterProcessData quietBlock = MakeBlock(quiet.get(), out.get(), kBlock);
    CScopedAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        meter.Process(block);
        meter.ProcessSilentInput(block);
        meter.ComputeOutputData();
        // The delay moves through 0, 100, 200 and 300 samples, staying below the 512 given to
        // Setup, so a change of delay is counted without outgrowing the lines.
        delay.SetDelay(100 * i);
        delay.Process(block);
        delay.PushInput(block);
        delay.ProcessSilentInput(block);
    }
    for (int i = 0; i < 6; ++i)
        meter.Process(quietBlock);
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
}

TEST(AudioAllocationsTest, BypassManagerDoesNotAllocateOncePrepared)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    // The delay lines have room for the limit, or for a bound that the
    // latency then goes beyond.
    const std::pair<int, int> cases[] = {{0, -1}, {64, -1}, {0, 0}, {64, 64}};
    // Each case gets its own filter and manager, so room gained in one case cannot hide an
    // allocation in the next.
    for (const auto& [latency, bound] : cases)
    {
        CTestFilter filter(2, 2);
        filter.latency = latency;
        filter.latencyBound = bound;
        filter.tail = -1;
        CFilterBypassManager manager;
        // Latency, bound and tail are set before this call, since the manager can size its storage
        // only from what the filter reports now. Whatever happens after the counter starts has to
        // fit in that.
        manager.Prepare(&filter, 48000.0, kBlock);
        manager.SetCrossfadeTime(10.0);
        auto in = MakeStreams(2, kBlock, [](int c, int k) { return 0.01F * static_cast<float>(c + k % 7); });
        auto out = MakeZeroStreams(2, kBlock);
        CBufferMIDITarget midi(16);
        midi.ReceiveEvent(CMIDIEvent(0x90, 60, 1));
        CBufferMIDITarget midiOut(64);
        FilterProcessData block = MakeBlock(in.get(), out.get(), kBlock);
        block.midiInput = &midi.GetBlockEvents();
        block.midiOutput = &midiOut;
        filter.producesMIDI = true;
        CScopedAllocationCounter counter;
        // Steady, fading out, bypassed, fading in, with silent blocks between;
        // the latency rises, falls and goes beyond the limit on the way.
        for (int i = 0; i < 12; ++i)
        {
            // The comparison doubles as the argument: bypass goes on at round 2 and off at round
            // 8.
            if (i == 2 || i == 8)
                manager.SetBypass(i == 2);
            // Rounds 1, 4, 7 and 10 add 100, 400, 700 and 1000 to the starting latency. Round 6
            // goes one past the limit, so round 7 is also a fall back from there.
            if (i % 3 == 1)
                filter.latency = latency + 100 * i;
            if (i == 6)
                filter.latency = CFilterBypassManager::kLatencyLimit + 1;
            manager.Process(block);
            manager.ProcessSilentInput(block);
            // The output buffer was made with 64, so it is emptied each round to keep twelve
            // rounds of events from piling up. The input is left as it is and offers its one note
            // to each call.
            midiOut.Clear();
        }
        counter.Stop();
        EXPECT_EQ(counter.Count(), 0) << latency << " " << bound;
    }
}

} // namespace
