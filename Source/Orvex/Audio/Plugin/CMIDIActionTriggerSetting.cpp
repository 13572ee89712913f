/*
 * Copies, writes and reads the MIDI event that triggers an action. Copy construction and both
 * assignments end in the base's TakeEventValues. Reading fills the members in place and then
 * raises at most one changed event, however many values differ.
 */
#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"

#include "Orvex/Audio/Plugin/MIDISettingNames.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::Plugin
{

namespace
{
// The index is the type code, 0 for CC and 1 for NoteOn, so reordering changes what stored names
// read back as.
const char* const kTriggerTypeNames[CMIDIActionTriggerSetting::kTypeCount] = {"CC", "NoteOn"};
} // namespace

const char* CMIDIActionTriggerSetting::GetTypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTriggerTypeNames[type] : nullptr;
}

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other)
{
    *this = other;
}

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other)
    : IMIDIEventSetting(), IMIDIActionTriggerSetting(), ISerialize(), IDeSerialize(), ISerializable(),
      CMIDIEventSetting(other)
{
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const IMIDIActionTriggerSetting& other)
{
    TakeEventValues(other);
    return *this;
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const CMIDIActionTriggerSetting& other)
{
    // The cast selects the overload for the interface; without it this operator would call itself
    // without end.
    return *this = static_cast<const IMIDIActionTriggerSetting&>(other);
}

bool CMIDIActionTriggerSetting::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("channel", m_channel);
    // The call stands before ok, so a failed key does not stop the later ones from being written.
    ok = stream.WriteInt("number", m_number) && ok;
    ok = stream.WriteBool("midiEnabled", m_midiEnabled) && ok;
    ok = WriteNamedCode(stream, "type", kTriggerTypeNames, kTypeCount, m_type) && ok;
    return ok;
}

bool CMIDIActionTriggerSetting::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const CMIDIActionTriggerSetting before(*this);
    bool ok = stream.ReadInt("channel", m_channel);
    ok = stream.ReadInt("number", m_number) && ok;
    ok = stream.ReadBool("midiEnabled", m_midiEnabled) && ok;
    int type = m_type;
    ok = ReadNamedCode(stream, "type", kTriggerTypeNames, kTypeCount, type) && ok;
    m_type = type;
    if (!SameEventValues(before))
        m_changed.Notify();
    return ok;
}

} // namespace Orvex::Audio::Plugin
