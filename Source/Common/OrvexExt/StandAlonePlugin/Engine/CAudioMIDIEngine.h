#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CEngineControl.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/CProcessorAudioIOCallback.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/IMIDICallback.h"
#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::IO
{
class IAudioDevice;
class IAudioSession;
class IAudioSubSystem;
} // namespace Orvex::Audio::IO

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace OrvexExt::StandAlonePlugin
{

// The standalone program's audio/MIDI engine: keeps the user's device choice
// (driver type, devices, rate, block size, I/O configuration, channel maps,
// MIDI inputs and outputs), opens the audio session and the MIDI sessions,
// drives the processor through its audio callback, and owns the transport
// with a MIDI tap tempo. Settings are stored with Serialize / DeSerialize.
//
// Until a rate is chosen (by the settings file or SetSampleRate), Open takes
// the rate the devices run at: a JACK server's own, else the nearest of the
// usual rates they accept. An engine whose session does not open or start
// says why (GetStatusText).
//
// Every operation belongs to the GUI thread, except OnMIDIInput (the audio
// thread, through the callback). Block sizes are kept from kMinBlockSize to
// kMaxBlockSize and rates from kMinSampleRate to kMaxSampleRate (non-finite
// rates become the default): a 0 would silence the engine and a huge value
// would size its buffers.
class CAudioMIDIEngine : public virtual IMIDICallback
{
public:
    enum EMIDIMode : std::int32_t
    {
        kMIDINone = 0,
        kMIDIAll = 1,
        kMIDIList = 2
    };
    static constexpr std::int32_t kMinBlockSize = 16;
    static constexpr std::int32_t kMaxBlockSize = 4096;
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 768000.0;
    static constexpr std::int32_t kDefaultBlockSize = 256;
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr std::int32_t kMIDISessionEvents = 1024;

    // Initialises the process-wide audio and MIDI systems, installs the
    // network audio session maker and picks the default driver type.
    CAudioMIDIEngine();
    ~CAudioMIDIEngine() override;
    CAudioMIDIEngine(const CAudioMIDIEngine&) = delete;
    CAudioMIDIEngine& operator=(const CAudioMIDIEngine&) = delete;

    static std::int32_t ClampBlockSize(std::int32_t blockSize);
    static double ClampSampleRate(double sampleRate);

    // GUI thread. A change through the setting's setters or its stored form
    // reaches the audio thread at once; values copied into it (which raise
    // no event) at the next Open.
    virtual Orvex::Audio::Plugin::CMIDIActionTriggerSetting& GetTapTempoSetting() { return m_tapTempoSetting; }

    // Lifecycle. SetProcessor only while closed or stopped.
    void SetProcessor(Orvex::Audio::Plugin::IAudioProcessor* processor);
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() const { return m_processor; }
    void Open();
    void Close();
    void Start();
    void Stop();
    void OpenMIDISessions();
    void CloseMIDISessions();

    // The settings file's values (audio-midi-setup.xml). Reading closes the
    // engine and reopens and restarts it as it was.
    // Resolves the selected devices to write their own settings.
    bool Serialize(Orvex::Serialization::IWriteDataStream& stream);
    bool DeSerialize(const Orvex::Serialization::IReadDataStream& stream);

    // Resolution of the stored choice (index, else name: exact, then the
    // first containing it; for devices only among those with channels that
    // way, else the driver type's default device).
    Orvex::Audio::IO::IAudioSubSystem* GetSubSystem();
    const Orvex::Audio::IO::IAudioDevice* GetInputDevice();
    const Orvex::Audio::IO::IAudioDevice* GetOutputDevice();
    const Orvex::Audio::DSP::IProcessInfo& GetProcessInfo() const;
    const Orvex::Audio::DSP::IIOConfiguration& GetCurrentIOConfiguration() const;

    std::int32_t GetConfigIndex() const { return m_configIndex; }
    std::int32_t GetSubSystemIndex() const { return m_subSystemIndex; }
    const char* GetSubSystemName() const { return m_subSystemName.c_str(); }
    std::int32_t GetInputDeviceIndex() const { return m_inputDeviceIndex; }
    std::int32_t GetOutputDeviceIndex() const { return m_outputDeviceIndex; }
    const char* GetInputDeviceName() const { return m_inputDeviceName.c_str(); }
    const char* GetOutputDeviceName() const { return m_outputDeviceName.c_str(); }
    std::int32_t GetBufferSize() const { return m_blockSize; }
    double GetSampleRate() const { return m_sampleRate; }
    // Whether the rate was chosen (read from the settings or set), rather
    // than taken from the devices.
    bool IsSampleRateChosen() const { return m_sampleRateChosen; }
    // Why the audio session is not open or did not start, for the user; ""
    // when it is open and started or stopped as asked. The text lives until
    // the next Open, Start or Stop.
    const char* GetStatusText() const { return m_statusText.c_str(); }
    double GetTempo() const;
    std::int32_t GetTimeSigTop() const;
    std::int32_t GetTimeSigBottom() const;
    std::int32_t GetMIDIInputsMode() const { return m_midiInputsMode; }
    std::int32_t GetMIDIOutputsMode() const { return m_midiOutputsMode; }
    bool IsMIDIInputEnabled(std::int32_t device) const;
    bool IsMIDIOutputEnabled(std::int32_t device) const;
    const char* GetMIDIInputDevicesList() const { return m_midiInputList.c_str(); }
    const char* GetMIDIOutputDevicesList() const { return m_midiOutputList.c_str(); }
    std::int32_t GetInputChannel(std::int32_t index) const { return m_callback.GetInputChannel(index); }
    std::int32_t GetOutputChannel(std::int32_t index) const { return m_callback.GetOutputChannel(index); }
    std::int32_t GetInputMapSize() const { return m_callback.GetInputMapSize(); }
    std::int32_t GetOutputMapSize() const { return m_callback.GetOutputMapSize(); }
    double GetIOLatencyMs() const;
    bool IsAudioRunning() const;
    bool IsRunningFlag() const { return m_running; }
    Orvex::Audio::IO::IAudioSession* GetSession() const { return m_session.get(); }
    Orvex::Core::IEventProvider& GetRunningChangedEvent() { return m_runningChanged; }
    Orvex::Core::IEventProvider& GetTempoChangedEvent() { return m_tempoChanged; }
    Orvex::Core::IEventProvider& GetTimeSignatureChangedEvent() { return m_timeSignatureChanged; }
    Orvex::Core::IEventProvider& GetDeviceNotificationEvent() { return m_deviceNotification; }
    CEngineControl& GetEngineControl() { return m_engineControl; }
    CProcessorAudioIOCallback& GetAudioCallback() { return m_callback; }

    // Setters that reopen the session (when open or running) and restart it
    // (when running); the same value again does nothing.
    void SetBufferSize(std::int32_t blockSize);
    void SetSampleRate(double sampleRate);
    void SetConfigIndex(std::int32_t index);
    void SetSubSystem(std::int32_t index);
    void SetInputDevice(std::int32_t index);
    void SetOutputDevice(std::int32_t index);

    // Setters that leave the session alone.
    void SetInputChannel(std::int32_t index, std::int32_t channel) { m_callback.SetInputChannel(index, channel); }
    void SetOutputChannel(std::int32_t index, std::int32_t channel) { m_callback.SetOutputChannel(index, channel); }
    void SetTempo(double tempo);
    void SetTimeSigTop(std::int32_t top);
    void SetTimeSigBottom(std::int32_t bottom);
    // These reopen the MIDI sessions only.
    void SetMIDIInputsMode(std::int32_t mode);
    void SetMIDIOutputsMode(std::int32_t mode);
    void SetMIDIInputEnabled(std::int32_t device, bool enabled);
    void SetMIDIOutputEnabled(std::int32_t device, bool enabled);

    // The engine control's running setter and the transport's.
    void SetRunning(bool running);

    // Tap tempo; audio thread. Takes no lock and allocates nothing.
    void OnMIDIInput(std::int64_t chunkStart, std::int32_t frames, double sampleRate,
                     const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override;
    // Any thread: the tempo the last taps measured, 0 when none did.
    double GetMeasuredTapTempo() const { return m_measuredTapTempo.load(std::memory_order_relaxed); }

private:
    struct CReopen
    {
        bool wasRunning = false;
        bool reopen = false;
    };
    // The rate for a session of the devices: the stored one once chosen,
    // else the devices' own or the nearest usual rate they accept.
    double ChooseSampleRate(const Orvex::Audio::IO::IAudioSubSystem& subSystem) const;
    // Why no session opened; "" when one did.
    std::string DescribeOpenFailure(const Orvex::Audio::IO::IAudioSubSystem* subSystem) const;
    CReopen BeginChange();
    void EndChange(const CReopen& state);
    void StartRunning();
    void OnDeviceNotification();
    // The worker thread, after a tap set the tempo.
    void OnTempoTapped();
    // GUI thread: the tap tempo setting's values into m_tapTrigger.
    void PublishTapTrigger();
    void ConnectDeviceNotifications();
    void DisconnectDeviceNotifications();
    void ApplyMIDIInputsMode(std::int32_t mode);
    void ApplyMIDIOutputsMode(std::int32_t mode);
    void ReopenMIDIIfActive();
    void ReadMIDISettings(const Orvex::Serialization::IReadDataStream& stream, bool inputs);
    static std::string BuildDevicesList(std::int32_t mode, const std::vector<bool>& flags, bool inputs);

    CEngineControl m_engineControl;
    CProcessorAudioIOCallback m_callback;
    Orvex::Audio::Plugin::IAudioProcessor* m_processor = nullptr;
    std::int32_t m_configIndex = -1;
    std::int32_t m_subSystemIndex = 0;
    std::string m_subSystemName;
    std::string m_inputDeviceName = "Input";
    std::string m_outputDeviceName = "Output";
    std::int32_t m_inputDeviceIndex = -1;
    std::int32_t m_outputDeviceIndex = -1;
    std::int32_t m_blockSize = kDefaultBlockSize;
    double m_sampleRate = kDefaultSampleRate;
    bool m_sampleRateChosen = false;
    std::string m_statusText;
    Orvex::Audio::Plugin::CMIDIActionTriggerSetting m_tapTempoSetting;
    std::int32_t m_midiInputsMode = kMIDIAll;
    std::vector<bool> m_midiInputFlags;
    std::int32_t m_midiOutputsMode = kMIDINone;
    std::vector<bool> m_midiOutputFlags;
    std::string m_midiInputList;
    std::string m_midiOutputList;
    bool m_running = false;
    std::unique_ptr<Orvex::Audio::IO::IAudioSession> m_session;
    Orvex::System::CMTEventProvider m_runningChanged;
    Orvex::System::CMTEventProvider m_deviceNotification;
    Orvex::System::CMTEventProvider m_tempoChanged;
    Orvex::System::CMTEventProvider m_timeSignatureChanged;
    Orvex::Core::TCommand<CAudioMIDIEngine> m_deviceNotificationCommand{this, &CAudioMIDIEngine::OnDeviceNotification};
    Orvex::Core::TCommand<CAudioMIDIEngine> m_tempoNotifyCommand{this, &CAudioMIDIEngine::OnTempoTapped};
    Orvex::Core::TCommand<CAudioMIDIEngine> m_tapTriggerCommand{this, &CAudioMIDIEngine::PublishTapTrigger};
    // The tap tempo setting as the audio thread reads it, in one word so a
    // chunk never sees half a change: 0 when nothing taps, else
    // kTapEnabled | channel (0 for any) << 8 | controller number.
    static constexpr std::uint32_t kTapEnabled = 1U << 16;
    std::atomic<std::uint32_t> m_tapTrigger{0};
    // Tap tempo: audio thread, reset by Open while no session runs.
    std::int64_t m_lastTapPosition = -1;
    bool m_tapPending = false;
    // Written by the audio thread, read by any.
    std::atomic<double> m_measuredTapTempo{0.0};
    const Orvex::Audio::IO::IAudioDevice* m_inputDevice = nullptr;
    const Orvex::Audio::IO::IAudioDevice* m_outputDevice = nullptr;
};

} // namespace OrvexExt::StandAlonePlugin
