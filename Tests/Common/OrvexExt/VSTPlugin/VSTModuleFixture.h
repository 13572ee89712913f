#pragma once

// HalvanePlayerVST.so as a VST 2 host loads it: a renamed copy beside an
// exported package, reached only through the module's entry point and the
// effect record (the host knows Vst2.h and nothing of the player).
#include "Common/OrvexExt/VSTPlugin/VSTRecordingHost.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Platform/OS/PluginModule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace VSTTesting
{

using Halvane::Testing::CPlayerPackageBuilder;
using Halvane::Testing::PlayerIdentity;

inline const std::string kVstScripts = HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts";
// Latency from its parameter (64 by default), a tail of 4800.
inline const std::string kProbeScript = HALVANE_TEST_DATA_DIR "/Players/probe.cxx";
// Latency from its parameter (0 by default), a tail of 4800.
inline const std::string kLatencyScript = HALVANE_TEST_DATA_DIR "/Players/latency.cxx";

// One loaded copy of the module; freed with the object.
class CLoadedVst
{
public:
    explicit CLoadedVst(const std::string& path) : module(Platform::OS::LoadPluginModule(path.c_str()))
    {
        EXPECT_NE(module, nullptr) << Platform::OS::GetLastErrorText();
        entry = reinterpret_cast<VstPluginMainProc>(Platform::OS::FindPluginSymbol(module, "VSTPluginMain"));
    }
    ~CLoadedVst()
    {
        if (module != nullptr)
        {
            EXPECT_TRUE(Platform::OS::FreePluginModule(module));
        }
    }
    CLoadedVst(const CLoadedVst&) = delete;
    CLoadedVst& operator=(const CLoadedVst&) = delete;

    void* module;
    VstPluginMainProc entry = nullptr;
};

// An effect made through the entry point; closed with the object.
class CEffect
{
public:
    CEffect(const CLoadedVst& loaded) : effect(loaded.entry != nullptr ? loaded.entry(&CRecordingHost::Callback) : nullptr)
    {
    }
    ~CEffect()
    {
        if (effect != nullptr)
        {
            EXPECT_EQ(1, Dispatch(effClose));
        }
    }
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F) const
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string Text(VstInt32 opcode, VstInt32 index = 0) const
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }
    // The index of the parameter of that name; -1 when none.
    VstInt32 Find(const std::string& name) const
    {
        for (VstInt32 i = 0; i < effect->numParams; ++i)
            if (Text(effGetParamName, i) == name)
                return i;
        return -1;
    }
    void Start(VstInt32 blockSize = 512) const
    {
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0F);
        Dispatch(effSetBlockSize, 0, blockSize);
        Dispatch(effMainsChanged, 0, 1);
    }
    void Process(std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, VstInt32 n) const
    {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (auto& channel : in)
            inputs.push_back(channel.data());
        for (auto& channel : out)
            outputs.push_back(channel.data());
        effect->processReplacing(effect, inputs.data(), outputs.data(), n);
    }

    AEffect* effect;
};

class VSTModuleTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // The gain package: 'HvGn', an effect at version 1.2.3, stereo and mono
    // configurations, script parameters only.
    CPlayerPackageBuilder Export(const std::string& name, const std::string& script = kVstScripts + "/gain.cxx",
                                 std::int32_t category = 0, bool meters = true)
    {
        CPlayerPackageBuilder builder(Temp() / name, name);
        builder.CopyModule(HALVANE_VST_PLAYER_MODULE);
        builder.CopyScript(script);
        PlayerIdentity identity;
        identity.name = name;
        identity.identifier = "HvGn";
        identity.category = category;
        PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record(identity);
        record.metadata.productInfo.SetVersion("1.2.3");
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        record.config.enableMeters = meters;
        Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
        Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo, &mono};
        record.config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(2, list, 0);
        EXPECT_TRUE(builder.WritePackage(record));
        return builder;
    }

public:
    // Blocks of a sine, offset per channel.
    static std::vector<std::vector<float>> Sine(int channels, int n)
    {
        std::vector<std::vector<float>> buffers(static_cast<std::size_t>(channels),
                                                std::vector<float>(static_cast<std::size_t>(n)));
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < n; ++k)
                buffers[c][k] = static_cast<float>(0.8 * std::sin(0.05 * k + c));
        return buffers;
    }

    // Polls the condition (a block or a query) until it holds; false after
    // ten seconds.
    template <typename TCondition>
    static bool WaitUntil(TCondition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    CRecordingHost host;
};

} // namespace VSTTesting
