#pragma once

#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CCriticalSection.h"

#include <cstdint>
#include <string>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDIEvent;
class IMIDITarget;
} // namespace Orvex::Audio::MIDI

namespace Orvex::Audio::MIDIIO
{
class IMIDIInputSession;
}

namespace Orvex::Audio::IO
{

class CNetworkAudioSubSystem;
class INetworkAudioSessionMaker;
class INetworkDeviceDialogMaker;

// The one device of the "Network Audio" driver type ("Linkbay Slave"): the
// settings of the TCP transport (a receiving server, an optional sending
// client), stored as a serialisable object, and the two MIDI slots through
// which the network MIDI sessions meet the network audio session.
// Settings and sessions: GUI thread. The MIDI slot operations are safe from
// any thread; see DeliverMIDIInput.
class CNetworkAudioDevice : public IAudioDevice, public virtual Serialization::ISerializable
{
public:
    static constexpr const char* kName = "Linkbay Slave";

    CNetworkAudioDevice();
    CNetworkAudioDevice(const CNetworkAudioDevice&) = delete;
    CNetworkAudioDevice& operator=(const CNetworkAudioDevice&) = delete;

    // Process-wide makers (not owned; null uninstalls). Without a session
    // maker OpenSession answers null; without a dialog maker ShowControlPanel
    // shows nothing.
    static void SetSessionMaker(INetworkAudioSessionMaker* maker);
    static void SetDialogMaker(INetworkDeviceDialogMaker* maker);

    // IAudioDevice
    const char* GetName() const override { return kName; }
    std::int32_t GetIndex() const override { return 0; }
    IAudioSubSystem* GetSubSystem() const override;
    std::int32_t GetInputChannelsCount() const override { return 2; }
    const char* GetInputChannelName(std::int32_t channel) const override;
    std::int32_t GetOutputChannelsCount() const override { return m_clientEnabled ? 2 : 0; }
    const char* GetOutputChannelName(std::int32_t channel) const override;
    bool HasControlPanel() const override { return true; }
    void ShowControlPanel(Platform::Windowing::WindowHandle parentWindow) const override;
    bool IsSampleRateSupported(double) const override { return true; }
    // Any rate: the stream is resampled at the far end.
    double GetDefaultSampleRate() const override { return 0.0; }
    // A network audio session over this device from the installed maker.
    IAudioSession* OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                               std::int32_t outputChannels) const override;
    Serialization::ISerializable* GetConfiguration() const override;
    Core::IEventProvider* GetConfigurationChangedEvent() const override { return &m_settingsChanged; }

    // ISerializable: the eight settings by name. A value that cannot be read
    // keeps its current value on an incremental stream and takes its default
    // otherwise; the result is true when every value was read, else whether
    // the stream is incremental. Reading fires no event.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Settings: setters only store (texts are copied).
    const char* GetDisplayName() const { return m_displayName.c_str(); }
    bool IsLocalServer() const { return m_localServer; }
    std::int32_t GetServerPort() const { return m_serverPort; }
    std::int32_t GetServerResamplingQuality() const { return m_serverResamplingQuality; }
    bool IsClientEnabled() const { return m_clientEnabled; }
    bool IsLocalClient() const { return m_localClient; }
    const char* GetClientHostName() const { return m_clientHostName.c_str(); }
    std::int32_t GetClientPort() const { return m_clientPort; }
    void SetDisplayName(const char* name) { m_displayName = name != nullptr ? name : ""; }
    void SetLocalServer(bool local) { m_localServer = local; }
    void SetServerPort(std::int32_t port) { m_serverPort = port; }
    void SetServerResamplingQuality(std::int32_t quality) { m_serverResamplingQuality = quality; }
    void SetClientEnabled(bool enabled) { m_clientEnabled = enabled; }
    void SetLocalClient(bool local) { m_localClient = local; }
    void SetClientHostName(const char* name) { m_clientHostName = name != nullptr ? name : ""; }
    void SetClientPort(std::int32_t port) { m_clientPort = port; }
    // Fires the configuration-changed event (after the dialog wrote settings).
    void NotifySettingsChanged() { m_settingsChanged.Notify(); }
    // Whether network sessions pull whole blocks; nothing changes it.
    bool IsWholeBlocks() const { return m_wholeBlocks; }

    // The sub-system that owns the device sets itself here.
    void SetSubSystem(CNetworkAudioSubSystem* subSystem) { m_subSystem = subSystem; }

    // MIDI slots. A network MIDI input session attaches itself as the target of
    // the MIDI received over the network, an output session as the source of
    // the MIDI to send; each detaches with null when destroyed (even when a
    // newer session has replaced it). Each slot has its own lock, held while
    // attaching and for the whole of a delivery or a read, so a session is
    // never detached, and so never deleted, in the middle of one.
    void AttachMIDIInputTarget(MIDI::IMIDITarget* target);
    void AttachMIDIOutputSource(MIDIIO::IMIDIInputSession* source);
    bool HasMIDIInputTarget() const;
    bool HasMIDIOutputSource() const;
    // Network session's worker: hands received events (times in seconds of the
    // session clock) to the input target; false when there is none or it did
    // not take them all. Waits only for a session attaching or detaching.
    bool DeliverMIDIInput(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) const;
    // Network session's worker: reads the waiting events of the output source
    // into the list from index 0; how many were read (0 without a source).
    std::int32_t ReadMIDIOutput(Containers::IVector<MIDI::IMIDIEvent>& events) const;

private:
    MIDI::IMIDITarget* m_midiInputTarget = nullptr;
    MIDIIO::IMIDIInputSession* m_midiOutputSource = nullptr;
    mutable System::CCriticalSection m_midiInputLock;
    mutable System::CCriticalSection m_midiOutputLock;
    bool m_wholeBlocks = false;
    CNetworkAudioSubSystem* m_subSystem = nullptr;
    std::string m_displayName;
    bool m_localServer = true;
    std::int32_t m_serverPort = 8080;
    std::int32_t m_serverResamplingQuality = 0;
    bool m_clientEnabled = true;
    bool m_localClient = true;
    std::string m_clientHostName = "localhost";
    std::int32_t m_clientPort = 8081;
    // Subscribing changes no setting, so read-only holders may subscribe.
    mutable Core::CEventProvider m_settingsChanged;
};

} // namespace Orvex::Audio::IO
