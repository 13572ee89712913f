/*
 * Hands the message source, trigger setting and learning flag to CMIDIEventLearner, which does the
 * work; nothing is added here.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDITriggerLearner.h"

#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"

namespace Orvex::Audio::Plugin
{

CMIDITriggerLearner::CMIDITriggerLearner(IConstMIDICCMessage& source, IMIDIActionTriggerSetting& setting,
                                         bool learning)
    : CMIDIEventLearner(source, setting, learning)
{
}

} // namespace Orvex::Audio::Plugin
