#pragma once

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Core/TCommand.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3Processing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
class IStaticSettings;
struct PluginDefinition;
} // namespace Orvex::Audio::Plugin

namespace Orvex::Audio::DSP
{
class IBusInfo;
class IIOConfiguration;
} // namespace Orvex::Audio::DSP

namespace Orvex::System
{
class ITimerProvider;
}

namespace OrvexExt::VST3Plugin
{

class CVST3Controller;

// The player as a VST3 host sees it: the component and audio processor over
// one instance of the plug-in internals, handing out its edit controller
// through queryInterface. It also tells 3.7 hosts which parts of the process
// context it reads.
//
// Threads: process runs on the host's audio thread and neither allocates nor
// waits for a lock another thread holds (a block longer than the prepared
// maximum runs in slices of it). Every other call comes from the host's main
// thread; initialize makes the calling thread the instance's main thread, and
// each such call first runs the work posted to it. A timer on the internals'
// timer thread announces latency and title changes every 100 ms.
class CVST3Plug : public Steinberg::FObject,
                  public Steinberg::Vst::IComponent,
                  public Steinberg::Vst::IAudioProcessor,
                  public Steinberg::Vst::IProcessContextRequirements
{
public:
    // The largest block prepared, whatever the host announces.
    static constexpr std::int32_t kMaxBlockSize = 65536;
    // The largest state a host may hand setState.
    static constexpr std::int32_t kMaxStateSize = 256 * 1024 * 1024;
    static constexpr std::int32_t kRestartCheckMs = 100;
    static constexpr std::int32_t kMIDIInputCapacity = 2048;

    // One audio bus as the host sees it; the first six fields are the bus
    // information getBusInfo copies out.
    struct BusRecord
    {
        Steinberg::Vst::BusInfo info{};
        Steinberg::Vst::SpeakerArrangement arrangement = 0;
        bool hostActive = false;
    };

    // The definition's filter passes to the internals; its GUI is the
    // instance's, deleted with it. timers: where the
    // internals' timers and the restart check run (null: the internals'
    // shared message-loop thread). Starts with one reference.
    CVST3Plug(const Orvex::Audio::Plugin::PluginDefinition& definition,
              Orvex::Audio::Plugin::IStaticSettings& settings, Orvex::System::ITimerProvider* timers = nullptr);
    virtual ~CVST3Plug();
    CVST3Plug(const CVST3Plug&) = delete;
    CVST3Plug& operator=(const CVST3Plug&) = delete;

    // FUnknown: counted by FObject, whose last release deletes the object.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                             Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                                 Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    // The state chunk: a 32-bit little-endian length n, then n bytes of XML
    // text ending with a NUL.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                    Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements: what the transport reads.
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    CVST3Controller& GetController() { return *m_controller; }
    Orvex::Audio::Plugin::CAudioPluginInternalsBase& GetInternals() { return m_internals; }
    const std::vector<BusRecord>& GetInputBuses() const { return m_inputBuses; }
    const std::vector<BusRecord>& GetOutputBuses() const { return m_outputBuses; }
    const Orvex::Audio::DSP::ProcessingSetup& GetSetup() const { return m_setup; }
    // How many times a processing setup reached the internals.
    std::int32_t GetSetupHandOvers() const { return m_setupHandOvers; }
    // The restart check (the timer's tick; tests call it by hand).
    void CheckRestarts();
    // On the instance's main thread: runs what was posted to it, then sends
    // the host notifications that wait.
    void RunMainThreadWork();
    // The view the shared skin GUI was last opened through, or null: only it
    // may close the GUI or resize its frame. The host's UI thread only; the
    // pointer is never followed.
    const void* GetEditorOwner() const { return m_editorOwner; }
    void SetEditorOwner(const void* view) { m_editorOwner = view; }

private:
    // A configuration's bus count on one side: its busses, or one implicit
    // bus when it lists channels without busses.
    static std::int32_t BusCountOf(const Orvex::Audio::DSP::IIOConfiguration* config, bool outputs);
    static const Orvex::Audio::DSP::IBusInfo* BusAt(const Orvex::Audio::DSP::IIOConfiguration* config, bool outputs,
                                                    std::int32_t index);
    static std::int32_t BusChannelsOf(const Orvex::Audio::DSP::IIOConfiguration* config, bool outputs,
                                      std::int32_t index);
    // A configuration's view: the process info itself for index -1.
    const Orvex::Audio::DSP::IIOConfiguration* ConfigurationAt(std::int32_t index) const;
    std::int32_t ConfigurationCount() const;
    void FillBuses(const Orvex::Audio::DSP::IIOConfiguration* config, bool defaultActive);
    void ComputeChannelTotals();
    void ApplyProcessingSetup();
    void UpdateTailAndLatency();
    void RestartForLatency();
    void RestartForParamTitles();
    void ResizeStreams();
    void MarkLatency(std::int32_t latency);
    // One slice of a block: samples [offset, offset + count) of the host's
    // buffers, with the points and events that fall into it.
    void ProcessSlice(Steinberg::Vst::ProcessData& data, std::int32_t offset, std::int32_t count, bool last);
    void GatherParameterChanges(Steinberg::Vst::ProcessData& data, std::int32_t offset, std::int32_t count,
                                bool last);
    void GatherInputEvents(Steinberg::Vst::ProcessData& data, std::int32_t offset, std::int32_t count, bool last);
    // Most slices bring no MIDI: the list is left alone then.
    void ClearMIDIInput()
    {
        if (!m_midiInputFilled)
            return;
        m_midiInput.Clear();
        m_midiInputFilled = false;
    }
    // The bus layout of the configuration that blocks run with, per side
    // (inputs, outputs): its bus count and each bus's channels. Taken from
    // the configuration again only when a block finds another one (after a
    // setup), so that blocks make none of its virtual lookups; sized with the
    // bus records, which hold the most busses of any configuration.
    struct BlockBuses
    {
        const Orvex::Audio::DSP::IIOConfiguration* config = nullptr;
        bool known = false;
        std::int32_t count[2] = {0, 0};
        std::vector<std::int32_t> channels[2];
    };
    // Audio thread, inside a block; never allocates.
    const BlockBuses& BlockBusesOf(const Orvex::Audio::DSP::IIOConfiguration* config)
    {
        return m_blockBuses.known && m_blockBuses.config == config ? m_blockBuses : LookUpBlockBuses(config);
    }
    [[gnu::noinline]] const BlockBuses& LookUpBlockBuses(const Orvex::Audio::DSP::IIOConfiguration* config);
    // Answers, for the inputs, whether every one is silent (marked so by the
    // host, or no sample above the silence threshold).
    bool FillStreams(Steinberg::Vst::ProcessData& data, const BlockBuses& buses, std::int32_t offset,
                     std::int32_t count, bool outputs);
    // A stream slot without a host channel: a scratch output, or a silent
    // input. Seldom, so out of the block's code.
    [[gnu::cold]] [[gnu::noinline]] void FillMissingStream(std::int32_t slot, std::int32_t count, bool outputs);
    void SendOutputs(Orvex::Audio::MIDI::IMIDITarget& target, bool hostTakesOutputChanges, std::int32_t count);
    void PassThrough(Steinberg::Vst::ProcessData& data, std::int32_t offset, std::int32_t count);
    void ZeroExtraOutputs(Steinberg::Vst::ProcessData& data, const BlockBuses& buses, std::int32_t offset,
                          std::int32_t count);
    // Zeros and marks silent the channels of an output bus from `first` on.
    [[gnu::cold]] [[gnu::noinline]] static void ZeroBusChannels(Steinberg::Vst::AudioBusBuffers& bus,
                                                                Steinberg::int32 first, std::int32_t offset,
                                                                std::int32_t count);
    // Silence in every host output channel (a block that cannot run).
    static void SilenceOutputs(Steinberg::Vst::ProcessData& data);

    CVST3Controller* m_controller = nullptr;
    std::atomic<std::int32_t> m_tailSamples{0};
    std::atomic<std::int32_t> m_latencySamples{0};
    std::atomic<std::int32_t> m_latencyChanged{0};
    std::vector<BusRecord> m_inputBuses;
    std::vector<BusRecord> m_outputBuses;
    BlockBuses m_blockBuses;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_inputStreams;
    std::vector<Orvex::Audio::DSP::CAudioStream> m_outputStreams;
    std::vector<std::vector<float>> m_scratchOutputs;
    Orvex::Core::TCommand<CVST3Plug> m_updateTailAndLatency{this, &CVST3Plug::UpdateTailAndLatency};
    Orvex::Core::TCommand<CVST3Plug> m_checkRestarts{this, &CVST3Plug::CheckRestarts};
    Orvex::Core::TCommand<CVST3Plug> m_restartForLatency{this, &CVST3Plug::RestartForLatency};
    Orvex::Core::TCommand<CVST3Plug> m_restartForParamTitles{this, &CVST3Plug::RestartForParamTitles};
    Orvex::Core::TCommand<CVST3Plug> m_resizeStreams{this, &CVST3Plug::ResizeStreams};
    Orvex::Core::TCommand<CVST3Plug> m_drainCommand{this, &CVST3Plug::RunMainThreadWork};
    Orvex::Audio::Plugin::CAudioPluginInternalsBase m_internals;
    std::unique_ptr<Orvex::Audio::Plugin::IPluginGUI> m_gui;
    Orvex::System::ITimerProvider* m_timers = nullptr;
    double m_sampleRate = 0.0;
    Orvex::Audio::DSP::ProcessingSetup m_setup{true, -1, 2, -1, -1, -1};
    Orvex::Audio::DSP::ProcessingSetup m_appliedSetup{true, -1, 2, -1, -1, -1};
    double m_appliedSampleRate = 44100.0;
    std::int32_t m_symbolicSampleSize = Steinberg::Vst::kSample32;
    std::int32_t m_setupHandOvers = 0;
    Orvex::Audio::MIDI::CBufferMIDITarget m_midiInput{kMIDIInputCapacity};
    // Something went into m_midiInput since it was last cleared.
    bool m_midiInputFilled = true;
    Orvex::Audio::MIDI::CMIDIEvent m_scratchEvent;
    bool m_parameterEvents = false;
    bool m_active = false;
    // The zero sample that missing inputs read.
    float m_zeroSample = 0.0F;
    // A drain of the main thread's notifications is on its way there.
    std::atomic<bool> m_drainPosted{false};
    const void* m_editorOwner = nullptr;
};

} // namespace OrvexExt::VST3Plugin
