#pragma once

#include "Orvex/Containers/IVector.h"

namespace Orvex::Audio::Plugin
{
class IMIDICCSetting;

// Copies element by element, up to the smaller of the two counts: type,
// channel, MIDI flag, automation flag, number, curve, maximum and minimum,
// each through the target's setters, so each change raises its event.
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& target);

} // namespace Orvex::Audio::Plugin
