#pragma once

#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameter.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Containers/IConstVector.h"
#include "Platform/PluginFormats/Aax.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::DSP
{
class IIOConfiguration;
}
namespace Orvex::Audio::Plugin
{
class CAudioPluginInternalsBase;
}

namespace OrvexExt::AAXPlugin
{


// The most MIDI events one render call keeps for the filter.
constexpr std::int32_t kMaxBlockEvents = 2048;
// The longest slice the filter runs: longer calls run in slices.
constexpr std::int32_t kMaxRenderSlice = 1024;

// A fixed-capacity list of MIDI events made once: adding and clearing never
// allocate.
class CAAXMIDIEventList : public Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>
{
public:
    explicit CAAXMIDIEventList(std::int32_t capacity) : m_events(static_cast<std::size_t>(capacity)) {}
    std::int32_t GetCount() const override { return m_count; }
    const Orvex::Audio::MIDI::IConstMIDIEvent* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < m_count ? &m_events[static_cast<std::size_t>(index)] : nullptr;
    }
    const Orvex::Audio::MIDI::CMIDIEvent& operator[](std::int32_t index) const
    {
        return m_events[static_cast<std::size_t>(index)];
    }
    // False, dropping the event, when full.
    bool Add(const Orvex::Audio::MIDI::CMIDIEvent& event);
    void Clear() { m_count = 0; }

private:
    std::vector<Orvex::Audio::MIDI::CMIDIEvent> m_events;
    std::int32_t m_count = 0;
};

// The filter's MIDI output: each event posted to the host's node.
class CAAXMIDITarget : public Orvex::Audio::MIDI::IMIDITarget
{
public:
    explicit CAAXMIDITarget(AAX_IMIDINode* node) : m_node(node) {}
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override;
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    AAX_IMIDINode* m_node;
};

// The render state of one instance: the host's buffers as the filter's
// streams, its MIDI into the internals, one block of the internals' bypass
// manager per slice, MIDI and output values back, latency changes reported.
// Everything a render call uses is made in Prepare: render calls allocate
// nothing.
class CAAXPluginAlgo : public IAAXOutputAutomation
{
public:
    CAAXPluginAlgo(Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals, CAAXPluginConstParamsAdapter& outputs);
    ~CAAXPluginAlgo();
    CAAXPluginAlgo(const CAAXPluginAlgo&) = delete;
    CAAXPluginAlgo& operator=(const CAAXPluginAlgo&) = delete;

    void SetChannelCounts(std::int32_t hostInputs, std::int32_t hostOutputs);
    void Prepare(double sampleRate, AAX_IController* controller, const AAX_ITransport* transport);
    void RenderInstance(const AAX_SPlayerRenderContext& context);
    // The filter's output values into the output adapters (automated ones
    // as automation when useSettings), their MIDI controller messages to the
    // node.
    void RefreshOutputs(AAX_IMIDINode* node, bool useSettings);
    // The output-refresh command's routine: every output value, quietly.
    void CopyOutputValues();

    std::int32_t GetChosenConfiguration() const { return m_chosen; }
    std::int32_t GetInputTotal() const { return m_inputTotal; }
    std::int32_t GetOutputTotal() const { return m_outputTotal; }
    bool HasSideChain() const { return m_sideChain; }
    std::int32_t GetReportedLatency() const { return m_lastLatency; }
    // Inside RefreshOutputs with settings: the outputs whose settings ask
    // for automation.
    bool IsOutputAutomated(std::int32_t index) const override;

private:
    void RunSlice(float* const* inputs, float* const* outputs, std::int32_t sideIndex, std::int32_t offset,
                  std::int32_t n, const CAAXMIDIEventList& midi, AAX_IMIDINode* midiOut);
    void FlushOutputs(AAX_IMIDINode* node);
    // Host outputs from `written` on, which the filter does not write: zeros,
    // or the inputs when the filter has no outputs. Seldom needed, so kept
    // out of the block's code.
    [[gnu::cold]] [[gnu::noinline]] void FillUnusedOutputs(float* const* inputs, float* const* outputs,
                                                           std::int32_t offset, std::int32_t n, std::int32_t written);
    void ReportLatency();

    Orvex::Audio::Plugin::CAudioPluginInternalsBase& m_internals;
    CAAXPluginConstParamsAdapter& m_outputs;
    std::int32_t m_hostInputs = 0;
    std::int32_t m_hostOutputs = 0;
    std::int32_t m_usableOutputs = 0;
    bool m_sideChain = false;
    // The main and side-chain channels of the configuration that slices run
    // with (the main ones before they are held to the streams), taken from it
    // again only when a slice finds another configuration (after a setup):
    // its busses are virtual lookups over scattered objects. Audio thread.
    struct InputSplit
    {
        const Orvex::Audio::DSP::IIOConfiguration* configuration = nullptr;
        bool known = false;
        bool busses = false;
        std::int32_t main = 0;
        std::int32_t side = 0;
    };
    InputSplit m_inputSplit;
    std::int32_t m_chosen = -1;
    std::int32_t m_inputTotal = 0;
    std::int32_t m_outputTotal = 0;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_inputStreams;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_outputStreams;
    std::vector<std::vector<float>> m_scratch;
    double m_sampleRate = 0.0;
    Orvex::Audio::MIDI::CMIDIEvent m_scratchEvent;
    CAAXMIDIEventList m_midi{kMaxBlockEvents};
    CAAXMIDIEventList m_sliceMidi{kMaxBlockEvents};
    AAX_IController* m_controller = nullptr;
    const AAX_ITransport* m_transport = nullptr;
    std::int32_t m_lastLatency = 0;
    float m_zero = 0.0F;
    std::atomic<bool> m_useSettings{false};
};

// The native process procedure of every component: each context whose
// instance field carries a render state renders it.
void RenderAudio(AAX_SPlayerRenderContext* const first[], const void* end);

} // namespace OrvexExt::AAXPlugin
