#pragma once

#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"

namespace Orvex::Audio::Plugin
{

// The MIDI event that fires one action. Type codes: 0 control change, 1 note
// on.
class IMIDIActionTriggerSetting : public virtual IMIDIEventSetting
{
};

} // namespace Orvex::Audio::Plugin
