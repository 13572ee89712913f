/*
 * Runs the plug-in's processor on a chosen audio driver type and its devices, with MIDI sessions
 * clocked by the audio session. Choices are kept as an index and a name; Open resolves them to
 * devices, settles the sample rate, opens the session, prepares the processor and only then
 * connects the callback. Setters for audio settings record the state with BeginChange, store the
 * new value and let EndChange reopen and restart what was active. Tap tempo takes another path:
 * its setting is packed into one word that OnMIDIInput reads, and the result goes straight into
 * the callback's transport.
 */
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSystem.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkAudioSession.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"
#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDISystem.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Core/IEventProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace IO = Orvex::Audio::IO;
namespace MIDIIO = Orvex::Audio::MIDIIO;

// Placeholders for the driver type's default devices; ResolveDevice replaces them with the real
// device's name once it falls back to one.
const char* const kDefaultInputName = "Input";
const char* const kDefaultOutputName = "Output";

// Index of the entry named `name` (exact first, then the first containing
// it) among those `accept` takes; -1 when none.
template <typename T, typename TAccept>
std::int32_t FindByName(const Orvex::Containers::IConstVector<T>& list, const std::string& name, TAccept accept)
{
    // Each pass covers the whole list, so an exact name further down beats an earlier partial one:
    // with "USB Audio 2" listed before "USB Audio", a search for "USB Audio" gives index 1, not 0.
    for (int pass = 0; pass < 2; ++pass)
        for (std::int32_t i = 0; i < list.GetCount(); ++i)
        {
            const T* item = list.GetAt(i);
            if (item == nullptr || !accept(*item) || item->GetName() == nullptr)
                continue;
            // strstr finds an empty name in any text, so the second pass would accept the first
            // entry. Callers with a stored name therefore return early when it is empty.
            const bool match =
                pass == 0 ? name == item->GetName() : std::strstr(item->GetName(), name.c_str()) != nullptr;
            if (match)
                return i;
        }
    return -1;
}

template <typename T>
std::int32_t FindByName(const Orvex::Containers::IConstVector<T>& list, const std::string& name)
{
    return FindByName(list, name, [](const T&) { return true; });
}

// Compares addresses, not names, so the item must be the very object the list holds.
template <typename T>
std::int32_t IndexOf(const Orvex::Containers::IConstVector<T>& list, const T* item)
{
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i) == item)
            return i;
    return -1;
}

// The device of one direction: by index, else by name among devices with
// channels that way; the default names fall back to the driver type's default
// device, whose name is then stored.
const IO::IAudioDevice* ResolveDevice(const IO::IAudioSubSystem& subSystem, std::int32_t& index, std::string& name,
                                      bool input)
{
    const auto& devices = subSystem.GetDevices();
    // A valid index wins without a look at the name or the channel counts. One past the end, as
    // when the list has become shorter, falls through to the name.
    if (index >= 0 && index < devices.GetCount())
        return devices.GetAt(index);
    if (name.empty())
        return nullptr;
    // The channel test keeps an output-only device from being taken as the input just because its
    // name fits, which matters most for partial matches.
    const std::int32_t found = FindByName(devices, name, [input](const IO::IAudioDevice& device) {
        return (input ? device.GetInputChannelsCount() : device.GetOutputChannelsCount()) > 0;
    });
    if (found >= 0)
    {
        // Written back through the reference, so that later lookups go by index.
        index = found;
        return devices.GetAt(found);
    }
    // Only the placeholders may turn into another device. A real name that is no longer listed
    // gives null, so a missing interface is not silently replaced.
    if (name != (input ? kDefaultInputName : kDefaultOutputName))
        return nullptr;
    const IO::IAudioDevice* fallback = input ? subSystem.GetDefaultInputDevice() : subSystem.GetDefaultOutputDevice();
    const std::int32_t fallbackIndex = IndexOf(devices, fallback);
    if (fallbackIndex < 0)
        return nullptr;
    // Both parts of the choice now name this device, so it stays chosen even if the system's
    // default changes later.
    index = fallbackIndex;
    name = fallback->GetName() != nullptr ? fallback->GetName() : "";
    return fallback;
}

// The rates a device is asked for when it names none of its own, in the
// order the preferences list them.
constexpr double kUsualSampleRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};

std::string RateText(double sampleRate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f Hz", sampleRate);
    return text;
}

std::string Quoted(const char* name)
{
    return std::string("\"") + (name != nullptr ? name : "") + "\"";
}

// Existing flags keep their values and only added ones get the given value. A negative count is
// raised to 0 first, since as a size_t it would become enormous.
void ResizeFlags(std::vector<bool>& flags, std::int32_t count, bool value)
{
    flags.resize(static_cast<std::size_t>(std::max(count, 0)), value);
}

} // namespace

CAudioMIDIEngine::CAudioMIDIEngine() : m_engineControl(*this), m_callback(this)
{
    IO::IAudioSystem& audio = IO::AudioSystemInstance();
    audio.Initialize();
    MIDIIO::IMIDISystem& midi = MIDIIO::MIDISystemInstance();
    midi.Initialize();
    IO::CNetworkAudioDevice::SetSessionMaker(&IO::TCPIO::NetworkAudioSessionMaker());

    const auto& subSystems = audio.GetSubSystems();
    if (subSystems.GetCount() > 1)
    {
        // No index yet: GetSubSystem finds the driver type by the name set below and stores the
        // index then.
        m_subSystemIndex = -1;
        // JACK when its server runs (it then lists a device), else ALSA.
        const std::int32_t jack = FindByName(subSystems, "JACK");
        const IO::IAudioSubSystem* jackSubSystem = jack >= 0 ? subSystems.GetAt(jack) : nullptr;
        m_subSystemName = jackSubSystem != nullptr && jackSubSystem->GetDevices().GetCount() > 0 ? "JACK" : "ALSA";
    }
    else
    {
        // A single driver type needs no choice. With none the index stays -1 and GetSubSystem
        // returns null.
        m_subSystemIndex = subSystems.GetCount() == 1 ? 0 : -1;
    }

    // MIDI inputs start enabled and outputs disabled. A flag belongs to a position in the system's
    // device list, and a position past the end of the flags counts as disabled.
    ResizeFlags(m_midiInputFlags, midi.GetInputDevices().GetCount(), true);
    ResizeFlags(m_midiOutputFlags, midi.GetOutputDevices().GetCount(), false);

    CTransportState& transport = m_callback.GetTransport();
    transport.tempo.store(120.0);
    transport.top.store(4);
    transport.bottom.store(4);
    m_callback.SetTempoCommand(&m_tempoNotifyCommand);
    m_tapTempoSetting.GetChangedEvent().Connect(m_tapTriggerCommand);
    // Published once by hand, because the event connected above only reports later changes.
    PublishTapTrigger();
}

CAudioMIDIEngine::~CAudioMIDIEngine()
{
    // The order matters: the setting is disconnected first, then Close ends the session, then the
    // worker stops. The tempo command is withdrawn last, when neither the session nor the worker
    // is left to use it.
    m_tapTempoSetting.GetChangedEvent().DisconnectAll(&m_tapTriggerCommand);
    Close();
    m_callback.StopWorker();
    m_callback.SetTempoCommand(nullptr);
}

std::int32_t CAudioMIDIEngine::ClampBlockSize(std::int32_t blockSize)
{
    return std::clamp(blockSize, kMinBlockSize, kMaxBlockSize);
}

double CAudioMIDIEngine::ClampSampleRate(double sampleRate)
{
    // NaN needs a test of its own: every comparison with it is false, so clamp would hand it back.
    // Infinity also gives the default here and not the upper limit.
    if (!std::isfinite(sampleRate))
        return kDefaultSampleRate;
    return std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
}

// Open prepares the processor and StartRunning starts it, so it has to be set before those.
// Setting one selects its default configuration and resets both channel maps to identity; null
// only detaches and leaves the index and the maps alone.
void CAudioMIDIEngine::SetProcessor(Orvex::Audio::Plugin::IAudioProcessor* processor)
{
    m_processor = processor;
    m_callback.SetProcessor(processor);
    if (processor == nullptr)
        return;
    m_configIndex = processor->GetIOConfigurations().GetDefaultIOConfiguration();
    const Orvex::Audio::DSP::IIOConfiguration& configuration = GetCurrentIOConfiguration();
    m_callback.SetInputIdentity(configuration.GetInputs().GetCount());
    m_callback.SetOutputIdentity(configuration.GetOutputs().GetCount());
}

const Orvex::Audio::DSP::IProcessInfo& CAudioMIDIEngine::GetProcessInfo() const
{
    return m_processor != nullptr ? m_processor->GetIOConfigurations() : Orvex::Audio::DSP::EmptyProcessInfo();
}

// Gives a usable reference in every case: without a processor the empty info, and for an index out
// of range or a null entry the processor's own configuration.
const Orvex::Audio::DSP::IIOConfiguration& CAudioMIDIEngine::GetCurrentIOConfiguration() const
{
    if (m_processor == nullptr)
        return Orvex::Audio::DSP::EmptyProcessInfo();
    const auto& configurations = m_processor->GetIOConfigurations().GetIOConfigurations();
    if (m_configIndex >= 0 && m_configIndex < configurations.GetCount())
        if (const Orvex::Audio::DSP::IIOConfiguration* configuration = configurations.GetAt(m_configIndex))
            return *configuration;
    return m_processor->GetIOConfiguration();
}

// A sole driver type wins whatever was stored; otherwise a valid index goes before the name.
// Finding it by name stores the index, so the next call takes the index branch, which copies the
// driver type's own name.
IO::IAudioSubSystem* CAudioMIDIEngine::GetSubSystem()
{
    const auto& subSystems = IO::AudioSystemInstance().GetSubSystems();
    const IO::IAudioSubSystem* found = nullptr;
    if (subSystems.GetCount() == 1)
    {
        m_subSystemIndex = 0;
        found = subSystems.GetAt(0);
    }
    else if (m_subSystemIndex >= 0 && m_subSystemIndex < subSystems.GetCount())
    {
        found = subSystems.GetAt(m_subSystemIndex);
    }
    else
    {
        if (m_subSystemName.empty())
            return nullptr;
        const std::int32_t index = FindByName(subSystems, m_subSystemName);
        if (index < 0)
            return nullptr;
        m_subSystemIndex = index;
        // Found by name: the stored name stays as the user gave it.
        return const_cast<IO::IAudioSubSystem*>(subSystems.GetAt(index));
    }
    if (found != nullptr && found->GetName() != nullptr)
        m_subSystemName = found->GetName();
    // The system lists its driver types read-only; they are never built const.
    return const_cast<IO::IAudioSubSystem*>(found);
}

const IO::IAudioDevice* CAudioMIDIEngine::GetInputDevice()
{
    const IO::IAudioSubSystem* subSystem = GetSubSystem();
    return subSystem != nullptr ? ResolveDevice(*subSystem, m_inputDeviceIndex, m_inputDeviceName, true) : nullptr;
}

const IO::IAudioDevice* CAudioMIDIEngine::GetOutputDevice()
{
    const IO::IAudioSubSystem* subSystem = GetSubSystem();
    if (subSystem == nullptr)
        return nullptr;
    // Such a driver type runs both directions on one device. The input choice decides, and the
    // stored output index and name are not read.
    if (!subSystem->AllowsSeparateDevices())
        return GetInputDevice();
    return ResolveDevice(*subSystem, m_outputDeviceIndex, m_outputDeviceName, false);
}

void CAudioMIDIEngine::Open()
{
    // The old session is released before a new one asks for the device, which may not admit two.
    // Close also clears m_running, so Open leaves the engine open but stopped, and starting is the
    // caller's step.
    Close();
    // Sample positions of the old session mean nothing in the new one, so the first tap after
    // opening only marks a starting point.
    m_lastTapPosition = 0;
    m_tapPending = false;
    PublishTapTrigger();

    IO::IAudioSubSystem* subSystem = GetSubSystem();
    m_inputDevice = subSystem != nullptr ? GetInputDevice() : nullptr;
    m_outputDevice = subSystem != nullptr ? GetOutputDevice() : nullptr;
    // Done whether or not the session opens below, so that a device which fails now can still
    // report a change of its configuration.
    ConnectDeviceNotifications();

    // One direction is enough: a null device on the other side is passed to OpenSession as it is.
    if (subSystem != nullptr && (m_inputDevice != nullptr || m_outputDevice != nullptr))
    {
        if (m_inputDevice != nullptr && m_inputDevice->GetName() != nullptr)
            m_inputDeviceName = m_inputDevice->GetName();
        if (m_outputDevice != nullptr && m_outputDevice->GetName() != nullptr)
            m_outputDeviceName = m_outputDevice->GetName();
        // Both devices must be resolved by now, because the rate is tested against the pair.
        m_sampleRate = ChooseSampleRate(*subSystem);
        m_session.reset(subSystem->OpenSession(m_inputDevice, m_outputDevice, m_sampleRate, m_blockSize, -1, -1));
    }
    // Reads m_session, so it has to follow the attempt. An open session gives an empty text, which
    // clears an earlier failure.
    m_statusText = DescribeOpenFailure(subSystem);

    if (m_session != nullptr)
    {
        // These sessions take m_session as their clock, so they can only be opened once it exists.
        OpenMIDISessions();
        if (m_processor != nullptr)
        {
            const Orvex::Audio::DSP::IIOConfiguration& configuration = GetCurrentIOConfiguration();
            Orvex::Audio::DSP::ProcessingSetup setup;
            setup.initialize = false;
            // Taken from the session rather than m_blockSize, since the blocks that arrive are the
            // session's.
            setup.maxBlockSize = m_session->GetBlockSize();
            setup.paramSlotsCount = 0;
            setup.ioConfigIndex = m_configIndex;
            setup.inputsCount = configuration.GetInputs().GetCount();
            setup.outputsCount = configuration.GetOutputs().GetCount();
            m_processor->Prepare(m_sampleRate, setup);
        }
        // The callback is connected last, because from then on the session may call it, and by
        // then the processor is prepared and the MIDI sessions are in place.
        m_callback.Attach(m_session.get());
        m_session->SetCallback(&m_callback);
        return;
    }

    // Without a session the processor is still prepared, at the stored rate and with no inputs or
    // outputs, because StartRunning starts it in that case too.
    if (m_processor != nullptr)
    {
        Orvex::Audio::DSP::ProcessingSetup setup;
        setup.initialize = false;
        setup.maxBlockSize = -1;
        setup.paramSlotsCount = 2;
        setup.ioConfigIndex = -1;
        setup.inputsCount = 0;
        setup.outputsCount = 0;
        m_processor->Prepare(m_sampleRate, setup);
    }
    m_callback.Attach(nullptr);
}

// Tries in turn the rate the user chose, the output device's own, the input device's own, the
// stored rate, and last the nearest of the usual rates.
double CAudioMIDIEngine::ChooseSampleRate(const IO::IAudioSubSystem& subSystem) const
{
    // A chosen rate is returned untested. If the devices refuse it, the status text says so
    // instead of another rate being used unnoticed.
    if (m_sampleRateChosen)
        return m_sampleRate;
    // A device that names no rate gives 0 or less, which is ruled out before the driver is asked.
    const auto supported = [&](double rate) {
        return rate > 0.0 && subSystem.IsFormatSupported(m_inputDevice, m_outputDevice, rate);
    };
    // A JACK server dictates its rate: the devices name it.
    for (const IO::IAudioDevice* device : {m_outputDevice, m_inputDevice})
        if (device != nullptr && supported(device->GetDefaultSampleRate()))
            return ClampSampleRate(device->GetDefaultSampleRate());
    if (supported(m_sampleRate))
        return m_sampleRate;
    // With 44100 stored but only 48000 and 96000 supported, 48000 replaces the unsupported start
    // whatever its distance, and 96000, 51900 away against 3900, does not replace it. If no usual
    // rate is supported, the stored one comes back unchanged.
    double nearest = m_sampleRate;
    for (const double rate : kUsualSampleRates)
        if (supported(rate) &&
            (!supported(nearest) || std::fabs(rate - m_sampleRate) < std::fabs(nearest - m_sampleRate)))
            nearest = rate;
    return nearest;
}

// The causes are tested from the outside in, driver type, device, rate, then the open itself, and
// each test relies on the earlier ones having returned.
std::string CAudioMIDIEngine::DescribeOpenFailure(const IO::IAudioSubSystem* subSystem) const
{
    // Short enough for the program's status line; the preferences, where the
    // user mends it, show the same.
    if (m_session != nullptr)
        return std::string();
    if (subSystem == nullptr)
        return m_subSystemName.empty()
                   ? std::string("No audio driver type is chosen.")
                   : "The audio driver type " + Quoted(m_subSystemName.c_str()) + " is not available.";
    if (m_inputDevice == nullptr && m_outputDevice == nullptr)
        return subSystem->GetDevices().GetCount() == 0
                   ? "The audio driver type " + Quoted(subSystem->GetName()) + " has no audio device."
                   : "No audio device of " + Quoted(subSystem->GetName()) + " is chosen.";
    // Not null here, as the case of two null devices has returned above.
    const IO::IAudioDevice* device = m_outputDevice != nullptr ? m_outputDevice : m_inputDevice;
    if (!subSystem->IsFormatSupported(m_inputDevice, m_outputDevice, m_sampleRate))
    {
        std::string text =
            "The audio device " + Quoted(device->GetName()) + " does not run at " + RateText(m_sampleRate);
        // A device whose own rate is 48000, asked for 44100, gives "does not run at 44100 Hz (it
        // runs at 48000 Hz)."
        if (device->GetDefaultSampleRate() > 0.0)
            text += " (it runs at " + RateText(device->GetDefaultSampleRate()) + ")";
        return text + ".";
    }
    char blockSize[16];
    std::snprintf(blockSize, sizeof blockSize, "%d", static_cast<int>(m_blockSize));
    return "The audio device " + Quoted(device->GetName()) + " did not open at " + RateText(m_sampleRate) +
           " in blocks of " + blockSize + ".";
}

void CAudioMIDIEngine::Close()
{
    m_running = false;
    // The session stops before the processor, so that no further block is asked of a processor
    // already stopped.
    if (m_session != nullptr)
        m_session->Stop();
    if (m_processor != nullptr)
        m_processor->Stop();
    m_runningChanged.Notify();
    // The MIDI sessions were given m_session as their clock, so they go before it is destroyed.
    CloseMIDISessions();
    // Detached before the reset, so that the session does not hold the callback while it is being
    // destroyed.
    if (m_session != nullptr)
        m_session->SetCallback(nullptr);
    m_session.reset();
    // Needs the two device pointers to find the events it connected to, so they are cleared only
    // afterwards.
    DisconnectDeviceNotifications();
    m_inputDevice = nullptr;
    m_outputDevice = nullptr;
}

void CAudioMIDIEngine::StartRunning()
{
    // Records the wish to run, and stays true when there is no session or the device does not
    // start. IsAudioRunning tells whether audio really runs.
    m_running = true;
    // Started before the session, the reverse of stopping, so that the processor is ready when the
    // first block arrives.
    if (m_processor != nullptr)
        m_processor->Start();
    // Without a session the reason it did not open stands.
    if (m_session != nullptr)
    {
        // A session that was running already counts as started, even if Start returns false for
        // it.
        const bool started = m_session->Start() || m_session->IsRunning();
        const IO::IAudioDevice* device = m_outputDevice != nullptr ? m_outputDevice : m_inputDevice;
        m_statusText =
            started ? std::string()
                    : "The audio device " + Quoted(device != nullptr ? device->GetName() : nullptr) + " did not start.";
    }
    m_runningChanged.Notify();
}

void CAudioMIDIEngine::Start()
{
    StartRunning();
}

// Unlike Close, this keeps the audio and MIDI sessions open, so StartRunning can resume without
// Open. Without a session the status text stays, since it tells why none opened.
void CAudioMIDIEngine::Stop()
{
    m_running = false;
    if (m_session != nullptr)
    {
        m_session->Stop();
        m_statusText.clear();
    }
    if (m_processor != nullptr)
        m_processor->Stop();
    m_runningChanged.Notify();
}

void CAudioMIDIEngine::SetRunning(bool running)
{
    if (running)
        StartRunning();
    else
        Stop();
}

bool CAudioMIDIEngine::IsAudioRunning() const
{
    return m_session != nullptr && m_session->IsRunning();
}

double CAudioMIDIEngine::GetIOLatencyMs() const
{
    if (m_session == nullptr)
        return 0.0;
    // Latencies arrive in seconds: 0.005 in and 0.010 out make 15 ms.
    return (m_session->GetInputLatency() + m_session->GetOutputLatency()) * 1000.0;
}

void CAudioMIDIEngine::ConnectDeviceNotifications()
{
    if (m_inputDevice != nullptr)
        if (Orvex::Core::IEventProvider* event = m_inputDevice->GetConfigurationChangedEvent())
            event->Connect(m_deviceNotificationCommand);
    // One device serving both directions is connected once, or each of its changes would be
    // reported twice.
    if (m_outputDevice != nullptr && m_outputDevice != m_inputDevice)
        if (Orvex::Core::IEventProvider* event = m_outputDevice->GetConfigurationChangedEvent())
            event->Connect(m_deviceNotificationCommand);
}

// Its conditions mirror ConnectDeviceNotifications, and it must run while the pointers still name
// the devices connected there.
void CAudioMIDIEngine::DisconnectDeviceNotifications()
{
    if (m_inputDevice != nullptr)
        if (Orvex::Core::IEventProvider* event = m_inputDevice->GetConfigurationChangedEvent())
            event->DisconnectAll(&m_deviceNotificationCommand);
    if (m_outputDevice != nullptr && m_outputDevice != m_inputDevice)
        if (Orvex::Core::IEventProvider* event = m_outputDevice->GetConfigurationChangedEvent())
            event->DisconnectAll(&m_deviceNotificationCommand);
}

void CAudioMIDIEngine::OnDeviceNotification()
{
    m_deviceNotification.Notify();
}

void CAudioMIDIEngine::OnTempoTapped()
{
    m_tempoChanged.Notify();
}

void CAudioMIDIEngine::PublishTapTrigger()
{
    const int channel = m_tapTempoSetting.GetChannel();
    const int number = m_tapTempoSetting.GetNumber();
    // A channel or number outside MIDI's ranges matches no event.
    const bool taps =
        m_tapTempoSetting.IsMIDIEnabled() && channel >= 0 && channel <= 16 && number >= 0 && number <= 127;
    // One word holds the whole setting, so a reader cannot pair the channel of one setting with
    // the number of another. Channel 2 with number 64 gives 0x0240 plus the enabled flag. The flag
    // keeps channel 0, number 0 distinct from 0, which means off; channel 0 itself matches every
    // channel.
    m_tapTrigger.store(
        taps ? kTapEnabled | (static_cast<std::uint32_t>(channel) << 8) | static_cast<std::uint32_t>(number) : 0);
}

// To be called before Close, which clears both things recorded here.
CAudioMIDIEngine::CReopen CAudioMIDIEngine::BeginChange()
{
    CReopen state;
    state.wasRunning = m_running;
    // An engine that is running without a session is reopened too, so that the new setting gets
    // its chance to make the device open.
    state.reopen = m_session != nullptr || m_running;
    return state;
}

void CAudioMIDIEngine::EndChange(const CReopen& state)
{
    // Open comes first because the Close inside it clears m_running; the restart has to follow.
    if (state.reopen)
        Open();
    if (state.wasRunning)
        StartRunning();
}

void CAudioMIDIEngine::SetBufferSize(std::int32_t blockSize)
{
    // Clamped before the comparison, so a request that ends up at the current size does not
    // interrupt the audio.
    blockSize = ClampBlockSize(blockSize);
    if (blockSize == m_blockSize)
        return;
    const CReopen state = BeginChange();
    Close();
    m_blockSize = blockSize;
    EndChange(state);
}

void CAudioMIDIEngine::SetSampleRate(double sampleRate)
{
    sampleRate = ClampSampleRate(sampleRate);
    if (sampleRate == m_sampleRate)
    {
        // Picking the rate already in use still counts as a choice: from now on ChooseSampleRate
        // returns it and no longer looks for a substitute.
        m_sampleRateChosen = true;
        return;
    }
    const CReopen state = BeginChange();
    Close();
    m_sampleRate = sampleRate;
    m_sampleRateChosen = true;
    EndChange(state);
}

void CAudioMIDIEngine::SetConfigIndex(std::int32_t index)
{
    if (index == m_configIndex)
        return;
    const CReopen state = BeginChange();
    // Stored before the configuration is read, so that the maps get the new configuration's
    // channel counts. The index is not checked here; GetCurrentIOConfiguration falls back for one
    // out of range.
    m_configIndex = index;
    const Orvex::Audio::DSP::IIOConfiguration& configuration = GetCurrentIOConfiguration();
    m_callback.ResizeMaps(configuration.GetInputs().GetCount(), configuration.GetOutputs().GetCount());
    EndChange(state);
}

void CAudioMIDIEngine::SetInputDevice(std::int32_t index)
{
    if (index == m_inputDeviceIndex)
        return;
    const CReopen state = BeginChange();
    m_inputDeviceIndex = index;
    // The old name has to go, or an index of -1 would lead ResolveDevice back to the device just
    // left. With -1 and no name there is no input device.
    m_inputDeviceName.clear();
    m_callback.SetInputIdentity(GetCurrentIOConfiguration().GetInputs().GetCount());
    const auto& subSystems = IO::AudioSystemInstance().GetSubSystems();
    // When one device serves both directions the output follows the input. The nested call may
    // reopen and restart by itself; the state above was taken before it, so EndChange below still
    // restores the right one.
    if (m_subSystemIndex >= 0 && m_subSystemIndex < subSystems.GetCount())
        if (const IO::IAudioSubSystem* subSystem = subSystems.GetAt(m_subSystemIndex))
            if (!subSystem->AllowsSeparateDevices())
                SetOutputDevice(index);
    EndChange(state);
}

void CAudioMIDIEngine::SetOutputDevice(std::int32_t index)
{
    if (index == m_outputDeviceIndex)
        return;
    const CReopen state = BeginChange();
    m_outputDeviceIndex = index;
    m_outputDeviceName.clear();
    m_callback.SetOutputIdentity(GetCurrentIOConfiguration().GetOutputs().GetCount());
    EndChange(state);
}

void CAudioMIDIEngine::SetSubSystem(std::int32_t index)
{
    if (index == m_subSystemIndex)
        return;
    const CReopen state = BeginChange();
    m_subSystemIndex = index;
    m_subSystemName.clear();
    // Device indexes count within one driver type's list and cannot carry over. A device whose
    // index is already -1 returns early there and keeps its name, which is then looked up in the
    // new type's list.
    SetInputDevice(-1);
    SetOutputDevice(-1);
    EndChange(state);
}

// Tempo and time signature live in the callback's transport and the engine keeps no copy, so a
// tempo set by tapping is what this returns.
double CAudioMIDIEngine::GetTempo() const
{
    return m_callback.GetTransport().tempo.load();
}

std::int32_t CAudioMIDIEngine::GetTimeSigTop() const
{
    return m_callback.GetTransport().top.load();
}

std::int32_t CAudioMIDIEngine::GetTimeSigBottom() const
{
    return m_callback.GetTransport().bottom.load();
}

void CAudioMIDIEngine::SetTempo(double tempo)
{
    m_callback.GetTransport().tempo.store(tempo);
    m_tempoChanged.Notify();
}

void CAudioMIDIEngine::SetTimeSigTop(std::int32_t top)
{
    m_callback.GetTransport().top.store(top);
    m_timeSignatureChanged.Notify();
}

void CAudioMIDIEngine::SetTimeSigBottom(std::int32_t bottom)
{
    m_callback.GetTransport().bottom.store(bottom);
    m_timeSignatureChanged.Notify();
}

bool CAudioMIDIEngine::IsMIDIInputEnabled(std::int32_t device) const
{
    return device >= 0 && static_cast<std::size_t>(device) < m_midiInputFlags.size() &&
           m_midiInputFlags[static_cast<std::size_t>(device)];
}

bool CAudioMIDIEngine::IsMIDIOutputEnabled(std::int32_t device) const
{
    return device >= 0 && static_cast<std::size_t>(device) < m_midiOutputFlags.size() &&
           m_midiOutputFlags[static_cast<std::size_t>(device)];
}

std::string CAudioMIDIEngine::BuildDevicesList(std::int32_t mode, const std::vector<bool>& flags, bool inputs)
{
    std::string list;
    // The other modes need no names, as the mode alone says which devices are on.
    if (mode != kMIDIList)
        return list;
    const MIDIIO::IMIDISystem& midi = MIDIIO::MIDISystemInstance();
    const auto& devices = inputs ? midi.GetInputDevices() : midi.GetOutputDevices();
    for (std::int32_t i = 0; i < devices.GetCount() && static_cast<std::size_t>(i) < flags.size(); ++i)
    {
        const MIDIIO::IMIDIDevice* device = devices.GetAt(i);
        if (device == nullptr || !flags[static_cast<std::size_t>(i)])
            continue;
        std::string name = device->GetName() != nullptr ? device->GetName() : "";
        // The semicolon separates entries, so it is replaced within names: "A;B" and "C" give
        // "A_B;C". Whoever compares the list with device names must make the same replacement.
        std::replace(name.begin(), name.end(), ';', '_');
        if (!list.empty())
            list += ';';
        list += name;
    }
    return list;
}

void CAudioMIDIEngine::ApplyMIDIInputsMode(std::int32_t mode)
{
    m_midiInputsMode = mode;
    // Switching to the list keeps the flags as they stand: coming from all, each device starts
    // enabled, and coming from none, each starts disabled.
    if (mode != kMIDIList)
        std::fill(m_midiInputFlags.begin(), m_midiInputFlags.end(), mode == kMIDIAll);
    m_midiInputList = BuildDevicesList(m_midiInputsMode, m_midiInputFlags, true);
}

void CAudioMIDIEngine::ApplyMIDIOutputsMode(std::int32_t mode)
{
    m_midiOutputsMode = mode;
    if (mode != kMIDIList)
        std::fill(m_midiOutputFlags.begin(), m_midiOutputFlags.end(), mode == kMIDIAll);
    m_midiOutputList = BuildDevicesList(m_midiOutputsMode, m_midiOutputFlags, false);
}

// Changes to the MIDI choice reopen the MIDI sessions alone, and the audio session goes on
// undisturbed.
void CAudioMIDIEngine::ReopenMIDIIfActive()
{
    if (m_session != nullptr || m_running)
        OpenMIDISessions();
}

void CAudioMIDIEngine::SetMIDIInputsMode(std::int32_t mode)
{
    // The range test relies on kMIDINone being the lowest mode and kMIDIList the highest, so a new
    // mode belongs between them or needs this test changed.
    if (mode == m_midiInputsMode || mode < kMIDINone || mode > kMIDIList)
        return;
    ApplyMIDIInputsMode(mode);
    ReopenMIDIIfActive();
}

void CAudioMIDIEngine::SetMIDIOutputsMode(std::int32_t mode)
{
    if (mode == m_midiOutputsMode || mode < kMIDINone || mode > kMIDIList)
        return;
    ApplyMIDIOutputsMode(mode);
    ReopenMIDIIfActive();
}

void CAudioMIDIEngine::SetMIDIInputEnabled(std::int32_t device, bool enabled)
{
    // An unknown device, or a flag already as wanted, returns before the sessions are reopened.
    if (device < 0 || static_cast<std::size_t>(device) >= m_midiInputFlags.size() ||
        m_midiInputFlags[static_cast<std::size_t>(device)] == enabled)
        return;
    m_midiInputFlags[static_cast<std::size_t>(device)] = enabled;
    m_midiInputList = BuildDevicesList(m_midiInputsMode, m_midiInputFlags, true);
    ReopenMIDIIfActive();
}

void CAudioMIDIEngine::SetMIDIOutputEnabled(std::int32_t device, bool enabled)
{
    if (device < 0 || static_cast<std::size_t>(device) >= m_midiOutputFlags.size() ||
        m_midiOutputFlags[static_cast<std::size_t>(device)] == enabled)
        return;
    m_midiOutputFlags[static_cast<std::size_t>(device)] = enabled;
    m_midiOutputList = BuildDevicesList(m_midiOutputsMode, m_midiOutputFlags, false);
    ReopenMIDIIfActive();
}

void CAudioMIDIEngine::OpenMIDISessions()
{
    // Makes a repeated call replace the sessions instead of adding a second set.
    CloseMIDISessions();
    const MIDIIO::IMIDISystem& midi = MIDIIO::MIDISystemInstance();
    // Null when the engine runs without an audio session; the MIDI sessions then open without a
    // clock.
    const Orvex::System::ITimeProvider* clock = m_session.get();
    const auto& inputs = midi.GetInputDevices();
    for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        const MIDIIO::IMIDIDevice* device = inputs.GetAt(i);
        if (device != nullptr && device->IsInput() && IsMIDIInputEnabled(i))
            m_callback.AddMIDIInputSession(
                std::unique_ptr<MIDIIO::IMIDIInputSession>(device->OpenInputSession(kMIDISessionEvents, clock)));
    }
    const auto& outputs = midi.GetOutputDevices();
    for (std::int32_t i = 0; i < outputs.GetCount(); ++i)
    {
        const MIDIIO::IMIDIDevice* device = outputs.GetAt(i);
        if (device != nullptr && device->IsOutput() && IsMIDIOutputEnabled(i))
            m_callback.AddMIDIOutputSession(
                std::unique_ptr<MIDIIO::IMIDIOutputSession>(device->OpenOutputSession(kMIDISessionEvents, clock, 0.0)));
    }
}

void CAudioMIDIEngine::CloseMIDISessions()
{
    m_callback.CloseMIDISessions();
}

void CAudioMIDIEngine::OnMIDIInput(std::int64_t chunkStart, std::int32_t frames, double sampleRate,
                                   const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events)
{
    namespace MIDI = Orvex::Audio::MIDI;
    // Read once, so that all events of this chunk are judged by the same setting.
    const std::uint32_t trigger = m_tapTrigger.load();
    if (trigger == 0)
        return;
    const int channel = static_cast<int>((trigger >> 8) & 0xFFU);
    const int number = static_cast<int>(trigger & 0xFFU);
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
    {
        const MIDI::IConstMIDIEvent* event = events.GetAt(i);
        if (event == nullptr || MIDI::GetMessageKind(*event) != MIDI::kMIDIControlChange ||
            (channel != 0 && MIDI::GetChannel(*event) != channel) || MIDI::GetDataByte1(*event) != number)
            continue;
        // The timestamp is taken as samples from the start of the chunk, and adding chunkStart
        // makes taps in different chunks comparable.
        const std::int64_t offset = static_cast<std::int64_t>(std::round(event->GetTimeStamp()));
        const std::int64_t tapPosition = chunkStart + offset;
        // Stays 0 for a first tap or one outside the window below; such a tap starts a new series
        // and leaves the tempo alone.
        double measured = 0.0;
        if (m_tapPending)
        {
            const double interval = static_cast<double>(tapPosition - m_lastTapPosition);
            // Only gaps between 0.1 and 4 seconds count, which is 600 down to 15 beats per minute,
            // the ends excluded. At 48000 Hz that is 4800 to 192000 samples, and 24000 gives 60 *
            // 48000 / 24000 = 120.
            if (interval > 0.1 * sampleRate && interval < 4.0 * sampleRate)
            {
                const double last = m_measuredTapTempo.load(std::memory_order_relaxed);
                measured = 60.0 * sampleRate / interval;
                // A tap within 10% of the last result is averaged with it to even out small
                // irregularities: 126 after 120 gives 123. A larger step, such as 140 after 120,
                // is taken as it is, so a real change of tempo works at once.
                if (last != 0.0 && std::fabs(measured - last) / last < 0.1)
                    measured = (measured - last) * 0.5 + last;
                // The transport gets tenths, 123.46 becoming 123.5, while the unrounded value is
                // kept below for the next average.
                m_callback.GetTransport().tempo.store(std::round(measured * 10.0) / 10.0);
                m_callback.RequestTempoNotification();
            }
        }
        // Storing 0 after a broken series also keeps the next measurement from being averaged with
        // an old tempo.
        m_measuredTapTempo.store(measured, std::memory_order_relaxed);
        // The length of a beat in samples, 24000 at 48000 Hz and 120. With 512 frames and a tap at
        // offset 100 the position becomes 412 - 24000 = -23588, so zero is reached 24000 samples
        // after the tap. Without a measured tempo the tap itself is zero.
        const std::int64_t beat =
            measured == 0.0 ? 0 : static_cast<std::int64_t>(std::round(60.0 * sampleRate / measured));
        // The next chunk starts frames - offset samples after the tap, which
        // falls one beat before the transport's zero.
        m_callback.GetTransport().position.store((frames - offset) - beat);
        // Moved on by each matching tap, also one outside the window, so the next gap is measured
        // from this tap.
        m_lastTapPosition = tapPosition;
        m_tapPending = true;
    }
}

} // namespace OrvexExt::StandAlonePlugin
