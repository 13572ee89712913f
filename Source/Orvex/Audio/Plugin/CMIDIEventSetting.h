#pragma once

#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"
#include "Orvex/System/CMTEventProvider.h"

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// The values and setters the MIDI settings share. Copies take the values,
// never the connected commands, and raise no event.
class CMIDIEventSetting : public virtual IMIDIEventSetting
{
public:
    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override { return m_midiEnabled; }
    int GetType() const override { return m_type; }
    void SetType(int type) override;
    int GetChannel() const override { return m_channel; }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number; }
    void SetNumber(int number) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

protected:
    CMIDIEventSetting() = default;
    CMIDIEventSetting(const CMIDIEventSetting& other);
    CMIDIEventSetting& operator=(const CMIDIEventSetting& other);
    ~CMIDIEventSetting() override;

    // Takes the event values of any setting, raising no event.
    void TakeEventValues(const IMIDIEventSetting& other);
    bool SameEventValues(const CMIDIEventSetting& other) const;

    std::int32_t m_type = 0;
    std::int32_t m_channel = 0;
    std::int32_t m_number = 0;
    bool m_midiEnabled = false;
    System::CMTEventProvider m_unusedEvent;
    System::CMTEventProvider m_changed;
};

} // namespace Orvex::Audio::Plugin
