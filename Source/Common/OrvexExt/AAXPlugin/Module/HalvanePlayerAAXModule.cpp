// The one entry point of HalvanePlayerAAX.so: the description of its effect
// over the package beside the module, with the factories the host calls for
// every instance.
#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginGUI.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/Module/PlayerModule.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/System/CModuleInfo.h"

// C linkage and default visibility let the host look the function up by its plain name; the
// definition below takes both from this declaration.
extern "C" __attribute__((visibility("default"))) AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

namespace OrvexExt::AAXPlugin
{

namespace
{

const PluginsFilters::CHlvPlayerMetadata& Metadata()
{
    return PluginsFilters::GetPlayerPackage().metadata;
}

} // namespace

// Null when the package did not load (the check has told the user).
AAX_CEffectParameters* CreateEffectParameters()
{
    // Checked for each instance, before the definition is filled or the metadata is read for the
    // chunk ID.
    if (!PluginsFilters::CheckPackageLoaded())
        return nullptr;
    // A local is enough: CreateAAXPluginParameters takes over the filter and GUI even when it
    // returns null, so nothing is left to free here.
    Orvex::Audio::Plugin::PluginDefinition definition;
    OrvexExt::GetPluginDefinition(definition);
    AAXPluginEnvironment environment;
    // Replaces the default '0000', so the instance's state chunk carries the package's own ID.
    environment.chunkID = Metadata().identification.manufacturerAvidId;
    return CreateAAXPluginParameters(definition, environment);
}

AAX_CEffectGUI* CreateEffectGUI()
{
    if (!PluginsFilters::CheckPackageLoaded())
        return nullptr;
    return new CAAXPluginGUI();
}

} // namespace OrvexExt::AAXPlugin

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    const PluginsFilters::CHlvPlayerMetadata& metadata = OrvexExt::AAXPlugin::Metadata();
    // An address inside this module identifies it, so the file name is that of the plug-in binary
    // and not of the host process.
    const Orvex::System::CModuleInfo module(reinterpret_cast<const void*>(&GetEffectDescriptions));
    Orvex::Core::CCharString dataFolder;
    Orvex::CoreUtilities::GetModuleDataFolder(dataFolder);
    OrvexExt::AAXPlugin::AAXDescribeSource source;
    // The source points into the metadata, and module and dataFolder live until the return, so
    // text borrowed from them holds throughout DescribeEffects.
    source.productInfo = &metadata.productInfo;
    source.packageInfo = &metadata.packageInfo;
    source.identifier = metadata.identification.identifier;
    source.manufacturerAvidId = metadata.identification.manufacturerAvidId;
    source.manufacturerReverseId = metadata.identification.manufacturerReverseId.GetString();
    source.createFilter = &PluginsFilters::CreateHalvanePlayerFilter;
    source.moduleFileName = module.GetFileName();
    source.moduleDataFolder = dataFolder.GetString();
    // Only the addresses of the factories are handed over; no parameters or GUI are created while
    // describing.
    source.createParameters = &OrvexExt::AAXPlugin::CreateEffectParameters;
    source.createGUI = &OrvexExt::AAXPlugin::CreateEffectGUI;
    return OrvexExt::AAXPlugin::DescribeEffects(collection, source);
}
