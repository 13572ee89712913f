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

// The program's run: the display rule first (exit code 1 without a
// display), then the application over the handler until it quits; its exit
// code. UTF-8 arguments.
int RunHalvane(int argc, const char** argv);

} // namespace PluginsFilters
