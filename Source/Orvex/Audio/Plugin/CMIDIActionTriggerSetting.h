#pragma once

#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CMTEventProvider.h"

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// The MIDI event that fires one action, with its stored form ("channel",
// "number", "midiEnabled", "type"; no version).
class CMIDIActionTriggerSetting : public virtual IMIDIActionTriggerSetting,
                                  public virtual Serialization::ISerializable
{
public:
    static constexpr int kTypeCount = 2;
    static const char* GetTypeName(int type);

    CMIDIActionTriggerSetting() = default;
    explicit CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting& operator=(const IMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting& operator=(const CMIDIActionTriggerSetting& other);

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override { return m_midiEnabled; }
    int GetType() const override { return m_type; }
    void SetType(int type) override;
    int GetChannel() const override { return m_channel; }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number; }
    void SetNumber(int number) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:

    std::int32_t m_type = 0;
    std::int32_t m_channel = 0;
    std::int32_t m_number = 0;
    bool m_midiEnabled = false;
    System::CMTEventProvider m_unusedEvent;
    System::CMTEventProvider m_changed;
};

} // namespace Orvex::Audio::Plugin
