/*
 * Gives a MIDI trigger a stored form on top of the shared event values. The setters and the
 * changed event come from the base class, while this one adds the type names, the assignments and
 * serialization.
 */
#pragma once

#include "Orvex/Audio/Plugin/CMIDIEventSetting.h"
#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Audio::Plugin
{

// The MIDI event that fires one action, with its stored form ("channel",
// "number", "midiEnabled", "type"; no version).
class CMIDIActionTriggerSetting : public CMIDIEventSetting,
                                  public virtual IMIDIActionTriggerSetting,
                                  public virtual Serialization::ISerializable
{
public:
    // Sizes the name table, so raise it only together with adding a name; a count above the number
    // of names would leave null entries inside the valid range.
    static constexpr int kTypeCount = 2;
    static const char* GetTypeName(int type);

    CMIDIActionTriggerSetting() = default;
    explicit CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting& operator=(const IMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting& operator=(const CMIDIActionTriggerSetting& other);

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
};

} // namespace Orvex::Audio::Plugin
