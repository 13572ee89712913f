/*
 * Runs the VST3 processor against small test modules that log the calls they receive. A test
 * creates the adapter, prepares the processor, clears the module's log, processes a block and
 * compares log, samples or events with exact values. The log also holds what creation and
 * preparation caused, so it is cleared right before the step under test. Further fixtures load
 * modules with another shape: no bypass parameter, a side input, an instrument, or many busses.
 * Timers are ticked by hand, which makes the idle behaviour repeatable.
 */
#include "Orvex/Audio/VST3Host/CVST3AudioProcessor.h"

#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Orvex/Audio/VST3Host/VST3HostLimits.h"
#include "Platform/OS/PluginModule.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace DSP = Orvex::Audio::DSP;
namespace MIDI = Orvex::Audio::MIDI;
using Orvex::Audio::VST3Host::CVST3AudioProcessor;

class CVST3AudioProcessorTests : public VST3HostFixture
{
};

// The same host code over a module that offers no bypass parameter, so the processor has to make
// the bypass itself.
class CVST3NoBypassProcessorTests : public VST3HostFixture
{
protected:
    CVST3NoBypassProcessorTests() : VST3HostFixture("HalvaneTestVST3NoBypass") {}
};

// The arguments of the plug-in's process calls, in order.
std::vector<std::intptr_t> Vst3ProcessCalls(const CTestModule& module)
{
    // The logged argument is the block's sample count, so the result reads as the list of chunk
    // lengths; a 0 stands for a call without audio.
    return module.CallsOf("process");
}

TEST_F(CVST3AudioProcessorTests, ProbingFindsTheDefaultAndEachAcceptedPairOnce)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    const auto& configurations = adapter->GetProcessor()->GetIOConfigurations().GetIOConfigurations();
    ASSERT_EQ(configurations.GetCount(), 64);
    // The set drops duplicates: 64 pairs left from 64 configurations show that no pair of channel
    // counts is listed twice.
    std::set<std::pair<int, int>> pairs;
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
    {
        const DSP::IIOConfiguration* c = configurations.GetAt(i);
        ASSERT_EQ(c->GetInputBusses().GetCount(), 1);
        ASSERT_EQ(c->GetOutputBusses().GetCount(), 1);
        pairs.insert({c->GetInputs().GetCount(), c->GetOutputs().GetCount()});
    }
    EXPECT_EQ(pairs.size(), 64U);
    // The default has to be at index 0, ahead of what the probing found; here it is stereo in and
    // out.
    EXPECT_EQ(configurations.GetAt(0)->GetInputs().GetCount(), 2);
    EXPECT_EQ(configurations.GetAt(0)->GetOutputs().GetCount(), 2);
    EXPECT_STREQ(configurations.GetAt(0)->GetInputBusses().GetAt(0)->GetName(), "Input");
    const auto& states = adapter->GetVST3Processor().GetBusStates();
    ASSERT_EQ(states.size(), 64U);
    // The arrangements list the input busses first and then the outputs. VST3 gives each speaker
    // one bit, so 0x3 is a bus of two channels.
    EXPECT_EQ(states[0].arrangements, (std::vector<Steinberg::Vst::SpeakerArrangement>{0x3, 0x3}));
}

TEST_F(CVST3AudioProcessorTests, PrepareChoosesByIndexOrElseByChannelCounts)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    const std::int32_t count = processor.GetIOConfigurations().GetIOConfigurations().GetCount();
    DSP::ProcessingSetup setup = MakeVstSetup(256, 1, 3);
    // A valid index wins over the channel counts of 1 and 3 asked for in the same setup. The
    // pointer comparison shows that exactly this entry was taken, not one that resembles it.
    setup.ioConfigIndex = 5;
    processor.Prepare(48000.0, setup);
    EXPECT_EQ(&processor.GetIOConfiguration(), processor.GetIOConfigurations().GetIOConfigurations().GetAt(5));
    // The count is one past the last index, so it names no configuration and the choice falls back
    // to the channel counts: 1 in, 3 out.
    setup.ioConfigIndex = count;
    processor.Prepare(48000.0, setup);
    EXPECT_EQ(processor.GetIOConfiguration().GetInputs().GetCount(), 1);
    EXPECT_EQ(processor.GetIOConfiguration().GetOutputs().GetCount(), 3);
    EXPECT_TRUE(processor.GetLastErrorText().empty());
    // The last entry counts because each Prepare may set up the plug-in anew; its value is the
    // maximum block size of the setup.
    EXPECT_EQ(Module().CallsOf("setupProcessing").back(), 256);
}

// One block with its own input and output streams. The data points into the object itself, so a
// copy would still refer to the streams of the first one; the tests keep it in place and add MIDI
// or transport where they need them.
struct SVst3Block
{
    SVst3Block(std::int32_t channels, std::int32_t length) : inputs(channels, length), outputs(channels, length)
    {
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = length;
    }
    CVstTestStreams inputs;
    CVstTestStreams outputs;
    DSP::FilterProcessData data;
};

TEST_F(CVST3AudioProcessorTests, BlocksRunInChunksOfThePreparedOrDefaultMaximum)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    // A prepared size of 0 means the default of 1024: 3000 samples become 1024 + 1024 + 952. With
    // 512 prepared, 2048 samples divide evenly into four, and a block of 100 below its maximum of
    // 256 stays whole.
    const struct
    {
        std::int32_t prepared;
        std::int32_t block;
        std::vector<std::intptr_t> chunks;
    } cases[] = {{0, 3000, {1024, 1024, 952}}, {512, 2048, {512, 512, 512, 512}}, {256, 100, {100}}};
    for (const auto& c : cases)
    {
        processor.Prepare(44100.0, MakeVstSetup(c.prepared));
        SVst3Block block(2, c.block);
        Module().ClearLog();
        processor.Process(block.data);
        EXPECT_EQ(Vst3ProcessCalls(Module()), c.chunks) << c.prepared << " " << c.block;
    }
}

TEST_F(CVST3AudioProcessorTests, ChangesGoWithTheFirstChunkAndEventsWithTheirOwn)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(0));
    auto& parameters = processor.GetParamsAdapter();
    // Index 3 is the parameter with ID 103. The change is made before the block and waits for the
    // next process call, where the log shows it by ID.
    parameters.Find(3)->SetValue(1000.0);
    SVst3Block block(2, 3000);
    MIDI::CBufferMIDITarget midiIn(4);
    midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, 60, 100, 2500.0));
    block.data.midiInput = &midiIn.GetBlockEvents();
    Module().ClearLog();
    processor.Process(block.data);
    // One change (the cutoff), in the first chunk; the note in the third (the
    // plug-in logs its process call before what it reads), its offset taken
    // from that chunk's start: 2500 - 2048.
    std::vector<std::pair<std::string, std::intptr_t>> calls;
    // The four kinds of entry stay in one list in their logged order. Comparing them together
    // shows which chunk a change or an event belongs to, which separate lists could not.
    for (const auto& entry : Module().GetLog())
        if (entry.first == "process" || entry.first == "parameterChange" || entry.first == "event" ||
            entry.first == "eventOffset")
            calls.push_back(entry);
    const std::vector<std::pair<std::string, std::intptr_t>> expected = {
        {"process", 1024}, {"parameterChange", 103}, {"process", 1024},
        {"process", 952},  {"event", 0},             {"eventOffset", 452}};
    EXPECT_EQ(calls, expected);
}

TEST_F(CVST3AudioProcessorTests, OutputIsTheInputTwiceTheGainSixtyFourSamplesLate)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(128));
    processor.GetParamsAdapter().Find(0)->SetValue(0.25); // factor 0.5
    SVst3Block block(2, 128);
    // The ramp starts at 1, so the first input sample can be told from silence. Delayed by 64,
    // output 64 is input 0 times the factor, 1 x 0.5, and output 127 is input 63, 64 x 0.5 = 32.
    for (int s = 0; s < 128; ++s)
        block.inputs.At(0, s) = block.inputs.At(1, s) = static_cast<float>(s + 1);
    processor.Process(block.data);
    EXPECT_FLOAT_EQ(block.outputs.At(0, 63), 0.0F);
    EXPECT_FLOAT_EQ(block.outputs.At(0, 64), 0.5F);
    EXPECT_FLOAT_EQ(block.outputs.At(1, 127), 32.0F);
}

TEST_F(CVST3AudioProcessorTests, MappedControllerBecomesAChangeOfItsParameter)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(64));
    SVst3Block block(2, 64);
    MIDI::CBufferMIDITarget midiIn(4);
    // Both events are controller changes on the same channel. Controller 7 is mapped to the gain
    // and 8 to no parameter, so two events must give a single change.
    midiIn.ReceiveEvent(MIDI::CMIDIEvent(0xB3, 7, 127, 10.0));
    midiIn.ReceiveEvent(MIDI::CMIDIEvent(0xB3, 8, 127, 11.0));
    block.data.midiInput = &midiIn.GetBlockEvents();
    Module().ClearLog();
    processor.Process(block.data);
    EXPECT_EQ(Module().CallsOf("parameterChange"), (std::vector<std::intptr_t>{kVst3TestGainID}));
}

TEST_F(CVST3AudioProcessorTests, OwnBypassParameterIsWrittenAndNotifiedOnce)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    // Index 2 is the parameter with ID 102, which the controller calls below use.
    EXPECT_EQ(processor.GetBypassParamIndex(), 2);
    CVstCountingCommand changed;
    processor.GetBypassChangedEvent()->Connect(&changed);
    processor.SetBypass(true);
    EXPECT_TRUE(processor.IsBypassed());
    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(adapter->GetController()->getParamNormalized(102), 1.0);
    // An edit of the parameter in the controller's own editor is read back.
    adapter->GetController()->setParamNormalized(102, 0.0);
    adapter->GetComponentHandler()->performEdit(102, 0.0);
    EXPECT_FALSE(processor.IsBypassed());
    EXPECT_EQ(changed.count, 2);
    // The command is destroyed before the adapter, so it has to leave the event while both still
    // exist.
    processor.GetBypassChangedEvent()->DisconnectAll(&changed);
}

TEST_F(CVST3NoBypassProcessorTests, BypassWithoutAParameterDelaysTheDrySignalByTheLatency)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    EXPECT_EQ(processor.GetBypassParamIndex(), -1);
    processor.Prepare(44100.0, MakeVstSetup(128));
    processor.SetBypass(true);
    SVst3Block block(2, 128);
    for (int s = 0; s < 128; ++s)
        block.inputs.At(0, s) = static_cast<float>(s + 1);
    Module().ClearLog();
    processor.Process(block.data);
    // The plug-in is not called at all while bypassed; the host makes the output.
    EXPECT_TRUE(Vst3ProcessCalls(Module()).empty());
    EXPECT_FLOAT_EQ(block.outputs.At(0, 63), 0.0F);
    // The dry signal keeps the plug-in's latency of 64 samples, so switching the bypass does not
    // shift it in time. Output 64 is input 0 at full level, 1, and output 127 is input 63, which
    // is 64.
    EXPECT_FLOAT_EQ(block.outputs.At(0, 64), 1.0F);
    EXPECT_FLOAT_EQ(block.outputs.At(0, 127), 64.0F);
}

TEST_F(CVST3AudioProcessorTests, StoppedHostStillGetsEditsThroughAnEmptyProcess)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    processor.Prepare(44100.0, MakeVstSetup(64));
    SVst3Block block(2, 64);
    processor.Process(block.data);
    Timers().TickAll(); // the block's tick
    // The tick above belongs to the block just processed. After kIdleTicksToStop more without a
    // block the processor counts as stopped.
    for (int tick = 0; tick < CVST3AudioProcessor::kIdleTicksToStop; ++tick)
        Timers().TickAll();
    EXPECT_FALSE(processor.IsRunning());
    Module().ClearLog();
    processor.GetParamsAdapter().Find(4)->SetValue(0.75);
    Timers().TickAll();
    // The edit of index 4 travels as ID 104 in a process call of 0 samples, so the plug-in learns
    // of it although no audio runs.
    EXPECT_EQ(Vst3ProcessCalls(Module()), (std::vector<std::intptr_t>{0}));
    EXPECT_EQ(Module().CallsOf("parameterChange"), (std::vector<std::intptr_t>{104}));
    // Nothing new: no call.
    Timers().TickAll();
    // The log was not cleared after the edit, so a size still at 1 means that this tick added no
    // call.
    EXPECT_EQ(Vst3ProcessCalls(Module()).size(), 1U);
}

TEST_F(CVST3AudioProcessorTests, BlocksWithNotesControllersChangesAndTransportAllocateNothing)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3AudioProcessor& processor = adapter->GetVST3Processor();
    for (std::int32_t length : {64, 512})
    {
        processor.Prepare(48000.0, MakeVstSetup(length));
        SVst3Block block(2, length);
        MIDI::CBufferMIDITarget midiIn(8);
        // A note on, a controller, a pitch bend and a note off, so that the different ways an
        // event can take are all part of the measured block.
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x90, 60, 100, 1.0));
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0xB0, 7, 64, 2.0));
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0xE0, 0, 64, 3.0));
        midiIn.ReceiveEvent(MIDI::CMIDIEvent(0x80, 60, 0, 4.0));
        MIDI::CBufferMIDITarget midiOut(8);
        CVstTestTransport transport;
        block.data.midiInput = &midiIn.GetBlockEvents();
        block.data.midiOutput = &midiOut;
        block.data.transport = &transport;
        auto& parameters = processor.GetParamsAdapter();
        // One block runs before the counter starts, which keeps the work of a first block out of
        // the measurement.
        processor.Process(block.data);
        CScopedAllocationCounter counter;
        for (int n = 0; n < 1000; ++n)
        {
            // The transport switches every 10 blocks: 0 to 9 play, 10 to 19 stand still, and so
            // on.
            transport.playing = (n / 10) % 2 == 0;
            transport.position += length;
            // The value slots move as a GUI edit would move them.
            parameters.OnControllerEdit(104, (n % 100) / 100.0);
            processor.Process(block.data);
            // The output events would otherwise pile up over the 1000 blocks.
            midiOut.Clear();
        }
        // Counting ends before the check, so that allocations of the test framework do not enter
        // the result.
        counter.Stop();
        EXPECT_EQ(counter.Count(), 0) << length;
    }
}

} // namespace
} // namespace OrvexTest

namespace OrvexTest
{
namespace
{

class CVST3SideInputTests : public VST3HostFixture
{
protected:
    CVST3SideInputTests() : VST3HostFixture("HalvaneTestVST3SideInput") {}
};

TEST_F(CVST3SideInputTests, ABusNotActiveByDefaultStaysOutOfTheFirstConfiguration)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    const auto& configurations = adapter->GetProcessor()->GetIOConfigurations().GetIOConfigurations();
    ASSERT_GT(configurations.GetCount(), 1);
    // The default configuration shows the main input alone, with its 2 channels; the side bus
    // appears neither as a bus nor in the channel count.
    EXPECT_EQ(configurations.GetAt(0)->GetInputBusses().GetCount(), 1);
    EXPECT_EQ(configurations.GetAt(0)->GetInputs().GetCount(), 2);
    // The unreported 6-channel bus takes the arrangement of its channel count.
    const auto& states = adapter->GetVST3Processor().GetBusStates();
    // The side bus keeps its place between input and output although it is off: 0x3F has six bits
    // set for its 6 channels, and the flags below follow the same order, 1, 0, 1.
    EXPECT_EQ(states[0].arrangements, (std::vector<Steinberg::Vst::SpeakerArrangement>{0x3, 0x3F, 0x3}));
    EXPECT_EQ(states[0].active, (std::vector<std::uint8_t>{1, 0, 1}));
    // The side bus is off by default but not lost: at least one configuration has to offer both
    // input busses.
    bool withSide = false;
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
        withSide = withSide || configurations.GetAt(i)->GetInputBusses().GetCount() == 2;
    EXPECT_TRUE(withSide);
}

class CVST3InstrumentTests : public VST3HostFixture
{
protected:
    CVST3InstrumentTests() : VST3HostFixture("HalvaneTestVST3Instrument") {}
};

TEST_F(CVST3InstrumentTests, AnInstrumentProbesOnlyItsOutputs)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    EXPECT_EQ(adapter->GetProductInfo().GetCategory(), 1);
    const auto& configurations = adapter->GetProcessor()->GetIOConfigurations().GetIOConfigurations();
    // Without inputs there are no pairs to try, so 8 output choices remain instead of the effect's
    // 64 pairs.
    ASSERT_EQ(configurations.GetCount(), 8);
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
    {
        EXPECT_EQ(configurations.GetAt(i)->GetInputs().GetCount(), 0);
        EXPECT_EQ(configurations.GetAt(i)->GetInputBusses().GetCount(), 0);
    }
    adapter->GetProcessor()->Prepare(44100.0, MakeVstSetup(64));
    CVstTestStreams outputs(2, 64);
    // The input pointer is left unset, as an instrument has no input busses; the block must still
    // reach the plug-in whole.
    Orvex::Audio::DSP::FilterProcessData data;
    data.outputs = &outputs;
    data.samplesCount = 64;
    Module().ClearLog();
    adapter->GetProcessor()->Process(data);
    EXPECT_EQ(Module().CallsOf("process"), (std::vector<std::intptr_t>{64}));
}

} // namespace
} // namespace OrvexTest

namespace OrvexTest
{
namespace
{

class CVST3ManyBussesTests : public VST3HostFixture
{
protected:
    CVST3ManyBussesTests() : VST3HostFixture("HalvaneTestVST3ManyBusses") {}
};

TEST_F(CVST3ManyBussesTests, ProbingStopsAtItsLimitKeepingWhatItFound)
{
    // The module counts its own arrangement calls. The count is read before and after the creation
    // and the difference taken, so calls made by earlier tests in the same process do not matter.
    const auto calls = Module().Find<int (*)()>("HalvaneTestVst3ArrangementCalls");
    ASSERT_NE(calls, nullptr);
    const int before = calls();
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    // The probes, then one call back to the default arrangements.
    EXPECT_EQ(calls() - before, Orvex::Audio::VST3Host::VST3HostLimits::kMaxProbes + 1);
    const auto& configurations = adapter->GetProcessor()->GetIOConfigurations().GetIOConfigurations();
    // Reaching the limit is no failure: the default and the configuration with a second input bus,
    // found before the limit, are kept.
    ASSERT_EQ(configurations.GetCount(), 2);
    EXPECT_EQ(configurations.GetAt(0)->GetInputBusses().GetCount(), 1);
    EXPECT_EQ(configurations.GetAt(1)->GetInputBusses().GetCount(), 2);
    EXPECT_EQ(configurations.GetAt(1)->GetOutputBusses().GetCount(), 1);
}

} // namespace
} // namespace OrvexTest
