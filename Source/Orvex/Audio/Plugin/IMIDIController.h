#pragma once

#include "Orvex/Containers/IVector.h"

namespace Orvex::Audio::Plugin
{

class IMIDICCSetting;
class IMIDIActionTriggerSetting;
class IMIDICCMessage;

// The MIDI settings of one plug-in instance: one CC setting per plug-in input
// parameter ("Bypass" at 0) and per output parameter, the two preset-step
// triggers and the last control change received. The settings are edited on
// the GUI thread; the block reads them (see CPluginMIDIMapping).
class IMIDIController
{
public:
    using CCSettings = Containers::IVector<IMIDICCSetting>;
    using ConstCCSettings = Containers::IConstVector<IMIDICCSetting>;

    // Send input parameter values as control changes. Any thread.
    virtual bool IsMIDIOutForInputParamsEnabled() const = 0;
    virtual void SetMIDIOutForInputParamsEnabled(bool enabled) = 0;
    virtual CCSettings& GetInputCCSettings() = 0;
    virtual const ConstCCSettings& GetInputCCSettings() const = 0;
    virtual CCSettings& GetOutputCCSettings() = 0;
    virtual const ConstCCSettings& GetOutputCCSettings() const = 0;
    virtual IMIDIActionTriggerSetting& GetNextPresetSetting() = 0;
    virtual const IMIDIActionTriggerSetting& GetNextPresetSetting() const = 0;
    virtual IMIDIActionTriggerSetting& GetPrevPresetSetting() = 0;
    virtual const IMIDIActionTriggerSetting& GetPrevPresetSetting() const = 0;
    virtual IMIDICCMessage& GetLastCCMessage() = 0;
    virtual ~IMIDIController() = default;
};

} // namespace Orvex::Audio::Plugin
