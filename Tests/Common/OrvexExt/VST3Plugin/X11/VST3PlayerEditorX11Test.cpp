// The VST3 player over the gain package in the cases both players' editors
// run on X11: the view inside our own host's editor adapter, its frame and
// run loop; the host hears of edits through its component handler and hands
// the values back to the processor with the next block.
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Support/PlayerEditorX11Cases.h"

#include <gtest/gtest.h>

namespace PlayerEditorsTest
{
namespace
{

namespace Vst = Steinberg::Vst;

// Make builds and starts the player, Open and Close handle its editor, and Process runs one block.
// The controller reports edits to m_handler, GainEdits reads them back, and Process sends the
// newest value on, which closes the loop from editor to processor.
class CVST3Host : public CHostedPlayer
{
public:
    ~CVST3Host() override
    {
        // Takes things down in reverse: the editor before its controller, then the handler is
        // detached, processing stops before the component goes inactive, and the plug is released.
        // m_handler exists even if Make never ran, so its release stands outside the check.
        if (m_adapter != nullptr)
            Close();
        if (m_plug != nullptr)
        {
            m_plug->GetController().setComponentHandler(nullptr);
            m_plug->setProcessing(0);
            m_plug->setActive(0);
            m_plug->release();
        }
        m_handler->release();
    }

    void Make(T::CRenamablePlayer* player, Orvex::Audio::Plugin::IPluginGUI* gui,
              Orvex::Audio::Plugin::IStaticSettings& settings) override
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = player;
        definition.gui = gui;
        m_plug = new OrvexExt::VST3Plugin::CVST3Plug(definition, settings, &m_timers);
        m_plug->initialize(nullptr);
        OrvexExt::VST3Plugin::CVST3Controller& controller = m_plug->GetController();
        controller.setComponentHandler(m_handler);
        // Finds the gain's ID by its title and stops at the first match. m_gainFound is needed
        // because 0, the initial m_gain, is also a valid ID.
        for (Steinberg::int32 index = 0; index < controller.getParameterCount() && !m_gainFound; ++index)
        {
            Vst::ParameterInfo info{};
            controller.getParameterInfo(index, info);
            if (OrvexTest::VST3Plugin::Text128(info.title) == "Gain")
            {
                m_gain = info.id;
                m_gainFound = true;
            }
        }
        EXPECT_TRUE(m_gainFound);
        m_plug->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
        m_plug->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
        EXPECT_EQ(Steinberg::kResultOk, m_plug->setupProcessing(setup));
        m_plug->setActive(1);
        m_plug->setProcessing(1);
    }
    bool Open(unsigned long window) override
    {
        Steinberg::IPlugView* view = m_plug->GetController().createView(Vst::ViewType::kEditor);
        if (view == nullptr)
            return false;
        // The adapter holds its own reference, so ours can go at once. If its Open fails,
        // m_adapter stays set and the destructor still closes it.
        m_adapter = new Orvex::Audio::VST3Host::CVST3EditorAdapter(view);
        view->release();
        return m_adapter->Open(static_cast<std::uintptr_t>(window), 0, 0);
    }
    void Close() override
    {
        m_adapter->Close();
        m_adapter->Detach();
        m_adapter->release();
        // Null again, so the destructor does not close the editor a second time.
        m_adapter = nullptr;
    }
    void Process(Channels& in, Channels& out) override
    {
        // Copies into the existing buffers as long as in has kChannels channels of kBlock samples;
        // another shape could move the storage and leave the block's pointers stale.
        m_block.in = in;
        m_block.ClearLists();
        // A host hands the values it was told back to the processor.
        const std::vector<HostEdit> edits = GainEdits();
        // Searches back from the newest edit: after begin, 0.2, 0.5, end it passes over the end
        // and sends 0.5 at sample 0. The handler is not cleared, so later blocks send the same
        // value again.
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
            if (edit->kind == HostEdit::kValue)
            {
                m_block.AddPoint(m_gain, 0, edit->value);
                break;
            }
        EXPECT_EQ(Steinberg::kResultOk, m_plug->process(m_block.Block(kBlock)));
        out = m_block.out;
    }
    std::vector<HostEdit> GainEdits() override
    {
        std::vector<HostEdit> edits;
        for (const auto& call : m_handler->Calls())
        {
            // restart and dirty are recorded with ID 0, which may equal m_gain, so the names below
            // keep them out.
            if (call.id != m_gain)
                continue;
            if (call.name == "begin")
                edits.push_back(HostEdit{HostEdit::kBegin, 0.0, call.thread});
            else if (call.name == "perform")
                edits.push_back(HostEdit{HostEdit::kValue, call.value, call.thread});
            else if (call.name == "end")
                edits.push_back(HostEdit{HostEdit::kEnd, 0.0, call.thread});
        }
        return edits;
    }

private:
    OrvexTest::CManualTimerProvider m_timers;
    OrvexTest::VST3Plugin::CRecordingHandler* m_handler = new OrvexTest::VST3Plugin::CRecordingHandler;
    OrvexExt::VST3Plugin::CVST3Plug* m_plug = nullptr;
    Orvex::Audio::VST3Host::CVST3EditorAdapter* m_adapter = nullptr;
    // CHostBlock keeps its pointers into its own buffers.
    OrvexTest::VST3Plugin::CHostBlock m_block{kBlock, kChannels, kChannels};
    Vst::ParamID m_gain = 0;
    bool m_gainFound = false;
};

// Runs the shared PlayerEditorOnX11 cases against this host; each call of the factory makes a new
// one, so no edits carry over.
INSTANTIATE_TEST_SUITE_P(VST3, PlayerEditorOnX11,
                         ::testing::Values(PlayerFormat{"VST3", [] { return std::unique_ptr<CHostedPlayer>(new CVST3Host); }}),
                         FormatName);

} // namespace
} // namespace PlayerEditorsTest
