/*
 * Keeps one factory maker per hosted action type in a table parallel to the list of type names:
 * setting finds the slot by name, getting takes the index directly.
 */
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"

#include <atomic>
#include <cstring>

namespace Orvex::Audio::Plugin
{

const char* const kHostedActionTypeNames[kHostedActionTypesCount] = {
    "load_plugin_action",
    "PluginHost::ShowPluginMenu",
    "PluginHost::LoadPluginPreset",
    "PluginHost::ListPluginParameters",
    "PluginHost::PluginParameterPositionToString",
    "PluginHost::PluginParameterStringToPosition",
    "PluginHost::TogglePluginParamLearn",
    "PluginHost::TogglePluginParamsAssign",
};

namespace
{

// Static storage starts every slot at null, and atomic slots let one thread store a maker while
// another reads it.
std::atomic<HostedActionFactoryMaker> g_makers[kHostedActionTypesCount];

} // namespace

bool SetHostedActionFactoryMaker(const char* name, HostedActionFactoryMaker maker)
{
    if (name == nullptr)
        return false;
    for (int index = 0; index < kHostedActionTypesCount; ++index)
    {
        if (std::strcmp(name, kHostedActionTypeNames[index]) == 0)
        {
            // Storing again replaces the earlier maker, and a null maker empties the slot.
            g_makers[index].store(maker);
            return true;
        }
    }
    return false;
}

HostedActionFactoryMaker GetHostedActionFactoryMaker(int index)
{
    return index >= 0 && index < kHostedActionTypesCount ? g_makers[index].load() : nullptr;
}

} // namespace Orvex::Audio::Plugin
