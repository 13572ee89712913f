// Render calls as the host makes them: buffers, side chain, silence, bypass,
// MIDI both ways, transport, latency, and what is skipped.
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"
#include "Common/OrvexExt/AAXPlugin/CAAXTransportInfo.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Support/OutputRefreshRoad.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using AAXTesting::AAXPlugTest;
using AAXTesting::BussedConfiguration;
using AAXTesting::ListedProcessInfo;
using Orvex::Audio::DSP::CIOConfiguration;
using Orvex::Audio::DSP::CProcessInfo;
using OrvexExt::AAXPlugin::CAAXTransportInfo;

using AAXRenderTest = AAXPlugTest;

// Fills the whole buffer rather than one block, so a test can also look at samples after the
// block's end.
void FillChannel(std::vector<float>& channel, float value)
{
    std::fill(channel.begin(), channel.end(), value);
}

// The main bus takes host channels 0 and 1, and the mono side chain is the filter's third input.
// It is read from the channel the host names, here 2.
TEST_F(AAXRenderTest, ASideChainIsReadFromItsHostChannelOrIsSilence)
{
    const CProcessInfo info = ListedProcessInfo({BussedConfiguration({2, 1}, {2})});
    Shape shape;
    shape.processInfo = &info;
    Make(shape);
    ASSERT_TRUE(plug->GetAlgo().HasSideChain());
    auto context = Context(3, 2);
    FillChannel(context->input[0], 0.1F);
    FillChannel(context->input[1], 0.2F);
    FillChannel(context->input[2], 0.3F);
    const struct
    {
        std::int32_t index;
        float expected;
        // Index 0 reads as silence although channel 0 exists, so it means no side chain. With
        // three channels 3 is the first index out of range.
        std::int32_t increment;
    } cases[] = {{2, 0.3F, 1}, {0, 0.0F, 0}, {3, 0.0F, 0}, {-1, 0.0F, 0}, {1000000, 0.0F, 0}};
    for (const auto& c : cases)
    {
        context->sideChain = c.index;
        Render(*context, 64);
        // The filter gets three inputs in each case; a missing side chain does not shrink its
        // layout.
        ASSERT_EQ(3, filter->inputCount) << c.index;
        EXPECT_FLOAT_EQ(0.1F, filter->firstSample[0]) << c.index;
        EXPECT_FLOAT_EQ(0.2F, filter->firstSample[1]) << c.index;
        EXPECT_FLOAT_EQ(c.expected, filter->firstSample[2]) << c.index;
        // An increment of 0 keeps reading the same sample, so a single zero serves as a silent
        // stream of any length.
        EXPECT_EQ(c.increment, filter->increment[2]) << c.index;
    }
}

// The filter still gets the two inputs it declares; the one the host cannot supply reads zero with
// an increment of 0.
TEST_F(AAXRenderTest, AMonoHostFeedsTheSecondMainInputSilence)
{
    const CProcessInfo info = ListedProcessInfo({CIOConfiguration(2, 2, "Stereo")});
    Shape shape;
    shape.processInfo = &info;
    shape.hostInputs = 1;
    Make(shape);
    auto context = Context(1, 2);
    FillChannel(context->input[0], 0.4F);
    Render(*context, 64);
    ASSERT_EQ(2, filter->inputCount);
    EXPECT_FLOAT_EQ(0.4F, filter->firstSample[0]);
    EXPECT_FLOAT_EQ(0.0F, filter->firstSample[1]);
    EXPECT_EQ(0, filter->increment[1]);
}

// The limit counts as silent and applies to both signs: 1e-10 and -1e-10 are skipped, 2e-10 is
// processed.
TEST_F(AAXRenderTest, OnlyInputsWithinTheThresholdAreSilent)
{
    Make();
    auto context = Context(2, 2);
    const struct
    {
        float sample;
        bool silent;
    } cases[] = {{1e-10F, true}, {-1e-10F, true}, {2e-10F, false}, {0.0F, true}};
    for (const auto& c : cases)
    {
        FillChannel(context->input[0], 0.0F);
        FillChannel(context->input[1], 0.0F);
        // One sample in the middle of the second channel, so the check has to look at the whole
        // block of each input and not just at its start.
        context->input[1][17] = c.sample;
        const std::int32_t processed = filter->processCalls;
        const std::int64_t skipped = filter->skipped;
        Render(*context, 64);
        // A silent block leaves processCalls alone and raises the filter's skipped count instead.
        EXPECT_EQ(c.silent, filter->processCalls == processed && filter->skipped > skipped) << c.sample;
    }
}

// An analysis filter has nothing to write, so the host's inputs are copied to the outputs of the
// same index. The third host output has no matching input and is cleared.
TEST_F(AAXRenderTest, WithoutOutputsTheHostInputsPassThrough)
{
    const CProcessInfo info = ListedProcessInfo({CIOConfiguration(2, 0, "Analysis")});
    Shape shape;
    shape.processInfo = &info;
    shape.hostOutputs = 3;
    Make(shape);
    auto context = Context(2, 3);
    FillChannel(context->input[0], 0.5F);
    FillChannel(context->input[1], -0.5F);
    // A value that neither copying nor clearing produces, so an untouched sample can be told from
    // a written one.
    for (auto& channel : context->output)
        FillChannel(channel, 9.0F);
    Render(*context, 64);
    EXPECT_FLOAT_EQ(0.5F, context->output[0][63]);
    EXPECT_FLOAT_EQ(-0.5F, context->output[1][63]);
    EXPECT_FLOAT_EQ(0.0F, context->output[2][0]) << "no input to copy";
    EXPECT_FLOAT_EQ(9.0F, context->output[2][64]) << "nothing past the block";
}

// One half itself still counts as off. The values go up and down so that leaving the bypass is
// covered as well.
TEST_F(AAXRenderTest, TheBypassTakesOverAboveOneHalf)
{
    Make();
    auto context = Context(2, 2);
    // Adapter 0 is the bypass parameter.
    auto& bypass = *plug->GetInputAdapters().Find(0);
    const struct
    {
        double value;
        bool bypassed;
    } cases[] = {{0.5, false}, {0.51, true}, {0.0, false}, {1.0, true}};
    for (const auto& c : cases)
    {
        bypass.StoreQuietly(c.value);
        Render(*context, 64);
        EXPECT_EQ(c.bypassed, plug->GetInternals().GetBypassManager().IsBypassed()) << c.value;
    }
}

TEST_F(AAXRenderTest, AllPacketsReachTheMappingTheFirst2048TheFilter)
{
    Make();
    auto context = Context(2, 2);
    // Loud enough that the block is not skipped as silent.
    FillChannel(context->input[0], 0.5F);
    // The remainders keep note numbers within 0 to 127 and time stamps within the 64-sample block.
    for (std::uint32_t i = 0; i < 3000; ++i)
        midiIn.Add(0x90, static_cast<std::uint8_t>(i % 128), 100, i % 64);
    Render(*context, 64);
    // 952 of the 3000 packets do not reach the filter.
    EXPECT_EQ(2048, filter->lastMIDIInputCount);
    midiIn.packets.clear();
    Render(*context, 64);
    EXPECT_EQ(0, filter->lastMIDIInputCount) << "the buffer is emptied after each call";
}

// A block longer than the plug-in handles in one go is split, and each event goes to the slice it
// falls in with its time made relative to that slice.
TEST_F(AAXRenderTest, LongCallsRunInSlicesWithTheirEvents)
{
    Make();
    // The buffers have to be at least as long as the block rendered below.
    auto context = Context(2, 2, 3000);
    FillChannel(context->input[0], 0.25F);
    FillChannel(context->input[1], 0.25F);
    midiIn.Add(0x90, 60, 100, 2500);
    const std::int32_t processed = filter->processCalls;
    Render(*context, 3000);
    // The last slice has 3000 - 2048 = 952 samples, so the first two cover 2048 between them.
    EXPECT_EQ(processed + 3, filter->processCalls);
    EXPECT_EQ(3000 - 2048, filter->lastSamples);
    EXPECT_EQ(1, filter->lastMIDIInputCount);
    // The event at 2500 lies in the third slice, 452 samples after its start.
    EXPECT_DOUBLE_EQ(2500.0 - 2048.0, filter->midiTimes[0]);
    // The last sample of the block, which shows that the third slice was written at its own
    // offset.
    EXPECT_FLOAT_EQ(0.25F * static_cast<float>(filter->gain), context->output[0][2999]);
}

// Each case breaks one thing a render depends on and expects the filter not to be called.
TEST_F(AAXRenderTest, CallsWithoutWhatTheyNeedAreSkipped)
{
    Make();
    auto context = Context(2, 2);
    FillChannel(context->input[0], 0.5F);
    const std::int32_t processed = filter->processCalls;
    const struct
    {
        const char* what;
        void (*spoil)(AAX_SPlayerRenderContext&, std::int32_t&);
    } cases[] = {
        {"no instance posted", [](AAX_SPlayerRenderContext& c, std::int32_t&) { c.instancePacket = nullptr; }},
        {"no inputs", [](AAX_SPlayerRenderContext& c, std::int32_t&) { c.inputs = nullptr; }},
        {"no outputs", [](AAX_SPlayerRenderContext& c, std::int32_t&) { c.outputs = nullptr; }},
        {"no length", [](AAX_SPlayerRenderContext& c, std::int32_t&) { c.bufferLength = nullptr; }},
        {"a negative length", [](AAX_SPlayerRenderContext&, std::int32_t& n) { n = -64; }},
    };
    for (const auto& c : cases)
    {
        auto spoiled = Context(2, 2);
        // Without a signal the block might be skipped for being silent, and the unchanged call
        // count would prove nothing.
        FillChannel(spoiled->input[0], 0.5F);
        std::int32_t n = 64;
        c.spoil(spoiled->context, n);
        spoiled->length = n;
        // The host passes a range of context pointers. The null in front shows that an empty entry
        // is stepped over and does not end the loop.
        AAX_SPlayerRenderContext* contexts[] = {nullptr, &spoiled->context};
        OrvexExt::AAXPlugin::RenderAudio(contexts, contexts + 2);
        EXPECT_EQ(processed, filter->processCalls) << c.what;
    }
    OrvexExt::AAXPlugin::RenderAudio(nullptr, nullptr);
    // An intact call still goes through after all the skipped ones.
    Render(*context, 64);
    EXPECT_EQ(processed + 1, filter->processCalls);
}

// Covers a host transport as the filter sees it, then an instance initialized without one, which
// hands the filter a null pointer, and last the transport information built on null.
TEST_F(AAXRenderTest, TheTransportReachesTheFilterAndItsAbsenceReadsZero)
{
    Make();
    auto context = Context(2, 2);
    FillChannel(context->input[0], 0.5F);
    Render(*context, 64);
    ASSERT_TRUE(filter->hadTransport);
    EXPECT_DOUBLE_EQ(120.0, filter->tempo);
    EXPECT_DOUBLE_EQ(2.0, filter->quarterNotes);
    EXPECT_EQ(2, filter->frameRate);

    Shape shape;
    shape.transport = false;
    Make(shape);
    auto bare = Context(2, 2);
    FillChannel(bare->input[0], 0.5F);
    Render(*bare, 64);
    EXPECT_FALSE(filter->hadTransport);
    const CAAXTransportInfo none(nullptr, 48000.0);
    // The one value that is not zero: positions are divided by the tick rate, so it keeps a
    // default of 960000 ticks per quarter note.
    EXPECT_DOUBLE_EQ(960000.0, none.GetTickRate());
    EXPECT_DOUBLE_EQ(0.0, none.GetTempo());
    EXPECT_EQ(0, none.GetPositionInSamples());
    EXPECT_DOUBLE_EQ(0.0, none.GetPositionInQuarterNotes());
    EXPECT_FALSE(none.IsLooping());
    EXPECT_EQ(0, none.GetSMPTEFrameRate());
}

// With 480 ticks per quarter note, 480 * 9 ticks are 9 quarters and the loop from 480 to 960 runs
// from 1 to 2. Beats count from one, so beat 2 lies one quarter after the bar's start, which puts
// that at 8.
TEST_F(AAXRenderTest, TransportGroupsAndPositions)
{
    AaxTesting::CAaxTransport host;
    host.ticksPerBeat = 480;
    host.ticks = 480 * 9;
    host.beat = 2;
    host.displayTicks = 0;
    host.loopStart = 480;
    host.loopEnd = 960;
    const CAAXTransportInfo info(&host, 48000.0);
    EXPECT_DOUBLE_EQ(9.0, info.GetPositionInQuarterNotes());
    EXPECT_DOUBLE_EQ(8.0, info.GetLastBarStartInQuarterNotes());
    EXPECT_TRUE(info.IsLooping());
    EXPECT_DOUBLE_EQ(1.0, info.GetLoopStartInQuarterNotes());
    EXPECT_DOUBLE_EQ(2.0, info.GetLoopEndInQuarterNotes());
    EXPECT_EQ(48000, info.GetPositionInSamples());
    EXPECT_DOUBLE_EQ(1.0, info.GetPositionInSeconds());
    EXPECT_EQ(3, info.GetTimeSignatureNumerator());
    EXPECT_FALSE(info.IsRecording());

    // Stopped: the position comes from the quarter notes and the tempo.
    host.playing = false;
    // A new object for each host state, because one that has fetched a group of values keeps it.
    const CAAXTransportInfo stopped(&host, 48000.0);
    // Nine quarters at 120 per minute last 4.5 seconds, or 216000 samples at 48 kHz; the added 0.5
    // rounds to the nearest sample.
    EXPECT_EQ(static_cast<std::int64_t>(48000.0 * 9.0 * 60.0 / 120.0 + 0.5), stopped.GetPositionInSamples());

    // 8 is past the last known frame rate, so both the rate and the offset read zero; 7 below is
    // still accepted.
    host.frameRate = 8;
    const CAAXTransportInfo unknownRate(&host, 48000.0);
    EXPECT_EQ(0, unknownRate.GetSMPTEFrameRate());
    EXPECT_DOUBLE_EQ(0.0, unknownRate.GetSMPTEOffsetInFrames());
    host.frameRate = 7;
    const CAAXTransportInfo knownRate(&host, 48000.0);
    EXPECT_EQ(7, knownRate.GetSMPTEFrameRate());
    EXPECT_DOUBLE_EQ(12.0, knownRate.GetSMPTEOffsetInFrames());
}

// Values are fetched from the host in groups on first use and then shared, also when several
// threads ask at once.
TEST(AAXTransportInfoTest, EachGroupIsFetchedOnceWhateverThreadsReadIt)
{
    AaxTesting::CAaxTransport host;
    host.ticksPerBeat = 480;
    host.looping = true;
    host.loopStart = 480;
    host.loopEnd = 960;
    // Repeated with a new object and cleared counters, to give the threads more chances to meet in
    // the first fetch.
    for (int round = 0; round < 20; ++round)
    {
        host.loopCalls = 0;
        host.tickRateCalls = 0;
        const CAAXTransportInfo info(&host, 48000.0);
        // The loop flag alone needs no tick rate.
        EXPECT_TRUE(info.IsLooping());
        EXPECT_EQ(0, host.tickRateCalls.load());
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        // The loop group is already there from IsLooping(), but the tick rate is not, so the
        // readers compete for its first fetch.
        for (int k = 0; k < 4; ++k)
            readers.emplace_back([&] {
                if (info.GetLoopStartInQuarterNotes() != 1.0 || info.GetLoopEndInQuarterNotes() != 2.0 ||
                    info.GetTickRate() != 480.0)
                    ++wrong;
            });
        for (std::thread& reader : readers)
            reader.join();
        // The readers only count mismatches; the expectations are made here, after all of them
        // have been joined.
        EXPECT_EQ(0, wrong.load());
        EXPECT_EQ(1, host.loopCalls.load());
        EXPECT_EQ(1, host.tickRateCalls.load());
    }
}

TEST_F(AAXRenderTest, ALatencyChangeIsReportedOnce)
{
    Make();
    auto context = Context(2, 2);
    // Lets reports from the start-up happen first, so the count taken next is a baseline.
    Render(*context, 64);
    const std::size_t reported = controller.latencies.size();
    filter->latency = 128;
    // The first of these renders may report the change; the other three find nothing new.
    for (int i = 0; i < 4; ++i)
        Render(*context, 64);
    ASSERT_EQ(reported + 1, controller.latencies.size());
    EXPECT_EQ(128, controller.latencies.back());
}

TEST_F(AAXRenderTest, TheFiltersNotesGoToTheOutputNode)
{
    Make();
    filter->sendsNote = true;
    auto context = Context(2, 2);
    FillChannel(context->input[0], 0.5F);
    Render(*context, 64);
    ASSERT_FALSE(midiOut.posted.empty());
    // A note-on for the first MIDI channel, three bytes long and posted with a time stamp rather
    // than as immediate.
    EXPECT_EQ(0x90, midiOut.posted[0].mData[0]);
    EXPECT_EQ(3u, midiOut.posted[0].mLength);
    EXPECT_FALSE(midiOut.posted[0].mIsImmediate);
    // A host that refuses packets does not stop the render.
    midiOut.reject = true;
    Render(*context, 64);
    // A host may also give no output node at all, and the render has to get through that too.
    context->context.midiOutput = nullptr;
    Render(*context, 64);
}

// The outputs reach the host and the editor at the refresh rate, only when
// the filter has something new; a refresh that finds an editor reading them
// is left for a later render instead of waiting for the lock.
TEST_F(AAXRenderTest, OutputRefreshesPublishWhatChangedAndABusyLockDefersThem)
{
    Shape shape;
    shape.filter = OrvexTest::Audio::OutputRefreshShape(shape.filter);
    Make(shape);
    auto context = Context(2, 2, 64);
    // Starts at k + 1 so that the first sample is already non-zero; neither channel is silent.
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < 64; ++k)
            context->input[c][k] = static_cast<float>(0.5 * std::sin(0.03 * static_cast<double>(k + 1)));
    // The check gets the render as a callback, so it needs to know nothing about AAX contexts.
    OrvexTest::Audio::CheckOutputRefreshRoad(plug->GetInternals(), *filter, [&] { Render(*context, 64); });
}

// Switches on output parameters, outgoing notes, controller output and incoming MIDI together, so
// that the count covers the paths where a render would be tempted to allocate.
TEST_F(AAXRenderTest, RendersAllocateNothing)
{
    Shape shape;
    shape.filter.outputParams = 2;
    Make(shape);
    filter->sendsNote = true;
    plug->GetInternals().GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(true);
    auto context = Context(2, 2, 512);
    const auto run = [&](int i) {
        // Alternates short and long blocks, so a change of block length is part of what must not
        // allocate.
        const std::int32_t n = i % 2 == 0 ? 64 : 512;
        midiIn.packets.clear();
        midiIn.Add(0x90, static_cast<std::uint8_t>(40 + i % 40), 100, static_cast<std::uint32_t>(i % n));
        midiIn.Add(0xB0, 7, static_cast<std::uint8_t>(i % 128), 0);
        midiOut.posted.clear();
        automation.Clear();
        // The run number shifts the sine, so the input differs from one run to the next.
        for (std::size_t c = 0; c < 2; ++c)
            for (std::int32_t k = 0; k < n; ++k)
                context->input[c][static_cast<std::size_t>(k)] = static_cast<float>(0.5 * std::sin(0.01 * (k + i)));
        Render(*context, n);
    };
    // Stays -1 unless the counted runs finish, so an incomplete run cannot pass as zero.
    long allocations = -1;
    std::thread audio([&] {
        // The warm-up lets buffers reach their full size first. That includes the test host's own
        // MIDI and automation lists, which are filled inside the counted runs as well.
        for (int i = 0; i < 20; ++i)
            run(i);
        OrvexTest::CThreadAllocationCounter counter;
        for (int i = 0; i < 1000; ++i)
            run(i);
        counter.Stop();
        allocations = counter.Count();
    });
    audio.join();
    EXPECT_EQ(0, allocations);
    // Notes did go out, so the zero above was not reached by idle renders.
    EXPECT_FALSE(midiOut.posted.empty());
}

} // namespace
