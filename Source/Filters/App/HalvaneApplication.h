#pragma once

namespace OrvexExt::StandAlonePlugin
{
struct PluginApplicationDefinition;
}

// The Halvane program: the standalone application handler over the
// program's plug-in definition. Main thread.
namespace PluginsFilters
{

// The six operations of the program's plug-in definition, for the handler.
const OrvexExt::StandAlonePlugin::PluginApplicationDefinition& GetHalvaneApplicationDefinition();

// The plug-in model loader of the program's instances (markup models, the
// data folder's model files with the plug-in's objects); once per process,
// before the handler is made.
void InstallHalvaneModelLoader();

// The program's run: the display rule first (exit code 1 without a
// display), then the application over the handler until it quits; its exit
// code. UTF-8 arguments. The model loader is installed first.
int RunHalvane(int argc, const char** argv);

} // namespace PluginsFilters
