/*
 * Holds one CC mapping and converts it to and from named keys, accepting older stored versions.
 * Setters handle one value and its changed event at a time, whereas copying and reading write the
 * members directly. Reading compares the result with a snapshot taken at the start, so a whole
 * restore raises at most one changed event. The automation flag is atomic and goes through load,
 * store or exchange; the other values are plain members.
 */
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"

#include "Orvex/Audio/Plugin/MIDISettingNames.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::Plugin
{

namespace
{
// The index is the curve code and the text is what gets stored, so reordering or renaming entries
// breaks saved settings. Linear sits at index 6, which kLinearCurve must match.
const char* const kCurveNames[CMIDICCSetting::kCurveCount] = {
    "Log3", "Log2", "Log1", "Log0", "Square Root", "Log", "Linear", "Exp", "Square", "Exp0", "Exp1", "Exp2", "Exp3"};
const char* const kTypeNames[CMIDICCSetting::kTypeCount] = {"CC", "NoteOnOff", "Note"};
} // namespace

const char* CMIDICCSetting::GetCurveName(int curve)
{
    return curve >= 0 && curve < kCurveCount ? kCurveNames[curve] : nullptr;
}

const char* CMIDICCSetting::GetTypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

CMIDICCSetting::CMIDICCSetting(bool automationEnabled)
    : m_automationEnabled(automationEnabled), m_defaultAutomationEnabled(automationEnabled)
{
}

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other)
    : IMIDIEventSetting(), IMIDICCSetting(), ISerialize(), IDeSerialize(), ISerializable(), CMIDIEventSetting(other),
      m_automationEnabled(other.IsAutomationEnabled()), m_defaultAutomationEnabled(other.m_defaultAutomationEnabled)
{
    *this = other;
}

// The default flag starts as false here whatever other holds, so reading a setting older than
// version 3 into this object turns automation off.
CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other)
    : m_automationEnabled(other.IsAutomationEnabled()), m_defaultAutomationEnabled(false), m_min(other.GetMin()),
      m_max(other.GetMax()), m_curve(other.GetCurve())
{
    TakeEventValues(other);
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    CMIDIEventSetting::operator=(other);
    m_automationEnabled.store(other.IsAutomationEnabled());
    m_defaultAutomationEnabled = other.m_defaultAutomationEnabled;
    m_curve = other.m_curve;
    m_min = other.m_min;
    m_max = other.m_max;
    return *this;
}

CMIDICCSetting::~CMIDICCSetting() = default;

void CMIDICCSetting::SetAutomationEnabled(bool enabled)
{
    if (m_automationEnabled.exchange(enabled) != enabled)
        m_changed.Notify();
}
void CMIDICCSetting::SetCurve(int curve)
{
    SetAndNotify(m_curve, static_cast<std::int32_t>(curve), m_changed);
}
void CMIDICCSetting::SetMin(double min)
{
    SetAndNotify(m_min, min, m_changed);
}
void CMIDICCSetting::SetMax(double max)
{
    SetAndNotify(m_max, max, m_changed);
}

bool CMIDICCSetting::SameValues(const CMIDICCSetting& other) const
{
    // The default automation flag is left out: reading does not change it, so it cannot differ
    // from the snapshot.
    return SameEventValues(other) && IsAutomationEnabled() == other.IsAutomationEnabled() && m_min == other.m_min &&
           m_curve == other.m_curve && m_max == other.m_max;
}

bool CMIDICCSetting::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("channel", m_channel);
    ok = stream.WriteInt("version", kVersion) && ok;
    ok = stream.WriteInt("number", m_number) && ok;
    ok = stream.WriteBool("midiEnabled", m_midiEnabled) && ok;
    ok = stream.WriteBool("automationEnabled", IsAutomationEnabled()) && ok;
    ok = WriteNamedCode(stream, "curve", kCurveNames, kCurveCount, m_curve) && ok;
    ok = stream.WriteDouble("min", m_min) && ok;
    ok = stream.WriteDouble("max", m_max) && ok;
    ok = WriteNamedCode(stream, "type", kTypeNames, kTypeCount, m_type) && ok;
    return ok;
}

bool CMIDICCSetting::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const CMIDICCSetting before(*this);
    const bool partial = stream.IsIncremental();
    // Stays 0 when the key is missing, which makes a full stream count as the oldest form.
    std::int32_t version = 0;
    bool ok = stream.ReadInt("version", version);
    ok = stream.ReadInt("channel", m_channel) && ok;
    ok = stream.ReadInt("number", m_number) && ok;
    // Version 2, for example, has the single key "enabled" for MIDI and no automation key, so
    // automation takes its default; it still has a type, which version 1 lacks. An incremental
    // stream is read with the current keys whatever its version says.
    if (version >= 3 || partial)
    {
        ok = stream.ReadBool("midiEnabled", m_midiEnabled) && ok;
        bool automationEnabled = IsAutomationEnabled();
        ok = stream.ReadBool("automationEnabled", automationEnabled) && ok;
        m_automationEnabled.store(automationEnabled);
    }
    else
    {
        ok = stream.ReadBool("enabled", m_midiEnabled) && ok;
        m_automationEnabled.store(m_defaultAutomationEnabled);
    }
    int curve = kLinearCurve;
    ok = ReadNamedCode(stream, "curve", kCurveNames, kCurveCount, curve) && ok;
    m_curve = curve;
    ok = stream.ReadDouble("min", m_min) && ok;
    ok = stream.ReadDouble("max", m_max) && ok;
    if (version >= 2 || partial)
    {
        int type = m_type;
        ok = ReadNamedCode(stream, "type", kTypeNames, kTypeCount, type) && ok;
        m_type = type;
    }
    if (!SameValues(before))
        m_changed.Notify();
    return ok;
}

} // namespace Orvex::Audio::Plugin
