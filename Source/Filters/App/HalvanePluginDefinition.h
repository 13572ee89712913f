#pragma once

namespace Orvex::AppEngine
{
class ICustomAppModel;
}

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
class IFilter;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::Plugin
{
class IPackageInfo;
class IPluginGUI;
struct PluginOptions;
} // namespace Orvex::Audio::Plugin

// What the Halvane program tells the standalone application handler about its
// plug-in: the scripting filter, the skin GUI with the program's actions and
// skin constants, its product and package information, the output data rate
// and the settings block. GUI thread (the program's main thread).
namespace PluginsFilters
{

// A new standalone scripting filter running "default.cxx" of the factory
// scripts folder first; the caller owns it. Null when it cannot be made.
Orvex::Audio::DSP::IFilter* CreateHalvaneFilter();
// A new plug-in skin GUI prepared by PrepareHalvaneSkinGUI; the caller owns
// it. Null when it cannot be made.
Orvex::Audio::Plugin::IPluginGUI* CreateHalvaneSkinGUI(const char* factoryScriptsFolder = nullptr);
// Registers "DisplayHalvaneMenu" (the script menu over the factory scripts
// folder, null for the application's), "ExportHalvanePlugin" and
// "GenerateHalvaneGUID", each factory owned by the model, and defines the
// skin constants "SCRIPT_EDIT_MODE", "SCRIPT_PARAMS_COUNT" (the configured
// count of input parameters), "SCRIPT_OUT_PARAMS_COUNT",
// "SCRIPT_STRINGS_COUNT" and "SCRIPT_OUT_STRINGS_COUNT".
void PrepareHalvaneSkinGUI(Orvex::AppEngine::ICustomAppModel& gui, const char* factoryScriptsFolder);
// Built before the program starts and kept for its whole life.
const Orvex::Audio::DSP::IConstFilterProductInfo* GetHalvaneProductInfo();
const Orvex::Audio::Plugin::IPackageInfo* GetHalvanePackageInfo();
double GetDefaultOutputDataRate();
// The program's settings block: presets hold the state, 128 undo steps, the
// GUI flag, the default preset chosen at start, the DSP load meter and the
// three further GUI flags; the rest off.
void GetDefaultAudioSettings(Orvex::Audio::Plugin::PluginOptions& settings);

} // namespace PluginsFilters
