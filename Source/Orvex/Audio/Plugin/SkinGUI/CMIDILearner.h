#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"

namespace Orvex::Audio::Plugin
{
class IMIDICCSetting;

// MIDI learn for the CC setting of a parameter control.
class CMIDILearner : public CMIDIEventLearner
{
public:
    CMIDILearner(IConstMIDICCMessage& source, IMIDICCSetting& setting, bool learning);
};

} // namespace Orvex::Audio::Plugin
