/*
 * Implements the values and setters common to the MIDI settings. Each setter passes its member,
 * the new value and the changed event to SetAndNotify, while copies go through TakeEventValues,
 * which writes the members directly and so raises no event.
 */
#include "Orvex/Audio/Plugin/CMIDIEventSetting.h"

#include "Orvex/Audio/Plugin/MIDISettingNames.h"

namespace Orvex::Audio::Plugin
{

CMIDIEventSetting::CMIDIEventSetting(const CMIDIEventSetting& other) : IMIDIEventSetting()
{
    TakeEventValues(other);
}

CMIDIEventSetting& CMIDIEventSetting::operator=(const CMIDIEventSetting& other)
{
    TakeEventValues(other);
    return *this;
}

CMIDIEventSetting::~CMIDIEventSetting() = default;

void CMIDIEventSetting::TakeEventValues(const IMIDIEventSetting& other)
{
    m_type = other.GetType();
    m_channel = other.GetChannel();
    m_number = other.GetNumber();
    m_midiEnabled = other.IsMIDIEnabled();
}

bool CMIDIEventSetting::SameEventValues(const CMIDIEventSetting& other) const
{
    // Derived settings call this after reading to decide whether to notify. A value added to this
    // class belongs here and in TakeEventValues, or its change in a read goes unreported.
    return m_type == other.m_type && m_midiEnabled == other.m_midiEnabled && m_number == other.m_number &&
           m_channel == other.m_channel;
}

void CMIDIEventSetting::SetMIDIEnabled(bool enabled)
{
    SetAndNotify(m_midiEnabled, enabled, m_changed);
}
void CMIDIEventSetting::SetType(int type)
{
    SetAndNotify(m_type, static_cast<std::int32_t>(type), m_changed);
}
void CMIDIEventSetting::SetChannel(int channel)
{
    SetAndNotify(m_channel, static_cast<std::int32_t>(channel), m_changed);
}
void CMIDIEventSetting::SetNumber(int number)
{
    SetAndNotify(m_number, static_cast<std::int32_t>(number), m_changed);
}

} // namespace Orvex::Audio::Plugin
