/*
 * Builds the options block afresh on each call, overriding two of its defaults.
 */
#include "Filters/Player/PlayerOptions.h"

namespace PluginsFilters
{

Orvex::Audio::Plugin::PluginOptions GetPlayerPluginOptions()
{
    Orvex::Audio::Plugin::PluginOptions options;
    options.guiFlag = false;
    options.dspLoadMeter = true;
    return options;
}

} // namespace PluginsFilters
