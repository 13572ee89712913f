/*
 * Builds a VST 2 effect around a test filter and drives it through its AEffect record, as a host
 * would. Make puts the filter, settings and timers together and creates the effect, so it must run
 * before the helpers that dispatch opcodes or process blocks, which use plug unchecked. What the
 * effect asks of its host lands in the recording host, while the filter keeps the setup and tempo
 * it was last given, so a test can check both sides of a call.
 */
#pragma once

// The VST 2 effect over the offline driver's test filter, with a recording
// host callback and timers ticked by hand.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTRecordingHost.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace VSTTesting
{

using OrvexExt::VSTPlugin::CVSTPlug;
using OrvexTest::Audio::CPluginTestFilter;

// Stereo host buffers of a sine, refilled before every block.
struct CHostBuffers
{
    CHostBuffers(std::int32_t channels, std::int32_t length)
        : input(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length))),
          output(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length)))
    {
        for (std::size_t c = 0; c < input.size(); ++c)
        {
            // These pointers stay good because the vectors got their full size in the initialiser
            // list. Resizing a channel later, or copying the struct, would leave them aimed at the
            // old storage.
            inputs.push_back(input[c].data());
            outputs.push_back(output[c].data());
        }
        Refill();
    }
    void Refill(float level = 0.5F)
    {
        for (std::size_t c = 0; c < input.size(); ++c)
            for (std::size_t k = 0; k < input[c].size(); ++k)
            {
                // The phase restarts at each refill, so blocks of one level get the same input.
                // Channels differ in frequency: at level 0.5 the first sample is about 0.015 on
                // channel 0 and 0.030 on channel 1, so swapped channels show.
                input[c][k] = level * static_cast<float>(std::sin(0.03 * static_cast<double>(k + 1) * (c + 1)));
                // Lies outside the sine's range at the default level, so a sample the effect never
                // wrote stands out.
                output[c][k] = 7.0F;
            }
    }

    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

// What a test's effect is made over.
struct VSTPlugShape
{
    CPluginTestFilter::Shape filter;
    double refreshRate = 50.0;
    // Zero or more makes Make install a product info with this category; a negative value keeps
    // the filter's own.
    std::int32_t category = -1;
    std::int32_t latency = 0;
    std::int32_t tail = 0;
    // Replaces the filter's channels when set.
    const Orvex::Audio::DSP::CProcessInfo* processInfo = nullptr;
    // The instance's GUI, taken over by the effect.
    Orvex::Audio::Plugin::IPluginGUI* gui = nullptr;
};

// A command that counts its runs.
struct CRunCounter : Orvex::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

class VSTPlugTest : public ::testing::Test, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    using Shape = VSTPlugShape;

    // A filter of the test's own I/O description.
    class CShapedFilter : public CPluginTestFilter
    {
    public:
        CShapedFilter(const CPluginTestFilter::Shape& shape, const Orvex::Audio::DSP::CProcessInfo* processInfo)
            : CPluginTestFilter(shape)
        {
            // Copied, so the caller's description needs to live only until Make returns.
            if (processInfo != nullptr)
                m_info = std::make_unique<Orvex::Audio::DSP::CProcessInfo>(*processInfo);
        }
        const Orvex::Audio::DSP::IProcessInfo* GetProcessInfo() const override
        {
            return m_info ? m_info.get() : CPluginTestFilter::GetProcessInfo();
        }
        const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            return product ? *product : CPluginTestFilter::GetProductInfo();
        }
        void SetProcessingSetup(double sampleRate, const Orvex::Audio::DSP::ProcessingSetup& setup) override
        {
            lastSetup = setup;
            CPluginTestFilter::SetProcessingSetup(sampleRate, setup);
        }

        Orvex::Audio::DSP::ProcessingSetup lastSetup;
        // When null, the base filter's product info is reported.
        std::unique_ptr<Orvex::Audio::DSP::CFilterProductInfo> product;
        // The tempo of the last block's transport; -1 without one.
        double lastTempo = -1.0;
        // When set, the latency turns between 0 and 64 every eighth block,
        // changed inside the block as a script changes it.
        bool latencySteps = false;
        std::int32_t blocks = 0;

    protected:
        void DoProcess(const Orvex::Audio::DSP::FilterProcessData& data) override
        {
            lastTempo = data.transport != nullptr ? data.transport->GetTempo() : -1.0;
            // The count rises before the division: blocks 1 to 7 give 0, 8 to 15 give 64, 16 to 23
            // give 0 again. Blocks run with the switch off are not counted.
            if (latencySteps)
                latency = ++blocks / 8 % 2 * 64;
            CPluginTestFilter::DoProcess(data);
        }

    private:
        std::unique_ptr<Orvex::Audio::DSP::CProcessInfo> m_info;
    };

    CVSTPlug& Make(const Shape& shape = Shape())
    {
        // The previous effect goes before its successor is built, so their host calls don't
        // interleave in the record.
        plug.reset();
        // Kept for every effect of the test: an effect built earlier may still live.
        if (!settings)
            settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        filter = new CShapedFilter(shape.filter, shape.processInfo);
        // Set before the effect is constructed, so that its constructor already finds these
        // values.
        filter->latency = shape.latency;
        filter->tail = shape.tail;
        if (shape.category >= 0)
            filter->product = std::make_unique<Orvex::Audio::DSP::CFilterProductInfo>(
                "Maker", "Long Product Name", "1.05", "(c)", "A test product", shape.category, "Short");
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.defaultOutputRefreshRate = shape.refreshRate;
        definition.gui = shape.gui;
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment;
        environment.settings = settings.get();
        environment.timers = &timers;
        // The callback has no context argument; it finds the recorder through
        // CRecordingHost::Current(), which the host member set when it was constructed.
        plug = std::make_unique<CVSTPlug>(&CRecordingHost::Callback, definition, environment);
        return *plug;
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F)
    {
        AEffect* effect = plug->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // The host's speaker arrangements: effSetSpeakerArrangement's answer.
    VstIntPtr Arrange(VstInt32 inputs, VstInt32 outputs, VstInt32 inputType = kSpeakerArrEmpty,
                      VstInt32 outputType = kSpeakerArrEmpty)
    {
        VstSpeakerArrangement in{};
        VstSpeakerArrangement out{};
        in.type = inputType;
        in.numChannels = inputs;
        out.type = outputType;
        out.numChannels = outputs;
        // VST 2 passes the input arrangement as an integer in value and the output one in ptr.
        // Both are locals, valid only during this call.
        return Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    }

    // Opened, at 48 kHz and `blockSize`, switched on.
    void Start(VstInt32 blockSize = 512)
    {
        Dispatch(effOpen);
        // Rate and block size are set while the effect is still off, and switching on comes last.
        // The rate travels in the float argument, the block size in value.
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0F);
        Dispatch(effSetBlockSize, 0, blockSize);
        Dispatch(effMainsChanged, 0, 1);
    }

    void Process(CHostBuffers& buffers, VstInt32 n)
    {
        AEffect* effect = plug->getAeffect();
        // Nothing here checks n against the buffers; it must not exceed the length they were made
        // with.
        effect->processReplacing(effect, buffers.inputs.data(), buffers.outputs.data(), n);
    }

    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        char text[256];
        // Filled with a non-zero byte so that the string ends only where the effect puts its
        // terminator; even an empty answer has to write one.
        std::memset(text, 'x', sizeof(text));
        Dispatch(opcode, index, 0, text);
        return text;
    }

    // Runs before any fixture member is destroyed, so calls made by the dying effect still reach
    // the host. A derived fixture that overrides this resets plug itself.
    void TearDown() override { plug.reset(); }

    CRecordingHost host;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    // Handed to the effect through the definition and never deleted here; use it only while that
    // effect lives.
    CShapedFilter* filter = nullptr;
    // Declared last and so destroyed first, ahead of the settings, timers and host it was built
    // with.
    std::unique_ptr<CVSTPlug> plug;
};

} // namespace VSTTesting
