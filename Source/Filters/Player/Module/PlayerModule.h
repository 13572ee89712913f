#pragma once

#include "Orvex/Audio/Plugin/PluginDefinition.h"

namespace Orvex::Audio::DSP
{
class IFilter;
}
namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

// The state of one player module and what every format wrapper builds on it.
// The module reads its package once, as it loads (before any entry point
// runs): D/Resources/plugin.dat under the key of the package's script, where D
// is the module's data folder ("Name data" beside "Name.so"), and whether
// D/Skins/default.xml exists. Nothing writes that state afterwards, so every
// function here may be called from any thread. None of them throws.
namespace PluginsFilters
{
class CHlvPlayerProject;

// The package-loaded flag. When it is false, first tells the user that the
// plug-in data are damaged ("Load Plugin Error"), once per call: through the
// message-box service when one is installed, else on standard error.
bool CheckPackageLoaded();
// Whether the module's data folder holds "Skins/default.xml".
bool HasPlayerSkin();
// The module's package record, as read at load (defaults when it did not
// read). It lives as long as the module.
const CHlvPlayerProject& GetPlayerPackage();
// A new player filter over the module's package, owned by the caller; null
// when it cannot be made.
Orvex::Audio::DSP::IFilter* CreateHalvanePlayerFilter();
// A new skin GUI from the registered GUI maker, owned by the caller; null when
// the package has no skin or no maker is registered (no editor is offered).
Orvex::Audio::Plugin::IPluginGUI* CreatePlayerSkinGUI();

} // namespace PluginsFilters

namespace OrvexExt
{

// Fills the definition of one player instance: a new filter and skin GUI,
// the package's product and package information (pointers into the module's
// record, the same for every instance), its output refresh rate and the
// player's settings block. Does not check the package: callers ask
// CheckPackageLoaded first and create nothing when it is false.
Orvex::Audio::Plugin::PluginDefinition& GetPluginDefinition(Orvex::Audio::Plugin::PluginDefinition& definition);

} // namespace OrvexExt
