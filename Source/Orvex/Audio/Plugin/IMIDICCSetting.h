#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

// The MIDI mapping of one parameter. Setters store any value unchanged and
// notify the changed event only when the value differs.
class IMIDICCSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    // 0 control change, 1 note on and off, 2 note.
    virtual int GetType() const = 0;
    virtual void SetType(int type) = 0;
    // 0 means any channel, else 1..16.
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetAutomationEnabled(bool enabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    // A response-curve code 0..12 (6 is linear).
    virtual int GetCurve() const = 0;
    virtual void SetCurve(int curve) = 0;
    virtual double GetMin() const = 0;
    virtual void SetMin(double min) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double max) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~IMIDICCSetting() = default;
};

} // namespace Orvex::Audio::Plugin
