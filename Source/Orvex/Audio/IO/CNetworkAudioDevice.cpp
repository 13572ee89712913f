/*
 * Implements the network device as a settings holder that passes its real work on: sessions and
 * the settings dialog come from two process-wide makers held in atomics, and MIDI goes through two
 * locked pointers. Settings travel by name through the serialisation streams, with one helper
 * deciding what a failed read leaves behind. The makers have to be installed before a session or
 * dialog is asked for, and the MIDI pointers are looked up afresh under their lock on each
 * delivery or read.
 */
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"

#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IO/INetworkAudioSessionMaker.h"
#include "Orvex/Audio/IO/INetworkDeviceDialogMaker.h"
#include "Orvex/Audio/IO/NetworkDeviceName.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <atomic>
#include <memory>

namespace Orvex::Audio::IO
{

namespace
{

std::atomic<INetworkAudioSessionMaker*> g_networkSessionMaker{nullptr};
std::atomic<INetworkDeviceDialogMaker*> g_networkDialogMaker{nullptr};

using SlotLock = Core::TScopedLock<System::CCriticalSection>;

// Reads one setting: the stored value, else (on a full read) the default.
template <typename T, typename TRead>
bool ReadSetting(const Serialization::IReadDataStream& stream, T& field, const T& defaultValue, TRead read)
{
    // The read works on a copy, so a reader that fails after touching its argument cannot leave a
    // half-read value in the field.
    T value = field;
    if (read(value))
    {
        field = value;
        return true;
    }
    // With a port of 9000 and no stored serverPort, an incremental stream leaves 9000 and a full
    // one sets 8080. Both return false, and the caller decides whether that counts as failure.
    if (!stream.IsIncremental())
        field = defaultValue;
    return false;
}

bool ReadTextSetting(const Serialization::IReadDataStream& stream, const char* name, std::string& field,
                     const char* defaultValue)
{
    return ReadSetting(stream, field, std::string(defaultValue), [&](std::string& value) {
        char* text = nullptr;
        if (!stream.ReadString(name, text))
            return false;
        // The stream hands over an array that is freed here with delete[], once its text has been
        // copied. A successful read that yields null becomes an empty string and does not fall
        // back to the default.
        std::unique_ptr<char[]> owned(text);
        value = text != nullptr ? text : "";
        return true;
    });
}

} // namespace

CNetworkAudioDevice::CNetworkAudioDevice() : m_displayName(DefaultNetworkDeviceName()) {}

void CNetworkAudioDevice::SetSessionMaker(INetworkAudioSessionMaker* maker)
{
    g_networkSessionMaker.store(maker);
}

void CNetworkAudioDevice::SetDialogMaker(INetworkDeviceDialogMaker* maker)
{
    g_networkDialogMaker.store(maker);
}

IAudioSubSystem* CNetworkAudioDevice::GetSubSystem() const
{
    return m_subSystem;
}

const char* CNetworkAudioDevice::GetInputChannelName(std::int32_t channel) const
{
    // Channels count from 0 but the labels from 1, so channel 1 is "Input 2"; any other index,
    // negative ones included, gives "None".
    return channel == 0 ? "Input 1" : (channel == 1 ? "Input 2" : "None");
}

const char* CNetworkAudioDevice::GetOutputChannelName(std::int32_t channel) const
{
    return channel == 0 ? "Output 1" : (channel == 1 ? "Output 2" : "None");
}

void CNetworkAudioDevice::ShowControlPanel(Platform::Windowing::WindowHandle parentWindow) const
{
    if (INetworkDeviceDialogMaker* maker = g_networkDialogMaker.load())
    {
        // Devices are never built const; the device lists only hand them out
        // through read-only views. The dialog writes the settings.
        maker->ShowNetworkDeviceDialog(const_cast<CNetworkAudioDevice&>(*this), parentWindow);
    }
}

IAudioSession* CNetworkAudioDevice::OpenSession(double sampleRate, std::int32_t blockSize, std::int32_t inputChannels,
                                                std::int32_t outputChannels) const
{
    // Loaded once into a local, so the null test and the call use the same maker even if another
    // is installed in between.
    INetworkAudioSessionMaker* maker = g_networkSessionMaker.load();
    return maker != nullptr ? maker->OpenNetworkSession(*this, inputChannels, outputChannels, sampleRate, blockSize)
                            : nullptr;
}

Serialization::ISerializable* CNetworkAudioDevice::GetConfiguration() const
{
    // As in ShowControlPanel: the engine reads its settings file into it.
    return const_cast<CNetworkAudioDevice*>(this);
}

bool CNetworkAudioDevice::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteString("displayName", m_displayName.c_str());
    // The write stands left of `&& ok`, so a failed value does not short-circuit the later ones;
    // each is still attempted and one failure makes the result false.
    ok = stream.WriteBool("localServer", m_localServer) && ok;
    ok = stream.WriteInt("serverPort", m_serverPort) && ok;
    ok = stream.WriteInt("serverResamplingQuality", m_serverResamplingQuality) && ok;
    ok = stream.WriteBool("clientEnabled", m_clientEnabled) && ok;
    ok = stream.WriteBool("localClient", m_localClient) && ok;
    ok = stream.WriteString("clientHostName", m_clientHostName.c_str()) && ok;
    ok = stream.WriteInt("clientPort", m_clientPort) && ok;
    return ok;
}

bool CNetworkAudioDevice::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    auto readBool = [&](const char* name) {
        // The name is captured by value because the returned lambda outlives readBool's parameter;
        // a reference to it would dangle when ReadSetting calls the lambda.
        return [&stream, name](bool& value) { return stream.ReadBool(name, value); };
    };
    auto readInt = [&](const char* name) {
        return [&stream, name](std::int32_t& value) { return stream.ReadInt(name, value); };
    };
    // The defaults given here repeat the member initialisers and the constructor's display name.
    // Change both together, or a full read with missing values will differ from a newly built
    // device.
    bool all = ReadTextSetting(stream, "displayName", m_displayName, DefaultNetworkDeviceName());
    all = ReadSetting(stream, m_localServer, true, readBool("localServer")) && all;
    all = ReadSetting(stream, m_serverPort, 8080, readInt("serverPort")) && all;
    all = ReadSetting(stream, m_serverResamplingQuality, 0, readInt("serverResamplingQuality")) && all;
    all = ReadSetting(stream, m_clientEnabled, true, readBool("clientEnabled")) && all;
    all = ReadSetting(stream, m_localClient, true, readBool("localClient")) && all;
    all = ReadTextSetting(stream, "clientHostName", m_clientHostName, "localhost") && all;
    all = ReadSetting(stream, m_clientPort, 8081, readInt("clientPort")) && all;
    return all || stream.IsIncremental();
}

void CNetworkAudioDevice::AttachMIDIInputTarget(MIDI::IMIDITarget* target)
{
    SlotLock lock(m_midiInputLock);
    m_midiInputTarget = target;
}

void CNetworkAudioDevice::AttachMIDIOutputSource(MIDIIO::IMIDIInputSession* source)
{
    // Separate from the input lock, so a long input delivery does not hold up attaching or reading
    // the output source.
    SlotLock lock(m_midiOutputLock);
    m_midiOutputSource = source;
}

bool CNetworkAudioDevice::HasMIDIInputTarget() const
{
    // The answer holds only until the lock is released, so DeliverMIDIInput tests the pointer
    // again under its own lock.
    SlotLock lock(m_midiInputLock);
    return m_midiInputTarget != nullptr;
}

bool CNetworkAudioDevice::HasMIDIOutputSource() const
{
    SlotLock lock(m_midiOutputLock);
    return m_midiOutputSource != nullptr;
}

bool CNetworkAudioDevice::DeliverMIDIInput(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) const
{
    SlotLock lock(m_midiInputLock);
    return m_midiInputTarget != nullptr && m_midiInputTarget->ReceiveEvents(events);
}

std::int32_t CNetworkAudioDevice::ReadMIDIOutput(Containers::IVector<MIDI::IMIDIEvent>& events) const
{
    SlotLock lock(m_midiOutputLock);
    return m_midiOutputSource != nullptr ? m_midiOutputSource->ReadEvents(events) : 0;
}

} // namespace Orvex::Audio::IO
