/*
 * Supplies the base class with the static settings of the module, which are fetched before the
 * base is constructed.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"

#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Plugin/TAudioPluginConfig.h"

namespace Orvex::Audio::Plugin
{

// Definitions with different package information still share one settings object, whose folders
// follow whichever call to GetStaticSettings came first.
CAudioPluginInternals::CAudioPluginInternals(const PluginDefinition& definition, const char* hostKindName,
                                             System::ITimerProvider* timers)
    : CAudioPluginInternalsBase(definition, GetStaticSettings(definition.packageInfo), hostKindName, timers)
{
}

IStaticSettings& CAudioPluginInternals::GetStaticSettings(const IPackageInfo* packageInfo)
{
    // A function-local static: built once, thread-safely, destroyed at exit.
    static TAudioPluginConfig<CAudioPluginDllFilePaths> settings(packageInfo);
    return settings;
}

} // namespace Orvex::Audio::Plugin
