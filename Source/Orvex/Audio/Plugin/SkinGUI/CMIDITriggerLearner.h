#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"

namespace Orvex::Audio::Plugin
{
class IMIDIActionTriggerSetting;

// MIDI learn for the trigger setting of an action control.
class CMIDITriggerLearner : public CMIDIEventLearner
{
public:
    CMIDITriggerLearner(IConstMIDICCMessage& source, IMIDIActionTriggerSetting& setting, bool learning);
};

} // namespace Orvex::Audio::Plugin
