// The VST3 test bundle (and its variants) hosted through the VST3 host, with
// the test holding the bundle's shared object so that its call log can be
// read, an idle timer ticked by hand, block buffers and a transport.
#pragma once

#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Platform/PluginFormats/TestModule.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace OrvexTest
{

// The test bundle's audio class.
constexpr Steinberg::FUID kVst3TestProcessorCID{0x48616C76, 0x54657374, 0x56535433, 0x50726F63};
constexpr Steinberg::Vst::ParamID kVst3TestGainID = 100;

inline std::string Vst3TestBundlePath(const char* variant = nullptr)
{
    if (variant == nullptr)
        return HALVANE_TEST_VST3_BUNDLE;
    return std::string(HALVANE_VST3HOSTTEST_DIR) + "/" + variant + ".vst3";
}

inline std::string Vst3TestObjectPath(const char* variant = nullptr)
{
    const std::string name = variant != nullptr ? variant : "HalvaneTestVST3";
    return Vst3TestBundlePath(variant) + "/Contents/x86_64-linux/" + name + ".so";
}

// One block of 64 samples, two channels in and out.
struct CVst3TestBlock
{
    CVst3TestBlock()
    {
        data.inputs = &inputs;
        data.outputs = &outputs;
        data.samplesCount = 64;
    }
    CVst3TestBlock(const CVst3TestBlock&) = delete;
    CVst3TestBlock& operator=(const CVst3TestBlock&) = delete;

    CVstTestStreams inputs{2, 64};
    CVstTestStreams outputs{2, 64};
    Orvex::Audio::DSP::FilterProcessData data;
};

// Sets a parameter through the controller and runs one block, so that the
// component (whose state is what is saved) takes the value.
inline void SetVst3ParameterThroughABlock(Orvex::Audio::VST3Host::CVST3PluginAdapter& adapter,
                                          Steinberg::Vst::ParamID id, double value)
{
    adapter.GetVST3Processor().GetParamsAdapter().Find(id)->SetValue(value);
    adapter.GetVST3Processor().Prepare(44100.0, MakeVstSetup(64));
    CVst3TestBlock block;
    adapter.GetProcessor()->Process(block.data);
}

class VST3HostFixture : public testing::Test
{
protected:
    explicit VST3HostFixture(const char* variant = nullptr)
        : m_path(Vst3TestBundlePath(variant)), m_module(Vst3TestObjectPath(variant).c_str())
    {
    }

    void SetUp() override
    {
        ASSERT_NE(m_module.GetHandle(), nullptr) << m_module.GetError();
        m_module.ClearLog();
    }

    std::unique_ptr<Orvex::Audio::VST3Host::CVST3PluginAdapter> Create()
    {
        return std::unique_ptr<Orvex::Audio::VST3Host::CVST3PluginAdapter>(
            Orvex::Audio::VST3Host::CVST3PluginAdapter::Create(m_path.c_str(), kVst3TestProcessorCID, &m_timers));
    }

    const CTestModule& Module() const { return m_module; }
    const std::string& Path() const { return m_path; }
    CManualTimerProvider& Timers() { return m_timers; }

private:
    std::string m_path;
    CTestModule m_module;
    CManualTimerProvider m_timers;
};

} // namespace OrvexTest
