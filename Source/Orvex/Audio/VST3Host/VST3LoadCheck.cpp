#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/OS/PluginModule.h"

#include <memory>
#include <vector>

namespace Orvex::Audio::VST3Host
{

namespace
{

// The check's idle timer never runs: the check ends before it would.
class CVst3CheckTimers : public System::ITimerProvider
{
public:
    void StartTimer(std::int32_t, Core::ICommand*) override {}
    void StopTimer(Core::ICommand*, bool) override {}
};

class CVst3CheckStreams : public DSP::StreamVector
{
public:
    CVst3CheckStreams(std::int32_t count, std::int32_t length)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            m_buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            m_streams.push_back(std::make_unique<DSP::CAudioStream>(m_buffers.back().data(), length));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? m_streams[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::vector<float>> m_buffers;
    std::vector<std::unique_ptr<DSP::CAudioStream>> m_streams;
};

} // namespace

bool PassVST3LoadCheck(const char* path, const Steinberg::FUID& classID, bool listing)
{
    char text[33] = {};
    classID.toString(text);
    return VSTHost::PassPluginLoadCheck("vst3", path, text, listing);
}

std::string RunVST3LoadCheck(const char* path, const char* classIDText, bool listing)
{
    // The child makes the calls in process: it checks nothing again.
    VSTHost::SetVSTLoadCheckProgram("-");
    if (listing)
    {
        CVST3PluginAdapter::CVST3ShellIterator items(path);
        for (items.First(); !items.IsDone(); items.Next())
        {
        }
        return "ok";
    }
    Steinberg::FUID classID;
    if (classIDText == nullptr || !classID.fromString(classIDText))
        return "names no class";
    CVst3CheckTimers timers;
    std::unique_ptr<CVST3PluginAdapter> adapter(CVST3PluginAdapter::Create(path, classID, &timers));
    if (adapter == nullptr)
    {
        const char* reason = Platform::OS::GetLastErrorText();
        return reason != nullptr ? reason : "could not be loaded";
    }
    Plugin::IAudioProcessor* processor = adapter->GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 512;
    processor->Prepare(48000.0, setup);
    const DSP::IIOConfiguration& configuration = processor->GetIOConfiguration();
    CVst3CheckStreams inputs(configuration.GetInputs().GetCount(), 512);
    CVst3CheckStreams outputs(configuration.GetOutputs().GetCount(), 512);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 512;
    processor->Process(data);
    processor->Stop();
    Serialization::CMemDataObject state;
    adapter->SerializeTo(state);
    adapter->DeSerializeFrom(state);
    return "ok";
}

} // namespace Orvex::Audio::VST3Host
