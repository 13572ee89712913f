// The entry points of the HalvanePlayerVST3 bundle, the only symbols it exports.
#include "Common/OrvexExt/VST3Plugin/VST3PluginFactory.h"

extern "C"
{

__attribute__((visibility("default"))) Steinberg::IPluginFactory* GetPluginFactory()
{
    return OrvexExt::VST3Plugin::GetVST3PluginFactory();
}

// The package is read as the module loads, before any entry point runs.
__attribute__((visibility("default"))) bool ModuleEntry(void* /*sharedLibraryHandle*/)
{
    return true;
}

__attribute__((visibility("default"))) bool ModuleExit()
{
    return true;
}

} // extern "C"
