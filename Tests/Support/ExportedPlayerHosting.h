// A player the export wrote, loaded by our own hosts as a real host drives
// it: the VST 2 module through the VST 2 plug-in adapter, the VST3 bundle's
// first class through the VST3 plug-in adapter, prepared for stereo, and a
// stereo block played through it.
#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/System/ITimerProvider.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace HalvaneTests::ExportedPlayers
{

inline constexpr std::int32_t kStereoBlock = 256;

// Whether the hosts check a module in a child process before loading it
// (their default) or load it in process at once.
inline void SkipTheLoadCheck(bool skip)
{
    Orvex::Audio::VSTHost::SetVSTLoadCheckProgram(skip ? "-" : "");
}

// The VST 2 module's plug-in; null when it does not load.
inline Orvex::Audio::Plugin::IAudioPlugin* LoadVST2(const std::string& path)
{
    return Orvex::Audio::VSTHost::CreateVSTPluginAdapter(path.c_str(), 0);
}

// The VST3 bundle's first class; null when it lists none or does not load.
inline Orvex::Audio::Plugin::IAudioPlugin* LoadVST3(const std::string& path, Orvex::System::ITimerProvider& timers)
{
    using Orvex::Audio::VST3Host::CVST3PluginAdapter;
    CVST3PluginAdapter::CVST3ShellIterator classes(path.c_str());
    classes.First();
    if (classes.IsDone())
        return nullptr;
    const Steinberg::FUID classID = Steinberg::FUID::fromTUID(classes.classInfo.cid);
    classes.SetDone();
    return CVST3PluginAdapter::Create(path.c_str(), classID, &timers);
}

// Prepared for stereo at the rate, as a host with a stereo track asks, and
// started.
inline void StartStereo(Orvex::Audio::Plugin::IAudioPlugin& plugin, double rate)
{
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = kStereoBlock;
    setup.inputsCount = 2;
    setup.outputsCount = 2;
    plugin.GetProcessor()->Prepare(rate, setup);
    plugin.GetProcessor()->Start();
}

inline float StereoSample(std::int32_t channel, std::int32_t k)
{
    return static_cast<float>(0.5 * std::sin(0.05 * k + channel));
}

// One stereo block through the plug-in (outputs start away from zero):
// whether output k is input k times the gain on both channels.
inline bool PlaysStereoGain(Orvex::Audio::Plugin::IAudioPlugin& plugin, double gain)
{
    namespace DSP = Orvex::Audio::DSP;
    std::vector<std::vector<float>> buffers(4, std::vector<float>(static_cast<std::size_t>(kStereoBlock), 0.3F));
    std::vector<DSP::CAudioStream> streams;
    for (std::int32_t c = 0; c < 4; ++c)
    {
        for (std::int32_t k = 0; c < 2 && k < kStereoBlock; ++k)
            buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = StereoSample(c, k);
        streams.emplace_back(buffers[static_cast<std::size_t>(c)].data(), kStereoBlock);
    }
    DSP::CAudioStreams inputs(2, streams.data());
    DSP::CAudioStreams outputs(2, streams.data() + 2);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = kStereoBlock;
    plugin.GetProcessor()->Process(data);
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t k = 0; k < kStereoBlock; ++k)
            if (std::abs(buffers[static_cast<std::size_t>(c + 2)][static_cast<std::size_t>(k)] -
                         gain * StereoSample(c, k)) > 1e-5)
                return false;
    return true;
}

// The index of the parameter of that name; -1 without one.
inline std::int32_t FindParam(Orvex::Audio::Plugin::IAudioPlugin& plugin, const char* name)
{
    auto& parameters = plugin.GetProcessor()->GetParameters();
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        if (std::strcmp(parameters.GetAt(i)->GetInfo().GetName(), name) == 0)
            return i;
    return -1;
}

} // namespace HalvaneTests::ExportedPlayers
