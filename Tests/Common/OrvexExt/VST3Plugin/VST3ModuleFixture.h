#pragma once

// The bundle as a VST3 host loads it: renamed copies beside exported
// packages, driven by the test host over Vst3.h and the layer's helpers.
#include "Common/OrvexExt/VST3Plugin/VST3TestHost.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Platform/PluginFormats/Vst3EventList.h"
#include "Platform/PluginFormats/Vst3ParameterChanges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::VST3Plugin
{

namespace fs = std::filesystem;
namespace Vst = Steinberg::Vst;
using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::PlayerIdentity;

inline const std::string kModuleScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
inline const std::string kPlayerScripts = HALVANE_TEST_DATA_DIR "/Players";
constexpr double kModuleRate = 48000.0;
constexpr std::int32_t kModuleBlock = 512;

inline std::string Title(const Steinberg::char16* text)
{
    std::string out;
    for (std::size_t i = 0; text[i] != 0; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// Stereo buffers, one parameter list and one event list for blocks.
struct CModuleBlock
{
    CModuleBlock()
    {
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(kModuleBlock, 0.001F);
            out[c].assign(kModuleBlock, 0.0F);
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = inPointers;
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outPointers;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
    }

    Vst::ProcessData& Block(std::int32_t samples)
    {
        data.numSamples = samples;
        return data;
    }

    void AddPoint(Vst::ParamID id, std::int32_t offset, double value)
    {
        std::int32_t index = 0;
        Vst::IParamValueQueue* queue = changes.addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, index);
    }

    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[2] = {};
    float* outPointers[2] = {};
    Vst::AudioBusBuffers inputBus{};
    Vst::AudioBusBuffers outputBus{};
    Vst::ParameterChanges changes{16, 16};
    Vst::EventList events{16};
    Vst::ProcessData data{};
};

// The script loads in the background: blocks pass through until it runs.
// Runs `step` (which processes a block) until it answers true, for at most
// ten seconds.
inline bool UntilTheScriptRuns(const std::function<bool()>& step)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end)
    {
        if (step())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class VST3ModuleTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // An exported player named `name` in its own bundle, running `script`,
    // stereo and mono unless `audio` gives its I/O.
    CPlayerPackageBuilder Export(const std::string& name, const std::string& script,
                                 const PlayerIdentity& identity = {}, const std::string& version = "1.2.3",
                                 const Orvex::Audio::DSP::CProcessInfo* audio = nullptr)
    {
        const fs::path binary = Temp().Path() / (name + ".vst3") / "Contents" / "x86_64-linux";
        CPlayerPackageBuilder builder(binary, name);
        builder.CopyModule(HALVANE_VST3_PLAYER_MODULE);
        builder.CopyScript(script);
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(identity);
        record.metadata.productInfo.SetVersion(version.c_str());
        // The script's own parameters alone, no meters; stereo and mono.
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        record.config.enableMeters = false;
        const Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo, &mono};
        record.config.audioConfiguration =
            audio != nullptr ? *audio : Orvex::Audio::DSP::CProcessInfo(2, list, 0);
        EXPECT_TRUE(builder.WritePackage(record));
        return builder;
    }

    std::string Bundle(const std::string& name) const { return (Temp().Path() / (name + ".vst3")).string(); }

    // The usual host set-up, on the main thread: initialize, the handler,
    // stereo, 48 kHz and blocks of up to 512, active and processing.
    // initialized: the instance had its initialize calls already.
    void HostSetUp(CTestHostInstance& instance, Vst::IComponentHandler* handler, bool initialized = false)
    {
        main.Call([&] {
            if (!initialized)
            {
                EXPECT_EQ(Steinberg::kResultOk, instance.component->initialize(nullptr));
                instance.controller->initialize(nullptr);
            }
            instance.controller->setComponentHandler(handler);
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            Vst::SpeakerArrangement stereoOut = Vst::SpeakerArr::kStereo;
            instance.processor->setBusArrangements(&stereo, 1, &stereoOut, 1);
            instance.component->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
            instance.component->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
            Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kModuleBlock, kModuleRate};
            EXPECT_EQ(Steinberg::kResultOk, instance.processor->setupProcessing(setup));
            instance.component->setActive(1);
            instance.processor->setProcessing(1);
            return 0;
        });
    }

    void HostTearDown(CTestHostInstance& instance)
    {
        main.Poll(nullptr);
        main.Call([&] {
            instance.processor->setProcessing(0);
            instance.component->setActive(0);
            instance.controller->setComponentHandler(nullptr);
            instance.controller->terminate();
            instance.component->terminate();
            instance.Release();
            return 0;
        });
    }

    // The ID of the plug-in parameter with the title.
    static Vst::ParamID FindParam(Vst::IEditController& controller, const char* title)
    {
        for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            controller.getParameterInfo(i, info);
            if (Title(info.title) == title)
                return info.id;
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    }

    CTestHostMainThread main;
};

} // namespace OrvexTest::VST3Plugin
