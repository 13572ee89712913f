#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

// The MIDI event a setting listens to: its kind (codes depend on the
// setting), channel and number, and whether MIDI is enabled at all.
class IMIDIEventSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~IMIDIEventSetting() = default;
};

} // namespace Orvex::Audio::Plugin
