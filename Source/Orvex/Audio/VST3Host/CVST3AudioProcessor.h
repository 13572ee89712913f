#pragma once

#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CMultiChannelDelay.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/VST3Host/CVST3HostParamsAdapter.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CLockableBool.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/CMessageLoopThread.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3EventList.h"
#include "Platform/PluginFormats/Vst3ParameterChanges.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// The processor of one hosted VST3 class: the I/O configurations its busses
// accept (probed once at construction), preparation, blocks with notes, MIDI
// controllers mapped to parameters, parameter changes and the process
// context, a bypass through the plug-in's own bypass parameter or a
// latency-compensated dry path, and an idle timer that keeps delivering
// parameter changes while the host does not call Process.
//
// Threads: Process on the audio thread (no allocation, no waiting: while
// another thread holds the run lock the block is silent). The MIDI controller
// table is built off the audio thread (Prepare, RefreshMidiMapping) and
// swapped in under the run lock. Prepare, Start, Stop, SetBypass and
// Shutdown on the owner's thread; the idle timer on its timer provider's
// thread (by default the message-loop thread that all VST3 processors share).
class CVST3AudioProcessor : public Plugin::IAudioProcessor
{
public:
    static constexpr std::int32_t kMaxEvents = 2048;
    static constexpr std::int32_t kDefaultBlockSize = 1024;
    static constexpr std::int32_t kIdlePeriodMs = 150;
    // Idle ticks without a call after which the host counts as stopped.
    static constexpr std::int32_t kIdleTicksToStop = 10;
    static constexpr std::int32_t kMidiChannels = 16;
    static constexpr std::int32_t kMidiControllers = 130;

    // One bus per audio bus of the plug-in, inputs first: active flag and arrangement.
    struct SBusState
    {
        std::vector<std::uint8_t> active;
        std::vector<Steinberg::Vst::SpeakerArrangement> arrangements;
    };

    // timerProvider null: the shared message-loop thread runs the idle timer.
    CVST3AudioProcessor(Steinberg::Vst::IAudioProcessor* processor, Steinberg::Vst::IComponent* component,
                        Steinberg::Vst::IEditController* controller, System::ITimerProvider* timerProvider = nullptr);
    ~CVST3AudioProcessor() override;
    CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
    CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_processInfo; }
    const DSP::IIOConfiguration& GetIOConfiguration() const override;
    std::int32_t GetTailSize() const override;
    std::int32_t GetLatency() const override;
    void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
    void Start() override;
    void Process(const DSP::FilterProcessData& data) override;
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void Stop() override;
    void SetBypass(bool bypassed) override;
    bool IsBypassed() const override { return m_bypassed.load(std::memory_order_acquire); }
    Core::IEventProvider* GetBypassChangedEvent() override { return &m_bypassChanged; }
    Containers::IVector<DataModel::ICaptureParam>& GetParameters() override { return m_parameters; }
    const Containers::IConstVector<DataModel::ICaptureParam>& GetConstParameters() const override
    {
        return m_parameters;
    }
    void SetParameter(std::int32_t index, double value) override;

    // Stops the idle timer, disconnects the parameters and releases the plug-in.
    void Shutdown();
    // Reads the controller's MIDI controller assignments and program-change
    // parameters again (restartComponent with kMidiCCAssignmentChanged).
    void RefreshMidiMapping();
    // The idle timer's work, for a provider the caller drives.
    void OnIdleTimer();

    CVST3HostParamsAdapter& GetParamsAdapter() { return m_parameters; }
    const std::vector<SBusState>& GetBusStates() const { return m_busStates; }
    std::int32_t GetBypassParamIndex() const { return m_bypassParamIndex; }
    std::int32_t GetInputBusCount() const { return m_inputBusCount; }
    std::int32_t GetOutputBusCount() const { return m_outputBusCount; }
    // Empty after a successful Prepare; the reason it failed otherwise.
    const std::string& GetLastErrorText() const { return m_lastError; }
    bool IsRunning();

private:
    struct SMidiTables;
    struct SBusBuffers
    {
        std::vector<Steinberg::Vst::AudioBusBuffers> busses;
        std::vector<Steinberg::Vst::AudioBusBuffers> emptyBusses;
        std::vector<std::vector<float*>> channels;
        std::vector<std::vector<float*>> emptyChannels;
        std::int32_t channelsCount = 0;
    };

    void BuildConfigurations();
    void AddProbedConfigurations(const std::vector<Steinberg::Vst::SpeakerArrangement>& inputs,
                                 const std::vector<Steinberg::Vst::SpeakerArrangement>& outputs, std::int32_t usedIn,
                                 std::int32_t usedOut, std::vector<DSP::CIOConfiguration>& configurations);
    DSP::CIOConfiguration MakeConfiguration(std::int32_t usedIn, std::int32_t usedOut) const;
    void ActivateBusses(Steinberg::Vst::BusDirection direction, const SBusState& state, std::int32_t limit,
                        SBusBuffers& buffers);
    void ReadBypass();
    bool CollectParameterChanges();
    void FillProcessContext(const DSP::FilterProcessData* data);
    void AdvanceProcessContext(std::int32_t samples);
    void FlushChangesWithoutAudio();
    void RunChunks(const DSP::FilterProcessData& data);
    void QueueMidiInput(const DSP::FilterProcessData& data, std::int32_t from, std::int32_t to);
    void ProcessDry(const DSP::FilterProcessData& data);
    void SilenceOutputs(const DSP::FilterProcessData& data);
    std::unique_ptr<SMidiTables> BuildMidiTables() const;

    CVST3HostParamsAdapter m_parameters;
    DSP::CProcessInfo m_processInfo;
    std::int32_t m_currentConfiguration = -1;
    Steinberg::Vst::IAudioProcessor* m_vstProcessor;
    Steinberg::Vst::IEditController* m_controller;
    Steinberg::Vst::IComponent* m_component;
    Steinberg::Vst::IMidiMapping* m_midiMapping = nullptr;
    Steinberg::Vst::EventList m_inputEvents{kMaxEvents};
    Steinberg::Vst::EventList m_outputEvents{kMaxEvents};
    Steinberg::Vst::ParameterChanges m_inputChanges;
    Steinberg::Vst::ParameterChanges m_outputChanges;
    SBusBuffers m_inputs;
    SBusBuffers m_outputs;
    std::int32_t m_inputBusCount = 0;
    std::int32_t m_outputBusCount = 0;
    std::int32_t m_eventInputBusCount = 0;
    std::int32_t m_eventOutputBusCount = 0;
    std::vector<SBusState> m_busStates;
    std::int32_t m_bypassParamIndex = -1;
    double m_sampleRate = 44100.0;
    DSP::CMultiChannelDelay m_dryPath;
    std::int32_t m_dryCapacity = 0;
    std::vector<std::vector<float>> m_internalStreams;
    std::int32_t m_maxBlockSize = 0;
    bool m_processing = false;
    std::atomic<bool> m_bypassed{false};
    System::CMTEventProvider m_bypassChanged;
    std::atomic<bool> m_settingBypass{false};
    Core::TCommand<CVST3AudioProcessor> m_bypassCommand{this, &CVST3AudioProcessor::ReadBypass};
    std::vector<double> m_lastSentValues;
    std::unique_ptr<SMidiTables> m_midiTables;
    Steinberg::Vst::ProcessContext m_context{};
    Steinberg::Vst::ProcessData m_processData{};
    std::vector<Steinberg::Vst::Sample32*> m_inputPointers;
    std::vector<Steinberg::Vst::Sample32*> m_outputPointers;

    Core::TSingletonInstance<System::CMessageLoopThread, CVST3AudioProcessor, System::CCriticalSection> m_messageLoop;
    System::ITimerProvider* m_timerProvider = nullptr;
    Core::TCommand<CVST3AudioProcessor> m_idleTimerCommand{this, &CVST3AudioProcessor::OnIdleTimer};
    // m_flag: the host is calling (set by Prepare and Process, cleared by the idle timer).
    System::CLockableBool m_runLock{false};
    std::atomic<bool> m_ticked{false};
    std::int32_t m_idleTicks = 0;
    std::atomic<bool> m_prepared{false};
    bool m_shutDown = false;
    std::string m_lastError;
};

} // namespace Orvex::Audio::VST3Host
