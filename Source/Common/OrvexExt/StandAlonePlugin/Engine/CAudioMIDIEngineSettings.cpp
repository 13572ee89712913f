// The engine's settings file values: audio-midi-setup.xml's keys.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDISystem.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

// Indexed by EMIDIMode, so the order has to follow its values 0, 1 and 2. The settings file stores
// these words rather than the numbers, and reading matches them exactly, so changing a word makes
// stored settings unreadable for that mode.
const char* const kMIDIModeNames[] = {"None", "All", "List"};

// A channel map in its stored form: "itemCount", then "item0" ... one int per
// entry. Reading takes the indexed keys over the map's present size.
class CChannelMapValues : public Orvex::Serialization::ISerializable
{
public:
    // Holds only a reference and a direction flag, so the callback has to outlive the object.
    // Reads and writes go straight through to the live map; nothing is buffered here.
    CChannelMapValues(CProcessorAudioIOCallback& callback, bool inputs) : m_callback(callback), m_inputs(inputs) {}

    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        const std::int32_t count = m_inputs ? m_callback.GetInputMapSize() : m_callback.GetOutputMapSize();
        bool ok = stream.WriteInt("itemCount", count);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::int32_t channel = m_inputs ? m_callback.GetInputChannel(i) : m_callback.GetOutputChannel(i);
            // The write stands before "&& ok" so that one failed entry does not stop the later
            // ones from being written.
            ok = stream.WriteInt(ItemName(i).c_str(), channel) && ok;
        }
        return ok;
    }

    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        const std::int32_t count = m_inputs ? m_callback.GetInputMapSize() : m_callback.GetOutputMapSize();
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::int32_t channel = -1;
            // A missing key leaves that entry as it was. With a map of two channels and a file
            // holding item0 to item3, item0 and item1 are taken and the rest are ignored.
            if (!stream.ReadInt(ItemName(i).c_str(), channel))
                continue;
            if (m_inputs)
                m_callback.SetInputChannel(i, channel);
            else
                m_callback.SetOutputChannel(i, channel);
        }
        // Missing entries are not a failure, because the map keeps a usable channel for each of
        // them.
        return true;
    }

private:
    static std::string ItemName(std::int32_t index) { return "item" + std::to_string(index); }

    CProcessorAudioIOCallback& m_callback;
    bool m_inputs;
};

// Returns false and leaves value untouched when the key cannot be read; callers pass live members
// and rely on that to keep the current setting. A successful read that hands back a null text
// gives an empty string.
bool ReadText(const Orvex::Serialization::IReadDataStream& stream, const char* name, std::string& value)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return false;
    // The stream hands over an array the caller has to free, so it is owned before the copy, which
    // may throw.
    std::unique_ptr<char[]> owned(text);
    value = text != nullptr ? text : "";
    return true;
}

std::int32_t ModeFromName(const std::string& name)
{
    for (std::int32_t mode = 0; mode < 3; ++mode)
        if (name == kMIDIModeNames[mode])
            return mode;
    // -1 marks an unknown word, which ReadMIDISettings takes as "keep the present mode".
    return -1;
}

bool WriteMode(Orvex::Serialization::IWriteDataStream& stream, const char* name, std::int32_t mode)
{
    // Keeps the index inside kMIDIModeNames. An out-of-range mode writes no key and makes
    // Serialize report failure.
    if (mode < 0 || mode > 2)
        return false;
    return stream.WriteString(name, kMIDIModeNames[mode]);
}

} // namespace

// Goes on after a failed write, so the stream gets as many values as possible, and returns true
// only if all of them succeeded.
bool CAudioMIDIEngine::Serialize(Orvex::Serialization::IWriteDataStream& stream)
{
    // Resolved first: a driver type chosen by index is then written by name.
    const Orvex::Audio::IO::IAudioDevice* input = GetInputDevice();
    const Orvex::Audio::IO::IAudioDevice* output = GetOutputDevice();
    bool ok = stream.WriteInt("configIndex", m_configIndex);
    ok = stream.WriteString("subSystemName", m_subSystemName.c_str()) && ok;
    ok = stream.WriteString("inputDeviceName", m_inputDeviceName.c_str()) && ok;
    ok = stream.WriteString("outputDeviceName", m_outputDeviceName.c_str()) && ok;
    if (input != nullptr)
        if (const Orvex::Serialization::ISerializable* configuration = input->GetConfiguration())
            ok = stream.WriteObject("inputDeviceConfig", *configuration) && ok;
    // When one device serves both directions its configuration is stored once, under the input
    // key. DeSerialize makes the same test, so the two have to change together.
    if (output != nullptr && output != input)
        if (const Orvex::Serialization::ISerializable* configuration = output->GetConfiguration())
            ok = stream.WriteObject("outputDeviceConfig", *configuration) && ok;
    ok = stream.WriteObject("audioInputsMap", CChannelMapValues(m_callback, true)) && ok;
    ok = stream.WriteObject("audioOutputsMap", CChannelMapValues(m_callback, false)) && ok;
    ok = stream.WriteInt("bufferSize", m_blockSize) && ok;
    ok = stream.WriteDouble("sampleRate", m_sampleRate) && ok;
    ok = stream.WriteDouble("tempo", GetTempo()) && ok;
    ok = stream.WriteInt("timeSigTop", GetTimeSigTop()) && ok;
    ok = stream.WriteInt("timeSigBottom", GetTimeSigBottom()) && ok;
    ok = stream.WriteObject("tapTempoSetting", m_tapTempoSetting) && ok;
    ok = WriteMode(stream, "midiInputs", m_midiInputsMode) && ok;
    if (m_midiInputsMode == kMIDIList)
        ok = stream.WriteString("midiInputDevicesList", m_midiInputList.c_str()) && ok;
    ok = WriteMode(stream, "midiOutputs", m_midiOutputsMode) && ok;
    if (m_midiOutputsMode == kMIDIList)
        ok = stream.WriteString("midiOutputDevicesList", m_midiOutputList.c_str()) && ok;
    return ok;
}

bool CAudioMIDIEngine::DeSerialize(const Orvex::Serialization::IReadDataStream& stream)
{
    // Taken before Close, since closing would lose the state that EndChange needs to bring the
    // engine back.
    const CReopen state = BeginChange();
    Close();

    bool all = true;
    std::int32_t configIndex = m_configIndex;
    if (stream.ReadInt("configIndex", configIndex))
    {
        m_configIndex = configIndex;
        const Orvex::Audio::DSP::IIOConfiguration& configuration = GetCurrentIOConfiguration();
        // The maps must have the new configuration's channel counts before they are read below,
        // because reading them covers only the entries that exist at that moment.
        m_callback.ResizeMaps(configuration.GetInputs().GetCount(), configuration.GetOutputs().GetCount());
    }
    else
    {
        all = false;
    }

    // A name that was read replaces the index: -1 makes the lookup go by name. Without the key,
    // both the old index and the old name stay in force. The two devices below follow the same
    // rule.
    if (ReadText(stream, "subSystemName", m_subSystemName))
        m_subSystemIndex = -1;
    else
        all = false;
    if (ReadText(stream, "inputDeviceName", m_inputDeviceName))
        m_inputDeviceIndex = -1;
    else
        all = false;
    if (ReadText(stream, "outputDeviceName", m_outputDeviceName))
        m_outputDeviceIndex = -1;
    else
        all = false;

    // Looked up only after the names are in, so the stored configuration goes to the device the
    // file names and not to the previous one. Its result does not count towards the return value.
    const Orvex::Audio::IO::IAudioDevice* input = GetInputDevice();
    if (input != nullptr)
        if (Orvex::Serialization::ISerializable* configuration = input->GetConfiguration())
            stream.ReadObject("inputDeviceConfig", *configuration);
    const Orvex::Audio::IO::IAudioDevice* output = GetOutputDevice();
    if (output != nullptr && output != input)
        if (Orvex::Serialization::ISerializable* configuration = output->GetConfiguration())
            stream.ReadObject("outputDeviceConfig", *configuration);

    CChannelMapValues inputsMap(m_callback, true);
    CChannelMapValues outputsMap(m_callback, false);
    all = stream.ReadObject("audioInputsMap", inputsMap) && all;
    all = stream.ReadObject("audioOutputsMap", outputsMap) && all;

    std::int32_t blockSize = m_blockSize;
    if (stream.ReadInt("bufferSize", blockSize))
        m_blockSize = ClampBlockSize(blockSize);
    else
        all = false;
    double sampleRate = m_sampleRate;
    if (stream.ReadDouble("sampleRate", sampleRate))
    {
        m_sampleRate = ClampSampleRate(sampleRate);
        // From here on the stored rate is used instead of one taken from the devices.
        m_sampleRateChosen = true;
    }
    else
        all = false;

    CTransportState& transport = m_callback.GetTransport();
    double tempo = 0.0;
    if (stream.ReadDouble("tempo", tempo))
        transport.tempo.store(tempo);
    else
        all = false;
    // Raised whether or not the key was present, so listeners have to cope with an unchanged
    // tempo.
    m_tempoChanged.Notify();
    std::int32_t top = 0;
    if (stream.ReadInt("timeSigTop", top))
        transport.top.store(top);
    else
        all = false;
    // Top and bottom are announced separately. Going from 3/4 to 6/8, a listener that reads both
    // values here sees 6/4, and 6/8 only at the second notification.
    m_timeSignatureChanged.Notify();
    std::int32_t bottom = 0;
    if (stream.ReadInt("timeSigBottom", bottom))
        transport.bottom.store(bottom);
    else
        all = false;
    m_timeSignatureChanged.Notify();

    stream.ReadObject("tapTempoSetting", m_tapTempoSetting);
    ReadMIDISettings(stream, true);
    ReadMIDISettings(stream, false);

    EndChange(state);
    // An incremental stream may hold just some of the keys, so missing ones count as failure only
    // for a complete stream.
    return all || stream.IsIncremental();
}

void CAudioMIDIEngine::ReadMIDISettings(const Orvex::Serialization::IReadDataStream& stream, bool inputs)
{
    std::string modeName;
    if (ReadText(stream, inputs ? "midiInputs" : "midiOutputs", modeName))
    {
        const std::int32_t mode = ModeFromName(modeName);
        if (mode >= 0)
        {
            if (inputs)
                ApplyMIDIInputsMode(mode);
            else
                ApplyMIDIOutputsMode(mode);
        }
    }
    // Tests the mode now in force, not the one read, so a stream holding only the device list
    // still applies when the engine is already in list mode.
    if ((inputs ? m_midiInputsMode : m_midiOutputsMode) != kMIDIList)
        return;

    std::string& list = inputs ? m_midiInputList : m_midiOutputList;
    std::string read;
    if (!ReadText(stream, inputs ? "midiInputDevicesList" : "midiOutputDevicesList", read))
    {
        if (!stream.IsIncremental())
            list.clear();
        return;
    }
    std::set<std::string> names;
    // Splits at semicolons. For "A;B", of size 3, the first pass takes "A" and moves start to 2;
    // the second finds no semicolon, so end becomes 3, "B" is taken and start becomes 4, which
    // ends the loop.
    for (std::size_t start = 0; start <= read.size();)
    {
        const std::size_t end = std::min(read.find(';', start), read.size());
        names.insert(read.substr(start, end - start));
        start = end + 1;
    }
    const Orvex::Audio::MIDIIO::IMIDISystem& midi = Orvex::Audio::MIDIIO::MIDISystemInstance();
    const auto& devices = inputs ? midi.GetInputDevices() : midi.GetOutputDevices();
    std::vector<bool>& flags = inputs ? m_midiInputFlags : m_midiOutputFlags;
    // Bounded by both sizes, so a device without a flag is skipped rather than written past the
    // end.
    for (std::int32_t i = 0; i < devices.GetCount() && static_cast<std::size_t>(i) < flags.size(); ++i)
    {
        const Orvex::Audio::MIDIIO::IMIDIDevice* device = devices.GetAt(i);
        std::string name = device != nullptr && device->GetName() != nullptr ? device->GetName() : "";
        // The semicolon separates list entries, so a device called "A;B" is looked up as "A_B".
        std::replace(name.begin(), name.end(), ';', '_');
        // Overwrites the old flag, so a device absent from the list is switched off. Devices
        // sharing a listed name are all switched on, as the list cannot tell them apart.
        flags[static_cast<std::size_t>(i)] = device != nullptr && names.count(name) > 0;
    }
    // Kept as read: names of devices that are gone stay in the list.
    list = read;
}

} // namespace OrvexExt::StandAlonePlugin
