#pragma once

#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"

namespace Orvex::Audio::Plugin
{

// The MIDI mapping of one parameter. Setters store any value unchanged and
// notify the changed event only when the value differs. Type codes: 0 control
// change, 1 note on and off, 2 note; channel 0 means any channel, else 1..16.
class IMIDICCSetting : public virtual IMIDIEventSetting
{
public:
    virtual void SetAutomationEnabled(bool enabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    // A response-curve code 0..12 (6 is linear).
    virtual int GetCurve() const = 0;
    virtual void SetCurve(int curve) = 0;
    virtual double GetMin() const = 0;
    virtual void SetMin(double min) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double max) = 0;
};

} // namespace Orvex::Audio::Plugin
