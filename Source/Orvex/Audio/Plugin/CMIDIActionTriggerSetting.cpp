#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"

#include "Orvex/Audio/Plugin/MIDISettingNames.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::Plugin
{

namespace
{
const char* const kTypeNames[CMIDIActionTriggerSetting::kTypeCount] = {"CC", "NoteOn"};
} // namespace

const char* CMIDIActionTriggerSetting::GetTypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other) { *this = other; }

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other)
    : IMIDIActionTriggerSetting(), ISerialize(), IDeSerialize(), ISerializable()
{
    *this = other;
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const IMIDIActionTriggerSetting& other)
{
    m_type = other.GetType();
    m_channel = other.GetChannel();
    m_number = other.GetNumber();
    m_midiEnabled = other.IsMIDIEnabled();
    return *this;
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const CMIDIActionTriggerSetting& other)
{
    return *this = static_cast<const IMIDIActionTriggerSetting&>(other);
}

void CMIDIActionTriggerSetting::SetMIDIEnabled(bool enabled) { SetAndNotify(m_midiEnabled, enabled, m_changed); }
void CMIDIActionTriggerSetting::SetType(int type) { SetAndNotify(m_type, static_cast<std::int32_t>(type), m_changed); }
void CMIDIActionTriggerSetting::SetChannel(int channel) { SetAndNotify(m_channel, static_cast<std::int32_t>(channel), m_changed); }
void CMIDIActionTriggerSetting::SetNumber(int number) { SetAndNotify(m_number, static_cast<std::int32_t>(number), m_changed); }

bool CMIDIActionTriggerSetting::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("channel", m_channel);
    ok = stream.WriteInt("number", m_number) && ok;
    ok = stream.WriteBool("midiEnabled", m_midiEnabled) && ok;
    ok = WriteNamedCode(stream, "type", kTypeNames, kTypeCount, m_type) && ok;
    return ok;
}

bool CMIDIActionTriggerSetting::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const CMIDIActionTriggerSetting before(*this);
    bool ok = stream.ReadInt("channel", m_channel);
    ok = stream.ReadInt("number", m_number) && ok;
    ok = stream.ReadBool("midiEnabled", m_midiEnabled) && ok;
    int type = m_type;
    ok = ReadNamedCode(stream, "type", kTypeNames, kTypeCount, type) && ok;
    m_type = type;
    if (before.m_type != m_type || before.m_midiEnabled != m_midiEnabled || before.m_number != m_number ||
        before.m_channel != m_channel)
        m_changed.Notify();
    return ok;
}

} // namespace Orvex::Audio::Plugin
