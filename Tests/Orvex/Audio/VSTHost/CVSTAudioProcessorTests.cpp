/*
 * Drives the processor of a hosted VST effect block by block and checks what reaches the test
 * effect and what comes back. A shared configuration sets how the effect behaves and also receives
 * what it saw, such as event counts and time info, while the module's log records the calls. The
 * usual order is to fill the configuration, create the adapter, prepare for a block size and then
 * process. Covered are slicing, channel mapping, bypass, transport, MIDI, state and freedom from
 * allocations.
 */
#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"

#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/ScopedAllocationCounter.h"

#include <thread>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio;
using namespace Orvex::Audio::VSTHost;

class CVSTAudioProcessorTests : public VSTHostFixture
{
protected:
    // The log holds the sample count of each processing call, so the list shows how a block was
    // cut up.
    std::vector<std::intptr_t> ProcessCalls() const { return Module().CallsOf("processReplacing"); }
};

TEST_F(CVSTAudioProcessorTests, LongBlocksReachTheEffectInSlicesOfThePreparedSize)
{
    struct Row
    {
        std::int32_t prepared;
        std::int32_t block;
        std::vector<std::intptr_t> calls;
    };
    // A prepared size of 0 means that Prepare is not called at all. The slices are then 1024
    // samples, so 4096 makes four calls. Prepared for 512, a block of 2048 also makes four.
    const Row rows[] = {{0, 4096, {1024, 1024, 1024, 1024}}, {4096, 4096, {4096}}, {512, 2048, {512, 512, 512, 512}}};
    for (const Row& row : rows)
    {
        auto adapter = Create();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
        if (row.prepared > 0)
            processor.Prepare(48000.0, MakeVstSetup(row.prepared));
        CVstTestStreams inputs(2, row.block);
        CVstTestStreams outputs(2, row.block);
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = row.block;
        Module().ClearLog();
        processor.Process(data);
        EXPECT_EQ(ProcessCalls(), row.calls) << row.prepared << " / " << row.block;
    }
}

TEST_F(CVSTAudioProcessorTests, OneInputFeedsBothAndStridedOutputsGetTheirSamples)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(64));
    CVstTestStreams inputs(1, 64);
    // The third argument is the stride: sample s of a channel lies at index 2 * s.
    CVstTestStreams outputs(2, 64, 2);
    for (std::int32_t s = 0; s < 64; ++s)
        inputs.At(0, s) = static_cast<float>(s + 1);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 64;
    processor.Process(data);
    for (std::int32_t s = 0; s < 64; ++s)
    {
        EXPECT_EQ(outputs.At(0, s * 2), static_cast<float>(s + 1));
        EXPECT_EQ(outputs.At(1, s * 2), static_cast<float>(s + 1));
    }
}

TEST_F(CVSTAudioProcessorTests, SpeakerArrangementsFollowTheSetupCounts)
{
    struct Row
    {
        std::int32_t count;
        std::int32_t type;
        std::int32_t channels;
    };
    // A count of -1 leaves the choice to the effect, which has 8 channels here. Six channels are
    // sent as a user-defined arrangement with the count alone.
    const Row rows[] = {{2, kSpeakerArrStereo, 2}, {0, kSpeakerArrEmpty, 0}, {1, kSpeakerArrMono, 1},
                        {6, kSpeakerArrUserDefined, 6}, {-1, kSpeakerArrUserDefined, 8}};
    Config().numInputs = 8;
    Config().numOutputs = 8;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    for (const Row& row : rows)
    {
        adapter->GetVSTProcessor().Prepare(48000.0, MakeVstSetup(256, row.count, row.count));
        EXPECT_EQ(Config().inputArrangement[0], row.type) << row.count;
        EXPECT_EQ(Config().inputArrangement[1], row.channels) << row.count;
        EXPECT_EQ(Config().outputArrangement[1], row.channels) << row.count;
        EXPECT_EQ(adapter->GetVSTProcessor().GetIOConfiguration().GetInputs().GetCount(), row.channels);
    }
    // When the effect refuses the arrangement, the processor must report the effect's own 8
    // channels and not the 2 that were asked for.
    Config().acceptSpeakers = false;
    adapter->GetVSTProcessor().Prepare(48000.0, MakeVstSetup(256, 2, 2));
    EXPECT_EQ(adapter->GetVSTProcessor().GetIOConfiguration().GetInputs().GetCount(), 8);
}

TEST_F(CVSTAudioProcessorTests, OwnBypassDelaysByTheLatencyPassesMIDIAndLeavesNoGap)
{
    Config().latency = 64;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    // The event exists because the host does the bypass itself here. An effect with its own bypass
    // has none, as a later test shows.
    ASSERT_NE(processor.GetBypassChangedEvent(), nullptr);
    processor.Prepare(48000.0, MakeVstSetup(128));
    CVstTestStreams inputs(2, 128);
    CVstTestStreams outputs(2, 128);
    MIDI::CBufferMIDITarget midiOut(16);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 128;
    data.midiOutput = &midiOut;
    // A ramp over four blocks, bypass switched on for the last two: the
    // delayed ramp goes on without a gap.
    float next = 1.0F;
    std::vector<float> heard;
    for (int block = 0; block < 4; ++block)
    {
        if (block == 2)
            processor.SetBypass(true);
        for (std::int32_t s = 0; s < 128; ++s)
            inputs.At(0, s) = inputs.At(1, s) = next++;
        Module().ClearLog();
        processor.Process(data);
        if (block >= 2)
        {
            // The effect is not called while bypassed. The first bypassed output, sample 256, must
            // be 193, which came in during the block before, so the delay line has to be fed even
            // while bypass is off.
            EXPECT_TRUE(ProcessCalls().empty());
        }
        for (std::int32_t s = 0; s < 128; ++s)
            heard.push_back(outputs.At(1, s));
    }
    // Input sample s holds s + 1, and a delay of 64 turns that into s - 63: output 64 is 1 and
    // output 256 is 193. The first 64 samples are skipped because the ramp has not arrived yet.
    for (std::size_t s = 64; s < heard.size(); ++s)
        ASSERT_EQ(heard[s], static_cast<float>(s - 63)) << s;

    MIDI::CMIDIEvent note(0x90, 60, 100, 5.0);
    MIDI::CBufferMIDITarget midiIn(4);
    midiIn.ReceiveEvent(note);
    data.midiInput = &midiIn.GetBlockEvents();
    midiOut.Clear();
    // Bypass is still on for this fifth block, so the note can reach the output only by being
    // passed through.
    processor.Process(data);
    ASSERT_EQ(midiOut.GetEventArray().GetCount(), 1);
    EXPECT_EQ(midiOut.GetEventArray()[0].GetData()[1], 60);
}

TEST_F(CVSTAudioProcessorTests, ALatencyOverTheLimitDelaysTheBypassByTheLimit)
{
    GetVSTHostSettings().maxLatency = 256;
    Config().latency = 1000;
    auto adapter = Create();
    // The limit is global, so it is put back before the assertion that could end the test. It is
    // lowered only around Create and Prepare.
    GetVSTHostSettings().maxLatency = VSTHostSettings().maxLatency;
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    // The reported latency stays what the effect claims. The limit applies only to the bypass
    // delay.
    EXPECT_EQ(processor.GetLatency(), 1000);
    GetVSTHostSettings().maxLatency = 256;
    processor.Prepare(48000.0, MakeVstSetup(512));
    GetVSTHostSettings().maxLatency = VSTHostSettings().maxLatency;
    processor.SetBypass(true);
    CVstTestStreams inputs(2, 512);
    CVstTestStreams outputs(2, 512);
    inputs.At(0, 0) = 1.0F;
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 512;
    processor.Process(data);
    // The single pulse at sample 0 comes out at 256, the limit, and not at 1000, which would lie
    // outside this block.
    EXPECT_EQ(outputs.At(0, 256), 1.0F);
    EXPECT_EQ(outputs.At(0, 0), 0.0F);
}

TEST_F(CVSTAudioProcessorTests, BypassOfAnEffectThatBypassesItselfIsSentAndHasNoEvent)
{
    Config().canBypass = true;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetVSTProcessor().GetBypassChangedEvent(), nullptr);
    Module().ClearLog();
    adapter->GetVSTProcessor().SetBypass(true);
    // Exactly one dispatcher call is expected: the bypass is handed to the effect, with no other
    // request beside it.
    EXPECT_EQ(Module().CallsOf("dispatcher"), std::vector<std::intptr_t>{effSetBypass});
    EXPECT_TRUE(adapter->GetVSTProcessor().IsBypassed());
}

TEST_F(CVSTAudioProcessorTests, TailAnswers)
{
    // In the effect's answer 1 means no tail and 0 means that it doesn't say, so they become 0 and
    // -1. Other values are passed on as sample counts.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{1, 0}, {0, -1}, {300, 300}};
    for (const auto& [answer, tail] : rows)
    {
        Config().tailAnswer = answer;
        auto adapter = Create();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetVSTProcessor().GetTailSize(), tail) << answer;
    }
}

TEST_F(CVSTAudioProcessorTests, TimeInfoFromTheFirstBlockWithTransportChangesAndDefaults)
{
    Config().timeInfoCanDo = 2; // only "receiveVstTimeInfo"
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(64));
    CVstTestStreams inputs(2, 64);
    CVstTestStreams outputs(2, 64);
    CVstTestTransport transport;
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 64;
    data.transport = &transport;
    transport.playing = true;
    processor.Process(data);
    ASSERT_TRUE(Config().sawTimeInfo);
    // The first block counts as a transport change because the effect has seen no earlier state.
    // The second has the same state and carries no flag, and stopping sets it again.
    EXPECT_NE(Config().timeFlags & kVstTransportChanged, 0);
    EXPECT_NE(Config().timeFlags & kVstTransportPlaying, 0);
    processor.Process(data);
    EXPECT_EQ(Config().timeFlags & kVstTransportChanged, 0);
    transport.playing = false;
    processor.Process(data);
    EXPECT_NE(Config().timeFlags & kVstTransportChanged, 0);

    transport.numerator = 0;
    transport.denominator = 0;
    transport.tempo = 0.0;
    processor.Process(data);
    // Missing values are filled with 4/4 and tempo 100, so the effect never divides by zero, but
    // their valid flags stay clear to show that they are not from the transport.
    EXPECT_EQ(Config().timeSig[0], 4);
    EXPECT_EQ(Config().timeSig[1], 4);
    EXPECT_EQ(Config().timeTempo, 100.0);
    EXPECT_EQ(Config().timeFlags & (kVstTimeSigValid | kVstTempoValid), 0);
    EXPECT_NE(Config().timeFlags & kVstNanosValid, 0);
}

TEST_F(CVSTAudioProcessorTests, MIDIInputIsCappedAndMIDISentBetweenBlocksComesWithTheNext)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(64));
    CVstTestStreams inputs(2, 64);
    CVstTestStreams outputs(2, 64);
    // One event more than the 2048 that a block hands to the effect. The source has room for all
    // of them, so the cap is the processor's.
    MIDI::CBufferMIDITarget midiIn(2049);
    for (int k = 0; k < 2049; ++k)
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, 61, 1, 3.0));
    MIDI::CBufferMIDITarget midiOut(16);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 64;
    data.midiInput = &midiIn.GetBlockEvents();
    processor.Process(data);
    EXPECT_EQ(Config().lastEventCount, 2048);
    EXPECT_EQ(Config().firstEventDelta, 3);

    // The effect sends from a thread of its own while no block runs.
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(event);
    event.midiData[0] = static_cast<char>(0xB0);
    event.midiData[1] = 7;
    event.midiData[2] = 100;
    VstEvents list{};
    list.numEvents = 1;
    // The list stores only a pointer to the event, so both must stay alive until the callback has
    // returned. The cast is the usual VST way, as each event type starts with the same fields.
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    AEffect* effect = adapter->GetEffect();
    VstIntPtr answer = 0;
    std::thread sender([&] { answer = VSTHostCallback(effect, audioMasterProcessEvents, 0, 0, &list, 0.0F); });
    // Joining before the next block makes the answer readable here and guarantees that the event
    // was handed over while nothing was processing.
    sender.join();
    EXPECT_EQ(answer, 1);
    // Without input, an event in the output can only be the one sent from the thread.
    data.midiInput = nullptr;
    data.midiOutput = &midiOut;
    processor.Process(data);
    ASSERT_EQ(midiOut.GetEventArray().GetCount(), 1);
    EXPECT_EQ(midiOut.GetEventArray()[0].GetData()[1], 7);
    midiOut.Clear();
    // The event must be delivered once, so the following block has to be empty.
    processor.Process(data);
    EXPECT_EQ(midiOut.GetEventArray().GetCount(), 0);
}

TEST_F(CVSTAudioProcessorTests, MIDIThatTheEffectSendsInASliceKeepsItsTimeInTheBlock)
{
    Config().sendFromProcess = true;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(512));
    CVstTestStreams inputs(2, 2048);
    CVstTestStreams outputs(2, 2048);
    MIDI::CBufferMIDITarget midiOut(8);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 2048;
    data.midiOutput = &midiOut;
    processor.Process(data);
    ASSERT_EQ(midiOut.GetEventArray().GetCount(), 4);
    // The effect sends at offset 5 within each of the four slices, and the processor adds the
    // slice's start: 5, 517, 1029 and 1541.
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(midiOut.GetEventArray()[k].GetTimeStamp(), 5.0 + 512 * k) << k;
}

TEST_F(CVSTAudioProcessorTests, ChannelsThatOutgrowThePreparedBuffersGiveSilenceUntilPrepare)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(64));
    CVstTestStreams inputs(2, 64);
    CVstTestStreams outputs(2, 64);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 64;
    // Raises the count behind the processor's back. Its buffers were prepared for 2 outputs, and
    // an effect that now writes 4 would go past them, so it must not be called and the output is
    // silence.
    adapter->GetEffect()->numOutputs = 4;
    Module().ClearLog();
    processor.Process(data);
    EXPECT_TRUE(ProcessCalls().empty());
    EXPECT_TRUE(outputs.GetAt(0)->IsSilent());
    // Put back so that the adapter is torn down with the count it was created with.
    adapter->GetEffect()->numOutputs = 2;
}

TEST_F(CVSTAudioProcessorTests, SynthSoundsItsNoteInTheFirstBlockAndRoundTripsItsChunk)
{
    Config().synth = true;
    Config().chunks = true;
    Config().numInputs = 0;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetProductInfo().GetCategory(), 1);
    CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
    processor.Prepare(48000.0, MakeVstSetup(64));
    CVstTestStreams outputs(2, 64);
    MIDI::CBufferMIDITarget midiIn(4);
    midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, 60, 100, 10.0));
    DSP::FilterProcessData data;
    // A synth has no inputs, so the input streams are left unset and the processor must cope
    // without them.
    data.outputs = &outputs;
    data.samplesCount = 64;
    data.midiInput = &midiIn.GetBlockEvents();
    processor.Process(data);
    // The note starts at offset 10 of this block: sample 9 is still silent and sample 10 already
    // sounds.
    EXPECT_EQ(outputs.At(0, 9), 0.0F);
    EXPECT_EQ(outputs.At(0, 10), 0.5F);
    EXPECT_EQ(outputs.At(1, 63), 0.5F);

    // 0.625 is exact in binary, so it survives the effect's float parameters and can be compared
    // as a double.
    adapter->GetVSTProcessor().GetParamsAdapter().Find(2)->SetValue(0.625);
    Orvex::Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->SerializeTo(state));
    auto other = Create();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->DeSerializeFrom(state));
    // Index 0 means that the chunk was handed over as a whole bank and not as a single program.
    EXPECT_EQ(Config().setChunkIndex, 0);
    EXPECT_DOUBLE_EQ(other->GetVSTProcessor().GetParamsAdapter().Find(2)->GetValue(), 0.625);
}

TEST_F(CVSTAudioProcessorTests, SetParameterOutsideTheCountChangesNothing)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    Module().ClearLog();
    // Index 3 is the first one past the end and -1 lies before the start. Neither may reach the
    // effect, while 2, the last valid index, does.
    adapter->GetVSTProcessor().SetParameter(3, 0.5);
    adapter->GetVSTProcessor().SetParameter(-1, 0.5);
    EXPECT_TRUE(Module().CallsOf("setParameter").empty());
    adapter->GetVSTProcessor().SetParameter(2, 0.5);
    EXPECT_EQ(Module().CallsOf("setParameter"), std::vector<std::intptr_t>{2});
}

TEST_F(CVSTAudioProcessorTests, BlocksWithMIDIBothWaysAndTransportAllocateNothing)
{
    // Without counting, the result would be zero whatever the code does, so the test is skipped
    // instead of passing without proof.
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted only in sanitizer builds";
    Config().timeInfoCanDo = 1;
    Config().synth = true;
    for (const std::int32_t block : {64, 512})
    {
        auto adapter = Create();
        ASSERT_NE(adapter, nullptr);
        CVSTAudioProcessor& processor = adapter->GetVSTProcessor();
        processor.Prepare(48000.0, MakeVstSetup(block));
        CVstTestStreams inputs(2, block);
        CVstTestStreams outputs(2, block, 2);
        MIDI::CBufferMIDITarget midiIn(4);
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, 60, 100, 1.0));
        MIDI::CBufferMIDITarget midiOut(8);
        CVstTestTransport transport;
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = block;
        data.midiInput = &midiIn.GetBlockEvents();
        data.midiOutput = &midiOut;
        data.transport = &transport;
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.midiData[0] = static_cast<char>(0x80);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        // One block runs before counting starts, so that work done only for the first block is
        // left out.
        processor.Process(data);
        CScopedAllocationCounter counter;
        for (int n = 0; n < 1000; ++n)
        {
            // Playback flips every ten blocks, so the path for transport changes is measured too
            // and not only steady playback.
            transport.playing = (n / 10) % 2 == 0;
            transport.position += block;
            // Queues one outgoing event before each block, so MIDI runs both ways in every counted
            // round.
            VSTHostCallback(adapter->GetEffect(), audioMasterProcessEvents, 0, 0, &list, 0.0F);
            processor.Process(data);
            midiOut.Clear();
        }
        // Counting stops before the check, because the test framework may allocate.
        counter.Stop();
        EXPECT_EQ(counter.Count(), 0) << block;
    }
}

} // namespace
} // namespace OrvexTest
