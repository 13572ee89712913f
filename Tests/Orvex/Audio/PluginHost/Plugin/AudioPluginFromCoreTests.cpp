/*
 * Tests the adapter that lets the program's own plug-in core be used as a hosted plug-in, with its
 * processor, parameters, MIDI settings, editor and state. The fixture's Make builds a core around
 * a test filter and wraps it in the adapter, Prepare sets up and starts the processor, and Block
 * runs one block and leaves its buffers in the fixture for checking. Make has to come before Proc,
 * Prepare or Block, since they all work on the current plug-in. The channel counts of filter,
 * set-up and block are given separately, and several tests let them disagree on purpose.
 */
#include "Orvex/Audio/PluginHost/Plugin/CAudioPluginFromCore.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::Audio
{
namespace
{

using Orvex::Audio::Plugin::CAudioPluginFromCore;
using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::Audio::Plugin::IPluginEditor;
using Processor = CAudioPluginFromCore::CAudioProcessor;

// Target of a TCommand, which calls Add whenever the event it is connected to fires.
struct Counter
{
    int count = 0;
    void Add() { ++count; }
};

// A plug-in GUI that records what the editor asks of it.
class CEditorGUIDouble : public CPluginGUIDouble
{
public:
    // Logs the request before answering, so failed attempts are seen too. A parent of 0 is
    // refused, which gives tests a way to make opening fail.
    bool AttachToParent(std::uintptr_t parent) override
    {
        calls.push_back("attach " + std::to_string(parent));
        return parent != 0;
    }
    void SetVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    void Close() override { calls.push_back("close"); }
    bool SetScale(double scale) override
    {
        // std::to_string prints a double with six decimals, so a scale of 1.5 is logged as "scale
        // 1.500000".
        calls.push_back("scale " + std::to_string(scale));
        return scaleResult;
    }
    Orvex::Core::C2DSize& GetSize(Orvex::Core::C2DSize& size) override
    {
        // Width and height differ, so mixing them up on the way through the editor would show.
        size = {812, 210};
        return size;
    }

    std::vector<std::string> calls;
    bool scaleResult = false;
};

// The tests' filter with a channel count of the test's choice.
class CChannelsFilter : public CPluginTestFilter
{
public:
    CChannelsFilter(const Shape& shape, std::int32_t inputs, std::int32_t outputs)
        : CPluginTestFilter(shape), m_info(inputs, outputs)
    {
    }
    // Replaces the channel counts of the base filter. The pointer refers to a member and is good
    // for as long as the filter lives.
    const DSP::IProcessInfo* GetProcessInfo() const override { return &m_info; }

private:
    DSP::CProcessInfo m_info;
};

// Our own core around the tests' stereo filter (two parameters, one output
// parameter), its timers ticked by hand.
class AudioPluginFromCore : public ::testing::Test, public CPluginTestFolders
{
protected:
    // Builds a new plug-in in place of the current one. The channel counts are those of the
    // filter, not of the host. A GUI passed in stays the caller's and has to outlive the plug-in.
    CAudioPluginFromCore& Make(Orvex::Audio::Plugin::IPluginGUI* gui = nullptr, std::int32_t inputs = 2,
                               std::int32_t outputs = 2)
    {
        // The old plug-in goes first, because it was built over the settings object that is
        // replaced below.
        plugin.reset();
        CPluginTestFilter::Shape shape;
        // With the string parameters left out, the processor's list has four items: Bypass at 0,
        // the filter's two inputs at 1 and 2, and its output at 3. The tests use these indexes
        // directly.
        shape.strings = 0;
        shape.outputStrings = 0;
        // The fixture keeps this pointer just to look at the filter and does not delete it. It may
        // be used only while the plug-in built here exists.
        filter = new CChannelsFilter(shape, inputs, outputs);
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.gui = gui;
        settings = std::make_unique<CDriverSettings>(nullptr, module.c_str());
        plugin = std::make_unique<CAudioPluginFromCore>(
            new CAudioPluginInternalsBase(definition, *settings, "App", &timers));
        return *plugin;
    }

    Processor& Proc() { return plugin->GetCoreProcessor(); }

    // Here inputs and outputs are what the host announces, which may differ both from the filter's
    // counts and from what a later Block brings. By default initialize is off, so parameter values
    // set beforehand survive.
    void Prepare(std::int32_t maxBlock = 512, std::int32_t inputs = 2, std::int32_t outputs = 2,
                 bool initialize = false)
    {
        Proc().Prepare(48000.0, {initialize, maxBlock, 0, -1, inputs, outputs});
        Proc().Start();
    }

    // One block over host buffers of `inputs` and `outputs` channels (-1: no
    // vector), input channel c holding value(c, k).
    template <typename TValue>
    void Block(std::int32_t n, std::int32_t inputs, std::int32_t outputs, TValue value)
    {
        in = inputs >= 0 ? MakeStreams(inputs, n, value) : nullptr;
        // Outputs start as zeros, so other values found after the block were written during it.
        out = outputs >= 0 ? MakeZeroStreams(outputs, n) : nullptr;
        DSP::FilterProcessData data = MakeBlock(in.get(), out.get(), n);
        data.midiInput = &midiIn.GetBlockEvents();
        data.midiOutput = &midiOut;
        data.outputsObserved = -1;
        Proc().Process(data);
        // Events belong to one block; left in place, they would be sent again with the next one.
        midiIn.Clear();
    }
    void Block(std::int32_t n, std::int32_t inputs = 2, std::int32_t outputs = 2, float level = 0.5F)
    {
        // Channel 0 gets the level and channel 1 twice the level, 0.5 and 1.0 by default, so the
        // channels can be told apart in the output.
        Block(n, inputs, outputs, [level](std::int32_t c, std::int32_t) { return level * (c + 1); });
    }

    // Ends the plug-in while the timers, settings and buffers of the fixture still exist.
    void TearDown() override { plugin.reset(); }

    CManualTimerProvider timers;
    std::unique_ptr<CDriverSettings> settings;
    CPluginTestFilter* filter = nullptr;
    std::unique_ptr<CAudioPluginFromCore> plugin;
    std::unique_ptr<CAudioData> in;
    std::unique_ptr<CAudioData> out;
    Orvex::Audio::MIDI::CBufferMIDITarget midiIn{64};
    Orvex::Audio::MIDI::CBufferMIDITarget midiOut{256};
};

TEST_F(AudioPluginFromCore, MissingHostInputsReadZerosAndWithoutInputsTheBlockIsSilent)
{
    Make();
    Prepare();
    // One host channel for a filter with two inputs: channel 0 comes through as 0.5, and channel 1
    // as 0.
    Block(64, 1, 2);
    EXPECT_EQ(filter->processCalls, 1);
    EXPECT_EQ(SamplesOf(out->GetStream(0), 64), std::vector<float>(64, 0.5F));
    EXPECT_EQ(SamplesOf(out->GetStream(1), 64), std::vector<float>(64, 0.0F));

    const int processed = filter->processCalls;
    Block(64, -1, 2);
    // With no input vector the filter is not asked to process; the 64 samples are reported to it
    // as skipped.
    EXPECT_EQ(filter->processCalls, processed);
    EXPECT_EQ(filter->skipped, 64);
}

TEST_F(AudioPluginFromCore, FilterOutputsTheHostLacksGoToSpareBuffers)
{
    Make();
    // The filter has two outputs and the set-up announces one, so 2 - 1 = 1 spare buffer is made.
    Prepare(512, 2, 1);
    ASSERT_EQ(Proc().GetSpareOutputsCount(), 1);
    Block(64, 2, 1);
    ASSERT_EQ(out->GetChannelsCount(), 1);
    EXPECT_EQ(SamplesOf(out->GetStream(0), 64), std::vector<float>(64, 0.5F));
    // The second channel carries 0.5 * 2 = 1.0 and is found whole in the spare buffer.
    EXPECT_EQ(SamplesOf(Proc().GetSpareOutput(0), 64), std::vector<float>(64, 1.0F));
}

// A host with fewer outputs than its set-up announced: the filter still has
// somewhere to write.
TEST_F(AudioPluginFromCore, OutputsBeyondTheSetUpAndTheHostGoNowhere)
{
    Make();
    Prepare(512, 2, 2);
    ASSERT_EQ(Proc().GetSpareOutputsCount(), 0);
    // The set-up promised two outputs, so there is no spare buffer, but the block brings one. The
    // filter has to run all the same and leave channel 0 correct.
    Block(64, 2, 1);
    EXPECT_EQ(filter->processCalls, 1);
    EXPECT_EQ(SamplesOf(out->GetStream(0), 64), std::vector<float>(64, 0.5F));
}

TEST_F(AudioPluginFromCore, SilenceIsAtMostOneTenBillionth)
{
    struct Case
    {
        float level;
        bool processed;
    };
    // The bound itself is still silence, and the sign does not matter: 1e-10 and -1e-10 leave the
    // filter uncalled, 2e-10 in a single sample gets it called.
    for (const Case& c : {Case{1e-10F, false}, Case{-1e-10F, false}, Case{0.0F, false}, Case{2e-10F, true}})
    {
        SCOPED_TRACE(c.level);
        // A new plug-in for each case lets processCalls start from 0.
        Make();
        Prepare();
        // One sample of the second channel carries the level, the rest is 0.
        Block(64, 2, 2, [&c](std::int32_t channel, std::int32_t k) { return channel == 1 && k == 9 ? c.level : 0.0F; });
        EXPECT_EQ(filter->processCalls, c.processed ? 1 : 0);
    }
}

TEST_F(AudioPluginFromCore, BypassFollowsSetBypassAndTheParameter)
{
    Make();
    Counter changes;
    Orvex::Core::TCommand<Counter> onChange(&changes, &Counter::Add);
    Proc().GetBypassChangedEvent()->Connect(onChange);

    Proc().SetBypass(true);
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(Proc().IsBypassed());
    EXPECT_EQ(Proc().GetParameters().GetAt(0)->GetValue(), 1.0);
    // Setting the state that already holds fires no event.
    Proc().SetBypass(true);
    EXPECT_EQ(changes.count, 1);

    // Parameter 0 is the bypass itself, so writing it, by index or through the parameter object,
    // changes the state and fires the event just as SetBypass does.
    Proc().SetParameter(0, 0.0);
    EXPECT_FALSE(Proc().IsBypassed());
    EXPECT_EQ(changes.count, 2);
    // 0.7 counts as on, so the state does not depend on the value being exactly 1.0.
    Proc().GetParameters().GetAt(0)->SetValue(0.7);
    EXPECT_TRUE(Proc().IsBypassed());
    EXPECT_EQ(changes.count, 3);
    // The command and the counter are locals that go before the plug-in does, so the connection
    // has to end here.
    Proc().GetBypassChangedEvent()->DisconnectAll(&onChange);
}

TEST_F(AudioPluginFromCore, ParametersAreTheInputsThenTheOutputs)
{
    Make();
    const auto& internals = plugin->GetInternals();
    const std::int32_t inputs = internals.GetInputParamsInfos().GetCount();
    const std::int32_t count = Proc().GetConstParameters().GetCount();
    ASSERT_EQ(count, inputs + internals.GetOutputParamsInfos().GetCount());
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(Proc().GetConstParameters().GetAt(0)->GetInfo().GetName(), "Bypass");
    EXPECT_STREQ(Proc().GetConstParameters().GetAt(1)->GetInfo().GetName(), "param0");
    EXPECT_EQ(Proc().GetConstParameters().GetAt(1)->GetValue(), 1.0);

    std::vector<double> before;
    for (std::int32_t i = 0; i < count; ++i)
        before.push_back(Proc().GetConstParameters().GetAt(i)->GetValue());
    // The indexes just past either end, 4 and -1, are ignored and change no other parameter. Index
    // 2 is then written to show that a valid index does take 7.0.
    Proc().SetParameter(count, 7.0);
    Proc().SetParameter(-1, 7.0);
    for (std::int32_t i = 0; i < count; ++i)
        EXPECT_EQ(Proc().GetConstParameters().GetAt(i)->GetValue(), before[static_cast<std::size_t>(i)]);
    Proc().SetParameter(2, 7.0);
    EXPECT_EQ(Proc().GetConstParameters().GetAt(2)->GetValue(), 7.0);
}

// The filter's values reach it through the block, and its output value
// reaches the output capture at a refresh.
TEST_F(AudioPluginFromCore, BlocksCarryParametersInAndOutputsOut)
{
    Make();
    Prepare();
    Proc().SetParameter(1, 4.0);
    // 40 blocks of 512 are 20480 samples, about 0.43 s at 48 kHz, and a refresh has to fall within
    // them for parameter 3, the output, to leave 0.
    for (int b = 0; b < 40; ++b)
        Block(512);
    EXPECT_EQ(filter->blockEndParam, 4.0);
    EXPECT_GT(Proc().GetConstParameters().GetAt(3)->GetValue(), 0.0);
}

TEST_F(AudioPluginFromCore, OnlyAnInitializingPrepareResetsTheCore)
{
    Make();
    Proc().SetParameter(1, 5.0);
    // With initialize set, parameter 1 goes from 5.0 back to its default of 1.0.
    Proc().Prepare(48000.0, {true, 512, 0, -1, 2, 2});
    EXPECT_EQ(Proc().GetConstParameters().GetAt(1)->GetValue(), 1.0);
    // The flag is spent by this Prepare. Were it kept in the stored set-up, a later step could
    // reset the parameters again; the 7.0 set next has to survive Start.
    EXPECT_FALSE(Proc().GetStoredSetup().initialize);
    Proc().SetParameter(1, 7.0);
    Proc().Start();
    EXPECT_EQ(Proc().GetConstParameters().GetAt(1)->GetValue(), 7.0);
    Proc().Prepare(48000.0, {false, 512, 0, -1, 2, 2});
    EXPECT_EQ(Proc().GetConstParameters().GetAt(1)->GetValue(), 7.0);
}

// The engine's set-ups: an opened session, and none.
TEST_F(AudioPluginFromCore, SpareBuffersFollowTheSetUp)
{
    struct Case
    {
        Orvex::Audio::DSP::ProcessingSetup setup;
        std::int32_t spares;
        std::int32_t length;
    };
    // The spares are the filter's four outputs less those announced: 4 - 1 = 3 buffers of 256
    // samples, 4 - 4 = 0, and 4 - 0 = 4. In the last case the block size is -1, and the buffers
    // get length 0 instead of a negative one.
    for (const Case& c : {Case{{false, 256, 0, 0, 4, 1}, 3, 256}, Case{{false, 256, 0, 0, 4, 4}, 0, 0},
                          Case{{false, -1, 2, -1, 0, 0}, 4, 0}})
    {
        SCOPED_TRACE(c.spares);
        Make(nullptr, 4, 4);
        Proc().Prepare(44100.0, c.setup);
        ASSERT_EQ(Proc().GetSpareOutputsCount(), c.spares);
        for (std::int32_t i = 0; i < c.spares; ++i)
            EXPECT_EQ(Proc().GetSpareOutput(i).GetLength(), c.length);
    }
}

TEST_F(AudioPluginFromCore, ACountdownRunsDownTwicePerBlock)
{
    Make();
    Prepare(256);
    Orvex::Audio::Plugin::IMIDICCSetting& setting =
        *plugin->GetMIDIController().GetInputCCSettings().GetAt(1);
    setting.SetChannel(0);
    setting.SetNumber(20);
    setting.SetMIDIEnabled(true);
    // The countdown starts at 1000 and loses 256 twice in each block: 1000 - 512 = 488 after the
    // first, and below 0 in the second. Counted once per block it would last four blocks.
    plugin->GetInternals().GetMIDIMapping().SetCountdownReload(1000);
    Counter ends;
    Orvex::Core::TCommand<Counter> onEnd(&ends, &Counter::Add);
    Proc().GetParameters().GetAt(1)->GetEndCaptureEvent().Connect(onEnd);

    // 0xB0 is a control change on the first MIDI channel, so controller 20 matches the setting
    // above and captures parameter 1.
    midiIn.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0xB0, 20, 64));
    Block(256);
    EXPECT_TRUE(Proc().GetParameters().GetAt(1)->IsCaptured());
    EXPECT_EQ(ends.count, 0);
    Block(256);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(Proc().GetParameters().GetAt(1)->IsCaptured());
    Proc().GetParameters().GetAt(1)->GetEndCaptureEvent().DisconnectAll(&onEnd);
}

TEST_F(AudioPluginFromCore, WithoutAGUIThereIsNoEditor)
{
    Make();
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    EXPECT_EQ(plugin->GetPresetLoader(), nullptr);
    EXPECT_EQ(plugin->GetPresetSaver(), nullptr);
    // The manager is the core's own object, compared by address, not a copy.
    EXPECT_EQ(plugin->GetPresetsManager(), &plugin->GetInternals().GetPresetsManager());
    EXPECT_STREQ(plugin->GetProductInfo().GetName(), "Test Filter");
}

TEST_F(AudioPluginFromCore, TheEditorForwardsToTheGUI)
{
    CEditorGUIDouble gui;
    Make(&gui);
    IPluginEditor* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSize().width, 812);
    EXPECT_EQ(editor->GetSize().height, 210);
    EXPECT_EQ(&editor->GetSizeChangedEvent(), &gui.GetSizeChangedEvent());
    EXPECT_TRUE(editor->Open(42, 1, 2));
    // A parent of 0 makes the attaching fail, and Open passes that failure on. The GUI is still
    // told to show itself, so the log has "show" after both attempts.
    EXPECT_FALSE(editor->Open(0, 0, 0));
    // The editor returns the GUI's own answer, which is false until scaleResult is set.
    EXPECT_FALSE(editor->SetScale(1.5));
    gui.scaleResult = true;
    EXPECT_TRUE(editor->SetScale(2.0));
    EXPECT_EQ(editor->Idle(), 0);
    editor->Close();
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"attach 42", "show", "attach 0", "show", "scale 1.500000",
                                                   "scale 2.000000", "close"}));
    // The GUI goes before the fixture's plug-in would.
    plugin.reset();
}

TEST_F(AudioPluginFromCore, TheStateIsTheCoreState)
{
    Make();
    Proc().SetParameter(1, 6.0);
    Orvex::Serialization::CMemDataObject state;
    ASSERT_TRUE(plugin->SerializeTo(state));
    // Another value is set in between, so the 6.0 found at the end must come from the stored
    // state.
    Proc().SetParameter(1, 2.0);
    ASSERT_TRUE(plugin->DeSerializeFrom(state));
    EXPECT_EQ(Proc().GetConstParameters().GetAt(1)->GetValue(), 6.0);
}

TEST_F(AudioPluginFromCore, BlocksAllocateNothing)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted only in sanitizer builds";
    for (const std::int32_t n : {64, 512})
    {
        Make();
        // Announcing one output for two filter outputs brings the spare buffer into the measured
        // path.
        Prepare(512, 2, 1);
        // The buffers are made once, outside the counted stretch; Block would allocate new ones at
        // each call.
        std::unique_ptr<CAudioData> input = MakeStreams(2, n, [](std::int32_t, std::int32_t) { return 0.25; });
        std::unique_ptr<CAudioData> output = MakeZeroStreams(1, n);
        DSP::FilterProcessData data = MakeBlock(input.get(), output.get(), n);
        data.midiOutput = &midiOut;
        // Whatever is allocated on first use is done with in these four blocks, before counting
        // starts.
        for (int b = 0; b < 4; ++b)
            Proc().Process(data);
        CScopedAllocationCounter counter;
        for (int b = 0; b < 200; ++b)
        {
            // Switches between parameters 1 and 2 with values from 0 to 9, so changes of
            // parameters are measured along with the processing.
            Proc().SetParameter(1 + b % 2, b % 10);
            Proc().Process(data);
        }
        // Counting stops before the check, since the test framework may allocate memory itself.
        counter.Stop();
        EXPECT_EQ(counter.Count(), 0) << n;
    }
}

} // namespace
} // namespace OrvexTest::Audio
