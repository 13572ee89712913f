// The VST 2 effect over the test filter: set-up, parameters, blocks, chunk,
// host queries, and host input that must not hurt.
#include "Common/OrvexExt/VSTPlugin/CVSTTransportInfo.h"
#include "Common/OrvexExt/VSTPlugin/VSTMIDI.h"
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Support/OutputRefreshRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace VSTTesting;
using OrvexExt::VSTPlugin::CVSTEventsView;
using OrvexExt::VSTPlugin::CVSTOutputEvents;
using OrvexExt::VSTPlugin::CVSTTransportInfo;

// --- Set-up ---------------------------------------------------------------

TEST_F(VSTPlugTest, TheEffectRecordShowsTheFilter)
{
    CVSTPlug& effect = Make();
    AEffect* record = effect.getAeffect();
    EXPECT_EQ(kEffectMagic, record->magic);
    // Bypass, two inputs, one output.
    EXPECT_EQ(4, record->numParams);
    EXPECT_EQ(1, record->numPrograms);
    EXPECT_EQ(2, record->numInputs);
    EXPECT_EQ(2, record->numOutputs);
    // The flags are compared as a whole, so an editor or synth flag appearing here would fail as
    // well.
    EXPECT_EQ(effFlagsCanReplacing | effFlagsProgramChunks, record->flags);
    EXPECT_EQ(0x4E764566, Dispatch(effIdentify));
    EXPECT_EQ(2400, Dispatch(effGetVstVersion));
    EXPECT_EQ(16, Dispatch(effGetNumMidiInputChannels));
    EXPECT_EQ(16, Dispatch(effGetNumMidiOutputChannels));
    // The effect hands the host's value back as its answer.
    EXPECT_EQ(77, Dispatch(effSetTotalSampleToProcess, 0, 77));
    // Index 2 is the second input; bypass is 0 and the output is 3.
    EXPECT_EQ(1, Dispatch(effCanBeAutomated, 2));
}

TEST_F(VSTPlugTest, ChannelsInUseChooseTheConfigurationWithTheLeastExcess)
{
    // Configurations 1/1 ("Mono") and 2/2 ("Stereo").
    const Orvex::Audio::DSP::CProcessInfo info = Orvex::Audio::DSP::MakeInOutProcessInfo(2);
    Shape shape;
    shape.processInfo = &info;
    Make(shape);
    struct Case
    {
        VstInt32 inputs, outputs;
        std::int32_t chosen;
    };
    // For one input and two outputs the mono configuration is an output short, so stereo is taken
    // with one input to spare. For 1/1 both would do, and mono wins with nothing left over.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 1}, Case{1, 2, 1}})
    {
        EXPECT_EQ(1, Arrange(c.inputs, c.outputs));
        EXPECT_EQ(c.chosen, plug->ChooseIOConfiguration()) << c.inputs << "/" << c.outputs;
        // The filter must have been set up with the chosen index; the right return value alone is
        // not enough.
        EXPECT_EQ(c.chosen, filter->lastSetup.ioConfigIndex);
    }
}

TEST_F(VSTPlugTest, AConfigurationWithoutInputsCountsAsTheOtherSide)
{
    Orvex::Audio::DSP::CIOConfiguration synth(0, 2, "Synth");
    const Orvex::Audio::DSP::IIOConfiguration* list[] = {&synth};
    const Orvex::Audio::DSP::CProcessInfo info(1, list, 0);
    Shape shape;
    shape.processInfo = &info;
    CVSTPlug& effect = Make(shape);
    // The configuration has no inputs, so its two outputs set the effect's input count. A record
    // with 0 inputs would fail here.
    EXPECT_EQ(2, effect.getAeffect()->numInputs);
    EXPECT_EQ(2, effect.getAeffect()->numOutputs);
    EXPECT_EQ(0, effect.ChooseIOConfiguration());
}

TEST_F(VSTPlugTest, MoreHostChannelsThanTheEffectHasAreRefused)
{
    Make();
    // Four inputs are more than the effect's two, so the whole call is answered with 0 and the
    // inputs in use stay at two.
    EXPECT_EQ(0, Arrange(4, 2, kSpeakerArr40Music, kSpeakerArrStereo));
    EXPECT_EQ(2, plug->GetInputsInUse());
    VstPinProperties pin{};
    ASSERT_EQ(1, Dispatch(effGetInputProperties, 0, 0, &pin));
    // After the refusal the two sides differ: the input pin reports no speaker arrangement, while
    // the output pin reports stereo.
    EXPECT_EQ(0, pin.flags & kVstPinUseSpeaker);
    ASSERT_EQ(1, Dispatch(effGetOutputProperties, 0, 0, &pin));
    EXPECT_NE(0, pin.flags & kVstPinUseSpeaker);
    EXPECT_EQ(kSpeakerArrStereo, pin.arrangementType);
}

TEST_F(VSTPlugTest, ALatencyChangeWhileIdleReachesTheHostOnceOnTheBoundThread)
{
    CVSTPlug& effect = Make();
    Start();
    EXPECT_EQ(0, effect.getAeffect()->initialDelay);
    filter->latency = 64;
    // The idle refresh of the internals (the timer thread in a host).
    effect.OnOutputsChanged();
    // The record's delay is updated at once, on whatever thread the refresh runs. Only the notice
    // to the host has to wait for the right thread.
    EXPECT_EQ(64, effect.getAeffect()->initialDelay);
    // Two ticks on a foreign thread: neither may call the host, and together they may leave only
    // one notice waiting.
    std::thread idle([&effect] {
        effect.OnIdleTimer();
        effect.OnIdleTimer();
    });
    idle.join();
    EXPECT_EQ(0, host.Count(audioMasterIOChanged));
    // The host's next call on this thread runs what waited for it.
    Dispatch(effGetProgram);
    const auto calls = host.Calls(audioMasterIOChanged);
    ASSERT_EQ(1u, calls.size());
    // The notice ran inside the dispatcher call above, on the thread that made it.
    EXPECT_EQ(std::this_thread::get_id(), calls[0].thread);
}

// --- Blocks ---------------------------------------------------------------

TEST_F(VSTPlugTest, BlocksRunTheFilterOnTheHostBuffers)
{
    Make();
    Start();
    CHostBuffers buffers(2, 512);
    // The same buffers serve a short block and a full one.
    for (const VstInt32 n : {64, 512})
    {
        buffers.Refill();
        Process(buffers, n);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < n; ++k)
                ASSERT_FLOAT_EQ(buffers.input[c][k], buffers.output[c][k]) << n << " " << c << " " << k;
    }
}

TEST_F(VSTPlugTest, SilenceIsWithinATenthOfANanoOfZero)
{
    Make();
    Start();
    struct Case
    {
        float sample;
        bool silent;
    };
    CHostBuffers buffers(2, 64);
    // The limit itself counts as silent, on both sides of zero: 1e-10 is skipped and 2e-10 is
    // processed.
    for (const Case& c : {Case{1e-10F, true}, Case{-1e-10F, true}, Case{2e-10F, false}, Case{-2e-10F, false}})
    {
        for (auto& channel : buffers.input)
            std::fill(channel.begin(), channel.end(), 0.0F);
        // One sample in the middle of the second channel decides, so looking at the first channel
        // or the first sample would not be enough.
        buffers.input[1][33] = c.sample;
        // A silent block must raise the skip count and leave the process count alone; a block with
        // sound does the opposite.
        const int skippedBefore = filter->skipped;
        const int processedBefore = filter->processCalls;
        Process(buffers, 64);
        EXPECT_EQ(c.silent, filter->processCalls == processedBefore) << c.sample;
        EXPECT_EQ(c.silent, filter->skipped > skippedBefore) << c.sample;
    }
    const int processedBefore = filter->processCalls;
    // The buffers hold a signal again, so it is the length of 0 and not silence that keeps the
    // filter from running.
    buffers.Refill();
    Process(buffers, 0);
    EXPECT_EQ(processedBefore, filter->processCalls);
}

TEST_F(VSTPlugTest, AnUnconnectedSecondInputReadsAsZero)
{
    Make();
    // One input is in use although the host passes pointers for two. What lies in the second
    // buffer must not reach the output.
    Arrange(1, 2);
    Start();
    CHostBuffers buffers(2, 64);
    Process(buffers, 64);
    for (int k = 0; k < 64; ++k)
    {
        EXPECT_FLOAT_EQ(buffers.input[0][k], buffers.output[0][k]);
        EXPECT_EQ(0.0F, buffers.output[1][k]);
    }
}

TEST_F(VSTPlugTest, WithoutFilterOutputsTheInputsPassThrough)
{
    // The side without channels counts as the other one, so this effect has three outputs and the
    // arrangement of two inputs and three outputs is accepted.
    Orvex::Audio::DSP::CIOConfiguration analyser(3, 0, "Analyser");
    const Orvex::Audio::DSP::IIOConfiguration* list[] = {&analyser};
    const Orvex::Audio::DSP::CProcessInfo info(1, list, 0);
    Shape shape;
    shape.processInfo = &info;
    Make(shape);
    Arrange(2, 3);
    Start();
    CHostBuffers buffers(3, 64);
    Process(buffers, 64);
    // Output k takes input min(k, inputs - 1).
    for (int k = 0; k < 64; ++k)
    {
        // With two inputs, output 2 takes min(2, 1), so input 1 appears twice.
        EXPECT_EQ(buffers.input[0][k], buffers.output[0][k]);
        EXPECT_EQ(buffers.input[1][k], buffers.output[1][k]);
        EXPECT_EQ(buffers.input[1][k], buffers.output[2][k]);
    }
}

TEST_F(VSTPlugTest, HostEventsAreAllMappedAndTheFirst2048Queued)
{
    Make();
    Start();
    CHostEvents events(3000);
    // All offsets lie inside the block of 64, so only the queue's limit can keep an event from the
    // filter.
    for (std::size_t i = 0; i < 3000; ++i)
        events.Set(i, 0x90, 60, 100, i == 0 ? 17 : 20);
    // The call answers 1 although 952 of the 3000 events find no place in the queue.
    EXPECT_EQ(1, Dispatch(effProcessEvents, 0, 0, events.List()));
    CHostBuffers buffers(2, 64);
    Process(buffers, 64);
    EXPECT_EQ(2048, filter->lastMIDIInputCount);
    // The queue empties with the block.
    Process(buffers, 64);
    EXPECT_EQ(0, filter->lastMIDIInputCount);
}

TEST_F(VSTPlugTest, AHostNoteReachesTheFilterAsThreeBytesAtItsOffset)
{
    Orvex::Audio::MIDI::CMIDIEvent event;
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.deltaFrames = 17;
    // The SDK's data bytes are plain char, so a status byte above 127 needs the cast here and in
    // the comparisons further down.
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 69;
    note.midiData[2] = 100;
    // The fourth byte lies outside the message's size of three but must still be copied, as the
    // comparison of four bytes shows.
    note.midiData[3] = 5;
    OrvexExt::VSTPlugin::CVSTEventsView::Fill(note, event);
    // The block's queue holds the same event.
    OrvexExt::VSTPlugin::CMIDIEventQueue queue(1);
    ASSERT_TRUE(queue.Add(note));
    EXPECT_FALSE(queue.Add(note));
    for (const Orvex::Audio::MIDI::IConstMIDIEvent* read :
         {static_cast<const Orvex::Audio::MIDI::IConstMIDIEvent*>(&event), queue.GetAt(0)})
    {
        EXPECT_EQ(3, read->GetSize());
        EXPECT_EQ(17.0, read->GetTimeStamp());
        const std::uint8_t bytes[4] = {0x90, 69, 100, 5};
        EXPECT_EQ(0, std::memcmp(bytes, read->GetData(), 4));
    }
}

TEST_F(VSTPlugTest, FilterMIDIOutputGoesToTheHostWithWholeOffsets)
{
    // Without a sink there is nowhere to send a full room, so this list shows the plain limit.
    CVSTOutputEvents events;
    EXPECT_TRUE(events.Add(Orvex::Audio::MIDI::CMIDIEvent(0x90, 60, 100, 12.7)));
    // The fraction is cut off, not rounded: 12.7 becomes 12.
    EXPECT_EQ(12, events.At(0).deltaFrames);
    EXPECT_EQ(kVstMidiType, events.At(0).type);
    EXPECT_EQ(32, events.At(0).byteSize);
    // No data, no event.
    EXPECT_FALSE(events.Add(Orvex::Audio::MIDI::CMIDIEvent(0x90, 60, 100, 0.0, 0)));
    // Without a sink a full room takes no more.
    for (int i = 1; i < CVSTOutputEvents::kRoom; ++i)
        ASSERT_TRUE(events.Add(Orvex::Audio::MIDI::CMIDIEvent(0x80, 60, 0)));
    // The event at 12.7 and kRoom - 1 more fill the room. The event without data took no place.
    EXPECT_FALSE(events.Add(Orvex::Audio::MIDI::CMIDIEvent(0x80, 61, 0)));

    Make();
    Start();
    filter->producesMIDI = true;
    filter->sendsNote = true;
    CHostBuffers buffers(2, 64);
    Process(buffers, 64);
    const auto midi = host.Midi();
    ASSERT_FALSE(midi.empty());
    EXPECT_EQ(static_cast<char>(0x90), midi[0].midiData[0]);
}

// Collects what an outgoing list hands on, list by list.
class CRecordingSink : public OrvexExt::VSTPlugin::IVSTEventsSink
{
public:
    // Keeps copies, because the list and its room belong to the caller, which fills them again
    // after this returns.
    void SendEvents(VstEvents& events) override
    {
        lists.push_back(events.numEvents);
        for (VstInt32 i = 0; i < events.numEvents; ++i)
            sent.push_back(*reinterpret_cast<const VstMidiEvent*>(CVSTEventsView::MidiAt(&events, i)));
    }
    // The length of each list received, which shows how the events were grouped.
    std::vector<VstInt32> lists;
    std::vector<VstMidiEvent> sent;
};

TEST(VSTOutputEventsTest, AGatheringGoesOutInFullRoomsInOrderUpToTheBlockLimit)
{
    CRecordingSink sink;
    CVSTOutputEvents events(&sink);
    // The event's number is its offset and, modulo 128, its key, so a lost, doubled or swapped
    // event shows.
    const auto note = [](int i) {
        return Orvex::Audio::MIDI::CMIDIEvent(0x90, static_cast<std::uint8_t>(i % 128), 100, i);
    };
    for (int i = 0; i < OrvexExt::VSTPlugin::kMaxBlockEvents; ++i)
        ASSERT_TRUE(events.Add(note(i))) << i;
    // The limit counts the whole gathering, so this is refused although the sink has already
    // emptied the room many times over.
    EXPECT_FALSE(events.Add(note(0)));
    events.Flush();
    ASSERT_EQ(static_cast<std::size_t>(OrvexExt::VSTPlugin::kMaxBlockEvents), sink.sent.size());
    // Each list is full, the last one included, because the block limit is a multiple of the room.
    for (const VstInt32 count : sink.lists)
        EXPECT_EQ(CVSTOutputEvents::kRoom, count);
    for (int i = 0; i < OrvexExt::VSTPlugin::kMaxBlockEvents; ++i)
    {
        ASSERT_EQ(i, sink.sent[static_cast<std::size_t>(i)].deltaFrames);
        ASSERT_EQ(i % 128, sink.sent[static_cast<std::size_t>(i)].midiData[1]);
    }
    // An empty room sends nothing; a new gathering may send again.
    events.Flush();
    EXPECT_EQ(static_cast<std::size_t>(OrvexExt::VSTPlugin::kMaxBlockEvents / CVSTOutputEvents::kRoom),
              sink.lists.size());
    // Flush only sends; Clear is what starts a new gathering and makes Add accept events again
    // after the limit was reached.
    events.Clear();
    EXPECT_TRUE(events.Add(note(1)));
}

// Bypassed, the filter hands its MIDI input on: every event the block
// queued reaches the host once, in the queue's order, each slice's at its
// offset in that slice.
TEST_F(VSTPlugTest, ABypassedBlockForwardsEveryQueuedEventToTheHost)
{
    struct Case
    {
        VstInt32 prepared, frames;
    };
    // One slice of 512, then four slices with the last of 232, then sixteen with the last of 40.
    for (const Case& c : {Case{512, 512}, Case{256, 1000}, Case{64, 1000}})
    {
        Make();
        Start(c.prepared);
        filter->producesMIDI = true;
        plug->setParameter(0, 1.0F);
        // More than a block queues, out of time order.
        constexpr std::size_t kSent = 2100;
        CHostEvents events(kSent);
        std::vector<VstInt32> times;
        for (std::size_t i = 0; i < kSent; ++i)
        {
            // The multiplier scatters the times: with 1000 frames they start 0, 919, 838, 757.
            // Events that are neighbours in the queue often fall into different slices.
            times.push_back(static_cast<VstInt32>((i * 7919) % static_cast<std::size_t>(c.frames)));
            // Key and velocity together give the event's number: 300 is sent as key 44 and
            // velocity 2, since 2 * 128 + 44 is 300.
            events.Set(i, 0x90, static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(i / 128), times.back());
        }
        Dispatch(effProcessEvents, 0, 0, events.List());
        host.Clear();
        CHostBuffers buffers(2, c.frames);
        Process(buffers, c.frames);

        // The reference: slice by slice, the queued events of each.
        std::vector<std::size_t> order;
        std::vector<VstInt32> offsets;
        // Rounded up, so a remainder gets a slice of its own: (1000 + 255) / 256 gives 4.
        const VstInt32 slices = (c.frames + c.prepared - 1) / c.prepared;
        // The outer loop goes by slice and the inner one by queue position, so inside a slice the
        // events keep the queue's order and are not sorted by time. The inner loop ends at the
        // block limit, since later events were never queued.
        for (VstInt32 slice = 0; slice < slices; ++slice)
            for (std::size_t i = 0; i < static_cast<std::size_t>(OrvexExt::VSTPlugin::kMaxBlockEvents); ++i)
                if (std::min(times[i] / c.prepared, slices - 1) == slice)
                {
                    order.push_back(i);
                    // With slices of 256, an event at 919 lies in slice 3 and goes out at 919 -
                    // 768 = 151.
                    offsets.push_back(times[i] - slice * c.prepared);
                }
        const auto midi = host.Midi();
        ASSERT_EQ(order.size(), midi.size()) << c.prepared << "/" << c.frames;
        for (std::size_t k = 0; k < order.size(); ++k)
        {
            ASSERT_EQ(static_cast<char>(order[k] % 128), midi[k].midiData[1]) << c.frames << " " << k;
            ASSERT_EQ(static_cast<char>(order[k] / 128), midi[k].midiData[2]) << c.frames << " " << k;
            ASSERT_EQ(offsets[k], midi[k].deltaFrames) << c.frames << " " << k;
        }
    }
}

TEST_F(VSTPlugTest, TheTransportFollowsTheHostsTimeInfo)
{
    Make();
    Start();
    CVSTTransportInfo transport(*plug);
    EXPECT_EQ(120.0, transport.GetTempo());
    EXPECT_EQ(3, transport.GetTimeSignatureNumerator());
    EXPECT_TRUE(transport.IsPlaying());
    EXPECT_FALSE(transport.IsRecording());
    EXPECT_EQ(4800, transport.GetPositionInSamples());
    // 4800 samples at 48 kHz.
    EXPECT_EQ(0.1, transport.GetPositionInSeconds());
    // Not marked valid: zero.
    EXPECT_EQ(0.0, transport.GetLoopEndInQuarterNotes());
    EXPECT_EQ(0, transport.GetSMPTEFrameRate());
    // The getters above share one answer from the host. Asking again for each value could mix two
    // moments of the transport.
    EXPECT_EQ(1, host.Count(audioMasterGetTime));

    struct Case
    {
        VstInt32 host;
        std::int32_t code;
    };
    // The codes are no simple shift: 3 and 4 change places against the order around them, and 6
    // and 7 share the code of 0. The gaps 8 and 9 and values outside the table give 0.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 5}, Case{4, 4}, Case{5, 6}, Case{6, 1},
                          Case{7, 1}, Case{8, 0}, Case{9, 0}, Case{10, 7}, Case{11, 8}, Case{12, 9}, Case{13, 10},
                          Case{14, 0}, Case{-1, 0}})
        EXPECT_EQ(c.code, CVSTTransportInfo::MapSMPTEFrameRate(c.host)) << c.host;
}

TEST_F(VSTPlugTest, AHostWithoutTimeInfoGivesTheFilterNoTransport)
{
    // Set before Make, so the effect meets a host that lacks time info from the start. It must
    // then not ask at all.
    host.sendsTimeInfo = false;
    Make();
    Start();
    CHostBuffers buffers(2, 64);
    Process(buffers, 64);
    EXPECT_EQ(0, host.Count(audioMasterGetTime));
}

TEST_F(VSTPlugTest, ABlockLongerThanThePreparedSizeRunsInSlices)
{
    Make();
    // 1000 samples in slices of 256 give three full ones and a last one of 232.
    Start(256);
    CHostBuffers buffers(2, 1000);
    CHostEvents events(2);
    events.Set(0, 0x90, 60, 100, 10);
    // 900 lies past 768, where the fourth slice starts, so the two events end up in different
    // slices.
    events.Set(1, 0x90, 62, 100, 900);
    Dispatch(effProcessEvents, 0, 0, events.List());
    const int before = filter->processCalls;
    Process(buffers, 1000);
    EXPECT_EQ(before + 4, filter->processCalls);
    // The last slice held the second event.
    EXPECT_EQ(1, filter->lastMIDIInputCount);
    // The comparison runs over the whole block, so a slice that read or wrote from the wrong start
    // would show at its border.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 1000; ++k)
            ASSERT_FLOAT_EQ(buffers.input[c][k], buffers.output[c][k]) << k;
}

// --- Parameters -----------------------------------------------------------

TEST_F(VSTPlugTest, TheParameterListIsBypassInputsOutputsThenUnknown)
{
    // Bypass is 0, the inputs are 1 and 2, the outputs 3 and 4, so 5 is the first index outside.
    Shape shape;
    shape.filter.params = 2;
    shape.filter.outputParams = 2;
    Make(shape);
    struct Case
    {
        VstInt32 index;
        const char* name;
        const char* label;
    };
    for (const Case& c : {Case{0, "Bypass", ""}, Case{1, "param0", ""}, Case{2, "param1", ""}, Case{3, "OUT:", ""},
                          Case{5, "Unknown", ""}, Case{-1, "Unknown", ""}})
    {
        EXPECT_EQ(c.name, Text(effGetParamName, c.index)) << c.index;
        EXPECT_EQ(c.label, Text(effGetParamLabel, c.index)) << c.index;
    }
    EXPECT_EQ("Off", Text(effGetParamDisplay, 0));
    EXPECT_EQ("", Text(effGetParamDisplay, 5));
    EXPECT_EQ("", Text(effGetParamDisplay, -3));
    // Reading outside the list gives 0 and touches no parameter.
    EXPECT_EQ(0.0F, plug->getParameter(5));
    EXPECT_EQ(0.0F, plug->getParameter(-1));
}

TEST_F(VSTPlugTest, BypassFollowsParameterZeroAboveOneHalf)
{
    Make();
    plug->setParameter(0, 0.6F);
    EXPECT_TRUE(plug->IsBypassed());
    EXPECT_EQ("On", Text(effGetParamDisplay, 0));
    // Exactly one half is still off; the bypass needs more than that.
    plug->setParameter(0, 0.5F);
    EXPECT_FALSE(plug->IsBypassed());
    // The host's own bypass call and parameter 0 are one state, so the parameter reads 1
    // afterwards.
    EXPECT_EQ(1, Dispatch(effSetBypass, 0, 1));
    EXPECT_EQ(1.0F, plug->getParameter(0));
}

TEST_F(VSTPlugTest, AHostWriteOfTheSamePositionChangesNothing)
{
    Make();
    // The host's index 1 is the filter's first input, whose range makes the position 0.5 a value
    // of 5.
    Orvex::DataModel::ICaptureParam* param = plug->GetInternals().GetHostInputParams()->GetAt(1);
    CRunCounter changes;
    param->GetValueChangedEvent().Connect(&changes);
    const float position = plug->getParameter(1);
    // Writing back the position just read must not fire the event. A host that echoes values would
    // otherwise cause endless changes.
    plug->setParameter(1, position);
    EXPECT_EQ(0, changes.runs);
    plug->setParameter(1, 0.5F);
    EXPECT_EQ(1, changes.runs);
    EXPECT_NEAR(5.0, param->GetValue(), 1e-6);
    // The counter is local and the parameter lives on after it, so the connection has to be cut
    // before the test ends.
    param->GetValueChangedEvent().DisconnectAll(&changes);
}

TEST_F(VSTPlugTest, AutomatedOutputsRunAGestureThatSuspendEnds)
{
    Shape shape;
    shape.refreshRate = 1000.0;
    Make(shape);
    Start(64);
    // From now on the filter's output 0 is automation.
    plug->GetInternals().GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(true);
    // Drops what set-up sent, so the counts below belong to the blocks alone.
    host.Clear();
    CHostBuffers buffers(2, 64);
    // The twenty blocks run on a thread of their own, because what matters is which thread calls
    // the host.
    std::thread audio([&] {
        for (int i = 0; i < 20; ++i)
            Process(buffers, 64);
    });
    audio.join();
    // Nothing reached the host from the audio thread itself.
    EXPECT_EQ(0, host.Count(audioMasterBeginEdit));
    EXPECT_EQ(0, host.Count(audioMasterAutomate));
    // A host call on the main thread carries out the waiting edits.
    Dispatch(effGetProgram);
    const auto begins = host.Calls(audioMasterBeginEdit);
    ASSERT_EQ(1u, begins.size());
    // Index 3 is the filter's output 0, after the bypass and the two inputs.
    EXPECT_EQ(3, begins[0].index);
    EXPECT_EQ(std::this_thread::get_id(), begins[0].thread);
    const auto values = host.Calls(audioMasterAutomate);
    ASSERT_GE(values.size(), 1u);
    EXPECT_LE(values.size(), 1u) << "a change while one waits only updates it";
    // The single report carries the latest value, not the one that was current when it was first
    // posted.
    EXPECT_EQ(plug->getParameter(3), values.back().opt);
    // Switching the effect off closes the gesture. A begin without its end would leave the host
    // believing that the parameter is still being held.
    Dispatch(effMainsChanged, 0, 0);
    const auto ends = host.Calls(audioMasterEndEdit);
    ASSERT_EQ(1u, ends.size());
    EXPECT_EQ(3, ends[0].index);
}

// The outputs reach the host and the editor at the refresh rate, only when
// the filter has something new; a refresh that finds an editor reading them
// is left for a later block instead of waiting for the lock.
TEST_F(VSTPlugTest, OutputRefreshesPublishWhatChangedAndABusyLockDefersThem)
{
    Shape shape;
    shape.filter = OrvexTest::Audio::OutputRefreshShape(shape.filter);
    Make(shape);
    Start(64);
    CHostBuffers buffers(2, 64);
    // The steps are in a shared check, which needs only a way to run one block of this plug.
    OrvexTest::Audio::CheckOutputRefreshRoad(plug->GetInternals(), *filter, [&] { Process(buffers, 64); });
}

TEST_F(VSTPlugTest, AChunkLoadIsNotReportedAsAutomation)
{
    Make();
    Start();
    void* data = nullptr;
    plug->setParameter(1, 0.25F);
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // The data belongs to the effect, so it is copied before the effect is changed and the chunk
    // handed back.
    const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    plug->setParameter(1, 0.75F);
    // The write of 0.75 came from the test, so its traces are cleared before the load.
    host.Clear();
    EXPECT_EQ(1, Dispatch(effSetChunk, 0, size, const_cast<char*>(chunk.data())));
    // Gives any waiting automation the chance to reach the host; without this call a count of 0
    // would prove nothing.
    Dispatch(effGetProgram);
    EXPECT_EQ(0, host.Count(audioMasterAutomate));
    EXPECT_NEAR(0.25F, plug->getParameter(1), 1e-6);
}

TEST_F(VSTPlugTest, TheHostExtensionTurnsPositionsIntoTextsAndBack)
{
    Make();
    plug->setParameter(0, 0.0F);
    // In these calls the index carries the inner opcode and the value carries the parameter's
    // index.
    char text[128] = {};
    // Code 7 shows the current bypass, not the position asked about.
    EXPECT_EQ(0xbeef, Dispatch(effVendorSpecific, effGetParamDisplay, 0, text, 1.0F));
    EXPECT_STREQ("Off", text);
    // Here the position asked about does count: 0.5 reads as 5.00, although the parameter itself
    // is not moved.
    EXPECT_EQ(0xbeef, Dispatch(effVendorSpecific, effGetParamDisplay, 1, text, 0.5F));
    EXPECT_STREQ("5.00", text);
    // Without a buffer the call only asks whether positions can be turned into texts, and the
    // answer is the same.
    EXPECT_EQ(0xbeef, Dispatch(effVendorSpecific, effGetParamDisplay, 1, nullptr, 0.5F));
    std::strcpy(text, "2.5");
    // The text is replaced by its position in the same buffer: 2.5 in a range of 10 gives
    // 0.250000.
    EXPECT_EQ(0xbeef, Dispatch(effVendorSpecific, effString2Parameter, 1, text));
    EXPECT_STREQ("0.250000", text);
    std::strcpy(text, "loud");
    EXPECT_EQ(0, Dispatch(effVendorSpecific, effString2Parameter, 1, text));
    // An inner opcode that the extension doesn't handle is answered with 0.
    EXPECT_EQ(0, Dispatch(effVendorSpecific, 12, 1, text));
    EXPECT_EQ(static_cast<VstIntPtr>(kVstCockosExtensionsAnswer),
              Dispatch(effCanDo, 0, 0, const_cast<char*>("hasCockosExtensions")));
}

TEST_F(VSTPlugTest, LongNamesAreCutToTwentyThreeCharacters)
{
    Make();
    // Make was needed for the settings. Its effect goes before a filter with a third parameter
    // takes its place.
    plug.reset();
    filter = new CShapedFilter({}, nullptr);
    filter->Params().GetStorage().Add(Orvex::DataModel::Objects::CParamInfo(
        Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0, "a parameter name of thirty", "dB"));
    Orvex::Audio::Plugin::PluginDefinition definition;
    definition.filter = filter;
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{settings.get(), &timers};
    plug = std::make_unique<CVSTPlug>(&CRecordingHost::Callback, definition, environment);
    // The name has 26 characters. Its index is 3, after the bypass and the two parameters the
    // filter already has.
    EXPECT_EQ("a parameter name of thi", Text(effGetParamName, 3));
    EXPECT_EQ(23u, Text(effGetParamName, 3).size());
    EXPECT_EQ("dB", Text(effGetParamLabel, 3));
}

// --- Programs, chunk, queries ---------------------------------------------

TEST_F(VSTPlugTest, TheChunkCarriesTheStateToAnotherInstance)
{
    Make();
    Start();
    plug->setParameter(1, 0.3F);
    plug->setParameter(2, 0.9F);
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    // The size counts the closing NUL, so even an empty text would give 1.
    ASSERT_GT(size, 1);
    const char* text = static_cast<const char*>(data);
    EXPECT_EQ(0, text[size - 1]);
    EXPECT_EQ(static_cast<std::size_t>(size - 1), std::strlen(text));
    const std::string chunk(text, static_cast<std::size_t>(size));

    // Make puts its effect into plug, so the first one is moved aside and stays alive while the
    // second loads the chunk.
    std::unique_ptr<CVSTPlug> first = std::move(plug);
    CShapedFilter* firstFilter = filter;
    (void)firstFilter;
    Make();
    EXPECT_EQ(1, Dispatch(effSetChunk, 0, size, const_cast<char*>(chunk.data())));
    EXPECT_NEAR(0.3F, plug->getParameter(1), 1e-6);
    EXPECT_NEAR(0.9F, plug->getParameter(2), 1e-6);
    plug.reset();
    // The second effect is gone by now, and the fixture gets its first one back for the tear-down.
    plug = std::move(first);
}

TEST_F(VSTPlugTest, ChunksThatAreNotOursChangeNothing)
{
    Make();
    plug->setParameter(1, 0.4F);
    const std::string lone(1, '\0');
    const std::string other = "<Bank><Param value=\"1\"/></Bank>";
    const std::string garbage = "\x01\x02 not xml at all";
    struct Case
    {
        const char* name;
        const void* data;
        VstIntPtr size;
    };
    // The null pointer with a size of 100 and the size over the limit must be refused before a
    // byte is read, because no data of that length stands behind them.
    for (const Case& c : {Case{"lone NUL", lone.data(), 1}, Case{"another root", other.c_str(), 
                                                                  static_cast<VstIntPtr>(other.size() + 1)},
                          Case{"not XML", garbage.c_str(), static_cast<VstIntPtr>(garbage.size() + 1)},
                          Case{"null", nullptr, 100}, Case{"size 0", other.c_str(), 0},
                          Case{"negative size", other.c_str(), -5},
                          Case{"over 256 MiB", other.c_str(), CVSTPlug::kMaxChunkBytes + 1}})
    {
        EXPECT_EQ(0, Dispatch(effSetChunk, 0, c.size, const_cast<void*>(c.data))) << c.name;
        // Checked after each case, so a chunk that was refused only after part of it had been
        // applied would be noticed.
        EXPECT_NEAR(0.4F, plug->getParameter(1), 1e-6) << c.name;
    }
}

TEST_F(VSTPlugTest, VersionTextsBecomeNumbers)
{
    struct Case
    {
        const char* text;
        VstInt32 number;
    };
    // The place of the dots matters: 1.05 gives 1050 but 1.0.5 gives 1005. A long row of decimals
    // must not overflow, and an empty or null text gives 0.
    for (const Case& c : {Case{"1.05", 1050}, Case{"2.10", 2100}, Case{"1.0.5", 1005}, Case{"3", 3000},
                          Case{"1.2.3", 1230}, Case{"", 0}, Case{nullptr, 0},
                          Case{"1.0000000000000000000000000001", 1000}})
        EXPECT_EQ(c.number, CVSTPlug::ParseVersionNumber(c.text)) << (c.text != nullptr ? c.text : "null");
}

TEST_F(VSTPlugTest, ProductCategoriesMapToHostCategories)
{
    struct Case
    {
        std::int32_t product;
        VstPlugCategory host;
    };
    // Besides values outside the table, 2 has no host category of its own and is unknown too.
    for (const Case& c : {Case{0, kPlugCategEffect}, Case{1, kPlugCategSynth}, Case{2, kPlugCategUnknown},
                          Case{3, kPlugCategAnalysis}, Case{5, kPlugCategMastering}, Case{9, kPlugCategRoomFx},
                          Case{12, kPlugCategGenerator}, Case{13, kPlugCategUnknown}, Case{-4, kPlugCategUnknown}})
        EXPECT_EQ(c.host, CVSTPlug::MapCategory(c.product)) << c.product;
    Shape shape;
    shape.category = 1;
    CVSTPlug& effect = Make(shape);
    EXPECT_EQ(kPlugCategSynth, Dispatch(effGetPlugCategory));
    // The category also sets the synth flag in the record, so both have to agree.
    EXPECT_NE(0, effect.getAeffect()->flags & effFlagsIsSynth);
    EXPECT_EQ("Short", Text(effGetEffectName, 0));
    EXPECT_EQ("Maker", Text(effGetVendorString, 0));
    EXPECT_EQ("Long Product Name", Text(effGetProductString, 0));
}

TEST_F(VSTPlugTest, StereoPinsFollowTheBusAndTheHostsArrangement)
{
    Make();
    VstPinProperties pin{};
    pin.arrangementType = 99;
    ASSERT_EQ(1, Dispatch(effGetInputProperties, 0, 0, &pin));
    EXPECT_NE(0, pin.flags & kVstPinIsActive);
    // Kept apart because the later calls write into the same struct.
    const VstInt32 firstFlags = pin.flags;
    ASSERT_EQ(1, Dispatch(effGetInputProperties, 1, 0, &pin));
    EXPECT_NE(0, pin.flags & kVstPinIsActive);
    EXPECT_EQ(0, Dispatch(effGetInputProperties, 2, 0, &pin));
    EXPECT_EQ(0, Dispatch(effGetInputProperties, -1, 0, &pin));
    // Before the host has set an arrangement the pin claims no speaker; after Arrange both pins
    // report stereo.
    EXPECT_EQ(0, firstFlags & kVstPinUseSpeaker);
    EXPECT_EQ(1, Arrange(2, 2, kSpeakerArrStereo, kSpeakerArrStereo));
    for (VstInt32 k = 0; k < 2; ++k)
    {
        ASSERT_EQ(1, Dispatch(effGetInputProperties, k, 0, &pin));
        EXPECT_NE(0, pin.flags & kVstPinUseSpeaker);
        EXPECT_EQ(kSpeakerArrStereo, pin.arrangementType);
    }
}

TEST_F(VSTPlugTest, HostQueriesAnswerFromTheirTables)
{
    Shape shape;
    shape.tail = 0;
    Make(shape);
    struct CanDo
    {
        const char* text;
        VstIntPtr answer;
    };
    // The match is exact: the same word with a capital letter is answered with 0.
    for (const CanDo& c : {CanDo{"receiveVstMidiEvent", 1}, CanDo{"ReceiveVstMidiEvent", 0}, CanDo{"bypass", 1},
                           CanDo{"sendVstTimeInfo", 0}, CanDo{"sizeWindow", 1}})
        EXPECT_EQ(c.answer, Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text))) << c.text;
    EXPECT_EQ(0, Dispatch(effCanDo, 0, 0, nullptr));
    EXPECT_EQ("User Program", Text(effGetProgramName, 0));
    char name[64] = {};
    // There is one program, and its name is given for index 5 as well.
    EXPECT_EQ(1, Dispatch(effGetProgramNameIndexed, 5, 0, name));
    EXPECT_STREQ("User Program", name);
    // Choosing program 3 is ignored, and the current one stays 0.
    Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(0, Dispatch(effGetProgram));

    struct Tail
    {
        std::int32_t filter;
        VstIntPtr answer;
    };
    // VST 2 reads 0 as not known and 1 as no tail, so a filter tail of 0 has to become 1. A
    // negative tail becomes 0 and other lengths pass unchanged.
    for (const Tail& t : {Tail{0, 1}, Tail{-1, 0}, Tail{4800, 4800}})
    {
        filter->tail = t.filter;
        // The answer comes from a value taken over at this refresh, so a new tail on the filter
        // shows only after it.
        plug->OnOutputsChanged();
        EXPECT_EQ(t.answer, Dispatch(effGetTailSize)) << t.filter;
    }
    // The pointers start as non-null markers, so the test can see that the effect clears both
    // while it answers 0.
    VstSpeakerArrangement* arrangements[2] = {reinterpret_cast<VstSpeakerArrangement*>(1),
                                              reinterpret_cast<VstSpeakerArrangement*>(1)};
    EXPECT_EQ(0, Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arrangements[0]),
                          &arrangements[1]));
    EXPECT_EQ(nullptr, arrangements[0]);
    EXPECT_EQ(nullptr, arrangements[1]);
}

} // namespace
