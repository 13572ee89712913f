#pragma once

#include "Orvex/Audio/Plugin/PluginOptions.h"

namespace PluginsFilters
{

// The settings block of every player instance, the same wherever a player
// needs it (the definition record, the AAX description): the defaults with
// the GUI option off and the DSP load measured. Any thread.
Orvex::Audio::Plugin::PluginOptions GetPlayerPluginOptions();

} // namespace PluginsFilters
