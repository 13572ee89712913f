/*
 * Forwards to the event learner; the complete IMIDICCSetting type is needed here to convert the
 * reference to its base.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDILearner.h"

#include "Orvex/Audio/Plugin/IMIDICCSetting.h"

namespace Orvex::Audio::Plugin
{

CMIDILearner::CMIDILearner(IConstMIDICCMessage& source, IMIDICCSetting& setting, bool learning)
    : CMIDIEventLearner(source, setting, learning)
{
}

} // namespace Orvex::Audio::Plugin
