// The VST 2 player over the gain package in the cases both players' editors
// run on X11: the host hands its X window to effEditOpen (after asking the
// size, as hosts do) and hears of edits through its callback.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTRecordingHost.h"
#include "Support/PlayerEditorX11Cases.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

namespace PlayerEditorsTest
{
namespace
{

class CVST2Host : public CHostedPlayer
{
public:
    ~CVST2Host() override { m_plug.reset(); }

    void Make(T::CRenamablePlayer* player, Orvex::Audio::Plugin::IPluginGUI* gui,
              Orvex::Audio::Plugin::IStaticSettings& settings) override
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = player;
        definition.gui = gui;
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment;
        environment.settings = &settings;
        environment.timers = &m_timers;
        m_plug = std::make_unique<OrvexExt::VSTPlugin::CVSTPlug>(&VSTTesting::CRecordingHost::Callback, definition,
                                                                 environment);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0F);
        Dispatch(effSetBlockSize, 0, kBlock);
        Dispatch(effMainsChanged, 0, 1);
        for (VstInt32 index = 0; index < m_plug->getAeffect()->numParams && m_gain < 0; ++index)
        {
            char name[256] = {};
            Dispatch(effGetParamName, index, 0, name);
            if (std::string(name) == "Gain")
                m_gain = index;
        }
        EXPECT_GE(m_gain, 0);
    }
    bool Open(unsigned long window) override
    {
        // As hosts do: the size first.
        ERect* rect = nullptr;
        Dispatch(effEditGetRect, 0, 0, &rect);
        return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) == 1;
    }
    void Close() override { Dispatch(effEditClose); }
    void Process(Channels& in, Channels& out) override
    {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (int c = 0; c < kChannels; ++c)
        {
            inputs.push_back(in[c].data());
            outputs.push_back(out[c].data());
        }
        AEffect* effect = m_plug->getAeffect();
        effect->processReplacing(effect, inputs.data(), outputs.data(), kBlock);
    }
    std::vector<HostEdit> GainEdits() override
    {
        std::vector<HostEdit> edits;
        for (const VSTTesting::HostCall& call : m_host.All())
        {
            if (call.index != m_gain)
                continue;
            if (call.opcode == audioMasterBeginEdit)
                edits.push_back(HostEdit{HostEdit::kBegin, 0.0, call.thread});
            else if (call.opcode == audioMasterAutomate)
                edits.push_back(HostEdit{HostEdit::kValue, call.opt, call.thread});
            else if (call.opcode == audioMasterEndEdit)
                edits.push_back(HostEdit{HostEdit::kEnd, 0.0, call.thread});
        }
        return edits;
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F)
    {
        AEffect* effect = m_plug->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    VSTTesting::CRecordingHost m_host;
    OrvexTest::CManualTimerProvider m_timers;
    std::unique_ptr<OrvexExt::VSTPlugin::CVSTPlug> m_plug;
    VstInt32 m_gain = -1;
};

INSTANTIATE_TEST_SUITE_P(VST2, PlayerEditorOnX11,
                         ::testing::Values(PlayerFormat{"VST2", [] { return std::unique_ptr<CHostedPlayer>(new CVST2Host); }}),
                         FormatName);

} // namespace
} // namespace PlayerEditorsTest
