/*
 * Builds an AAX data model around a filter the test can inspect and drives it as a host would: a
 * test picks a shape, renders blocks, then reads what the filter, controller and MIDI nodes
 * recorded. Make() has to come first, because it creates the filter and the data model and
 * initializes the latter against the fixture's host objects. Context() then ties buffers to the
 * same controller and MIDI nodes, and Render() sends them through the plug-in's own render
 * callback. A further Make() replaces the instance, so references and the filter pointer taken
 * before it no longer hold.
 */
#pragma once

// The AAX data model over the offline driver's test filter, connected to the
// recording AAX host's controller, transport and automation, with timers
// ticked by hand.
#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Orvex/Core/ICommand.h"
#include "Platform/PluginFormats/AaxTestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace AAXTesting
{

using OrvexExt::AAXPlugin::CAAXPluginParameters;
using OrvexTest::Audio::CPluginTestFilter;

constexpr AAX_CTypeID kTestChunkID = AAX_FourCC('T', 'l', 'l', 'n');

// A configuration of the given busses (channel counts per side).
inline Orvex::Audio::DSP::CIOConfiguration BussedConfiguration(const std::vector<int>& inputs,
                                                              const std::vector<int>& outputs)
{
    // The configuration is constructed from channel totals and only then split into busses: inputs
    // {2, 1} and outputs {2} give 3 in and 2 out.
    int in = 0;
    int out = 0;
    for (const int c : inputs)
        in += c;
    for (const int c : outputs)
        out += c;
    Orvex::Audio::DSP::CIOConfiguration configuration(in, out, "Busses");
    // Sizes the list first and then overwrites each entry. Busses are named by index ("bus0",
    // "bus1"), and the description tests look for those names.
    const auto fill = [](Orvex::Audio::DSP::CIOConfiguration::BusInfos& busses, const std::vector<int>& channels) {
        Orvex::Audio::DSP::CIOConfiguration::Resize(busses, static_cast<int>(channels.size()));
        for (std::size_t i = 0; i < channels.size(); ++i)
            busses.GetStorage()[static_cast<int>(i)] =
                Orvex::Audio::DSP::CBusInfo(channels[i], ("bus" + std::to_string(i)).c_str(), 0);
    };
    fill(configuration.GetEditableInputBusses(), inputs);
    fill(configuration.GetEditableOutputBusses(), outputs);
    configuration.UpdateBusOffsets();
    return configuration;
}

// A process information listing the configurations, the first the default.
inline Orvex::Audio::DSP::CProcessInfo ListedProcessInfo(
    const std::vector<Orvex::Audio::DSP::CIOConfiguration>& configurations)
{
    // Borrowed pointers into the caller's vector, kept in its order, since a configuration's
    // position is what its component IDs are numbered by.
    std::vector<const Orvex::Audio::DSP::IIOConfiguration*> list;
    for (const auto& configuration : configurations)
        list.push_back(&configuration);
    return Orvex::Audio::DSP::CProcessInfo(static_cast<std::int32_t>(list.size()), list.data(), 0);
}

// A command that counts its runs.
struct CCountingCommand : Orvex::Core::ICommand
{
    // Keeps a reference, so the counter has to outlive the command; in return a test can read it
    // after the command is gone.
    explicit CCountingCommand(int& count) : runs(count) {}
    void Execute() override { ++runs; }
    int& runs;
};

// The defaults give a stereo host with a transport and no latency, so a test sets only what it is
// about.
struct AAXPlugShape
{
    CPluginTestFilter::Shape filter;
    // Replaces the filter's channels when set.
    const Orvex::Audio::DSP::CProcessInfo* processInfo = nullptr;
    std::int32_t latency = 0;
    // Become the controller's stem formats, independent of the filter's own channels; that is how
    // a mono host can meet a stereo filter.
    std::int32_t hostInputs = 2;
    std::int32_t hostOutputs = 2;
    bool transport = true;
    // The instance's GUI, taken over by the data model.
    Orvex::Audio::Plugin::IPluginGUI* gui = nullptr;
};

// The test filter of a test's own I/O description, recording what each
// block's streams and transport showed it (into storage made up front).
class CAAXShapedFilter : public CPluginTestFilter
{
public:
    static constexpr std::size_t kChannels = 16;

    // Copies the description if there is one; with null, GetProcessInfo() falls back to the base
    // filter's.
    CAAXShapedFilter(const CPluginTestFilter::Shape& shape, const Orvex::Audio::DSP::CProcessInfo* processInfo)
        : CPluginTestFilter(shape)
    {
        if (processInfo != nullptr)
            m_info = std::make_unique<Orvex::Audio::DSP::CProcessInfo>(*processInfo);
    }
    const Orvex::Audio::DSP::IProcessInfo* GetProcessInfo() const override
    {
        return m_info ? m_info.get() : CPluginTestFilter::GetProcessInfo();
    }

    std::array<float, kChannels> firstSample{};
    std::array<std::int32_t, kChannels> increment{};
    // -1 means either that no block has arrived yet or that the last one had no input list.
    std::int32_t inputCount = -1;
    std::int32_t lastSamples = 0;
    bool hadTransport = false;
    double tempo = 0.0;
    double quarterNotes = 0.0;
    std::int32_t frameRate = -1;
    double tickRate = 0.0;
    std::array<double, 8> midiTimes{};

protected:
    // Records before the base class processes, so the values are those the block arrived with.
    void DoProcess(const Orvex::Audio::DSP::FilterProcessData& data) override
    {
        inputCount = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        lastSamples = data.samplesCount;
        // With no input list inputCount is -1 and the body never runs, which also keeps
        // data.inputs from being dereferenced.
        for (std::int32_t c = 0; c < inputCount && c < static_cast<std::int32_t>(kChannels); ++c)
        {
            const Orvex::Audio::DSP::IAudioStream* stream = data.inputs->GetAt(c);
            firstSample[static_cast<std::size_t>(c)] = stream->GetSamples()[0];
            increment[static_cast<std::size_t>(c)] = stream->GetIncrement();
        }
        hadTransport = data.transport != nullptr;
        // Without a transport the values below stay as the previous block left them, so
        // hadTransport has to be checked first.
        if (data.transport != nullptr)
        {
            tempo = data.transport->GetTempo();
            quarterNotes = data.transport->GetPositionInQuarterNotes();
            frameRate = data.transport->GetSMPTEFrameRate();
        }
        // Keeps the first eight time stamps; entries beyond the current event count still hold
        // older blocks' values.
        for (std::int32_t i = 0; data.midiInput != nullptr && i < data.midiInput->GetCount() && i < 8; ++i)
            midiTimes[static_cast<std::size_t>(i)] = data.midiInput->GetAt(i)->GetTimeStamp();
        CPluginTestFilter::DoProcess(data);
    }

private:
    std::unique_ptr<Orvex::Audio::DSP::CProcessInfo> m_info;
};

class AAXPlugTest : public ::testing::Test, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    using Shape = AAXPlugShape;

    // Replaces the current instance, if any, by one of the given shape and returns it initialized.
    CAAXPluginParameters& Make(const Shape& shape = Shape())
    {
        // The old instance goes first, so two never share the controller, automation and timers.
        plug.reset();
        // Created once and kept over later calls, so successive instances in one test work with
        // the same settings object.
        if (!settings)
            settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        // The fixture never deletes this; it is handed over in the definition and kept here only
        // for looking at.
        filter = new CAAXShapedFilter(shape.filter, shape.processInfo);
        filter->latency = shape.latency;
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.gui = shape.gui;
        OrvexExt::AAXPlugin::AAXPluginEnvironment environment;
        environment.settings = settings.get();
        environment.timers = &timers;
        environment.chunkID = kTestChunkID;
        plug.reset(OrvexExt::AAXPlugin::CreateAAXPluginParameters(definition, environment));
        // Set before Initialize(), so the host's layout is already in place when the data model
        // starts up.
        controller.inputStem = OrvexExt::AAXPlugin::GetStemFormat(shape.hostInputs, 0);
        controller.outputStem = OrvexExt::AAXPlugin::GetStemFormat(shape.hostOutputs, 0);
        // An ASSERT would need a void function, so a failure here is recorded and the test carries
        // on.
        EXPECT_EQ(AAX_SUCCESS, plug->Initialize(&controller, shape.transport ? &transport : nullptr, &automation));
        automation.parameters = plug.get();
        return *plug;
    }

    // A render context for the host's main channels (and a side chain).
    std::unique_ptr<AaxTesting::CAaxRenderContext> Context(std::int32_t inputs, std::int32_t outputs,
                                                           std::int32_t length = 4096)
    {
        // The input count includes the side chain: two main channels and a mono side chain make 3.
        auto context = std::make_unique<AaxTesting::CAaxRenderContext>(controller, inputs, outputs, length);
        context->context.midiInput = &midiIn;
        context->context.midiOutput = &midiOut;
        return context;
    }

    static void Render(AaxTesting::CAaxRenderContext& context, std::int32_t n)
    {
        // n must not exceed the length the context was made with.
        context.Render(&OrvexExt::AAXPlugin::RenderAudio, n);
    }

    // The state as the host saves it: size asked, then the chunk.
    std::unique_ptr<AaxTesting::CAaxChunkRecord> SaveChunk()
    {
        std::uint32_t size = 0;
        EXPECT_EQ(AAX_SUCCESS, plug->GetChunkSize(kTestChunkID, &size));
        // The size reported is the whole record's; the host names the chunk.
        auto record = std::make_unique<AaxTesting::CAaxChunkRecord>(size);
        record->Chunk()->fChunkID = kTestChunkID;
        EXPECT_EQ(AAX_SUCCESS, plug->GetChunk(kTestChunkID, record->Chunk(), record->bytes));
        return record;
    }

    // Ends the instance before the members of any derived fixture are destroyed.
    void TearDown() override { plug.reset(); }

    AaxTesting::CAaxController controller;
    AaxTesting::CAaxTransport transport;
    AaxTesting::CAaxAutomation automation;
    AaxTesting::CAaxMIDINode midiIn;
    AaxTesting::CAaxMIDINode midiOut;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    CAAXShapedFilter* filter = nullptr;
    // Declared last and so destroyed first, ahead of the host objects, timers and settings it was
    // given pointers to.
    std::unique_ptr<CAAXPluginParameters> plug;
};

} // namespace AAXTesting
