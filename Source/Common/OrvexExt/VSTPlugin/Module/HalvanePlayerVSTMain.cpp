// The entry point of HalvanePlayerVST.so: a VST 2 effect over the package
// beside the module.
#include "Common/OrvexExt/VSTPlugin/VSTPluginInstance.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/Module/PlayerModule.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

namespace OrvexExt::VSTPlugin
{

// Null when the package did not load (the check has told the user) or no
// effect could be made.
AudioEffect* CreateVSTEffect(audioMasterCallback audioMaster)
{
    if (!PluginsFilters::CheckPackageLoaded())
        return nullptr;
    Orvex::Audio::Plugin::PluginDefinition definition;
    OrvexExt::GetPluginDefinition(definition);
    const VstInt32 uniqueID = static_cast<VstInt32>(PluginsFilters::GetPlayerPackage().metadata.identification.identifier);
    return CreateVSTPlugInstance(audioMaster, uniqueID, definition);
}

} // namespace OrvexExt::VSTPlugin

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0F) == 0)
        return nullptr;
    AudioEffect* effect = OrvexExt::VSTPlugin::CreateVSTEffect(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// Older hosts look for "main": the same function under a second name.
__asm__(".globl main\n\t.type main, @function\n\t.set main, VSTPluginMain");
