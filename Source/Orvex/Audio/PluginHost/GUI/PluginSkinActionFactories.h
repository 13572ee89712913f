#pragma once

namespace Orvex::Audio::PluginHost
{

// Enters the factories of the small "PluginHost::" skin actions (presets,
// parameter list and conversions, learning and assigning) in the plug-in
// skin GUI's table of hosted action types. Runs at load time with the host
// action's own entries.
void RegisterPluginSkinActionFactories();

} // namespace Orvex::Audio::PluginHost
